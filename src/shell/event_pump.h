// Lets the window process its pending events during a long loop, at short intervals
// rather than at every step: calling it is cheap, and events are processed at most
// about every interval.
#pragma once

#include <QElapsedTimer>

namespace octavane {

class EventPump {
public:
    explicit EventPump(int intervalMs = 25) : intervalMs_(intervalMs) { timer_.start(); }
    virtual ~EventPump() = default;

    // Whether events were processed (only then can anything have changed meanwhile).
    bool operator()()
    {
        if ((++calls_ & 63u) != 0 || timer_.elapsed() < intervalMs_)
            return false;
        process();
        timer_.restart();
        return true;
    }

protected:
    virtual void process();

private:
    QElapsedTimer timer_;
    int intervalMs_;
    unsigned calls_ = 0;
};

} // namespace octavane
