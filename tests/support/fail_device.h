// A device that accepts a few bytes and then fails, like a full disk.
#pragma once

#include <QIODevice>

namespace octavane::testing {

class FailDevice : public QIODevice {
public:
    explicit FailDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (written.size() + size > limit_) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        written.append(data, size);
        return size;
    }

private:
    qint64 limit_;
};

} // namespace octavane::testing
