// The windows' Nat64Discovery: asks the system's resolvers for the network's NAT64
// prefixes on a thread of its own, so that no window ever waits for the network.
#pragma once

#include "shell/platform.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace octavane {

class BackgroundNat64Discovery : public Nat64Discovery {
public:
    // One discovery, run on the background thread: the prefixes found (none without
    // DNS64), or nullopt when no resolver answered, which keeps what was known.
    using Ask = std::function<std::optional<std::vector<Nat64Prefix>>()>;
    static std::optional<std::vector<Nat64Prefix>> AskSystemResolvers();

    // now: a steady clock in milliseconds.
    explicit BackgroundNat64Discovery(Ask ask = &AskSystemResolvers, std::function<qint64()> now = {});
    std::vector<Nat64Prefix> prefixes() const override;
    void refresh() override;

private:
    // Shared with the threads, which may outlive the program's last window.
    struct Known {
        std::mutex mutex;
        std::vector<Nat64Prefix> prefixes;
    };
    std::shared_ptr<Known> known_ = std::make_shared<Known>();
    Ask ask_;
    std::function<qint64()> now_;
    std::optional<qint64> lastAsk_;
};

} // namespace octavane
