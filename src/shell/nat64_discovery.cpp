#include "nat64_discovery.h"

#include "lists/dns_client.h"

#include <QElapsedTimer>

#include <thread>

namespace octavane {

std::optional<std::vector<Nat64Prefix>> BackgroundNat64Discovery::AskSystemResolvers()
{
    const std::vector<dns::Server> servers = dns::SystemServers();
    const dns::Discovery discovery = dns::Discover(servers);
    if (discovery.outcome == dns::Discovery::Outcome::NoAnswer)
        return std::nullopt;
    std::vector<Nat64Prefix> prefixes;
    for (const dns::FoundPrefix &found : discovery.found)
        prefixes.push_back(found.prefix);
    return prefixes;
}

BackgroundNat64Discovery::BackgroundNat64Discovery(Ask ask, std::function<qint64()> now)
    : ask_(std::move(ask)), now_(std::move(now))
{
    if (!now_) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        now_ = [clock] { return clock->elapsed(); };
    }
}

std::vector<Nat64Prefix> BackgroundNat64Discovery::prefixes() const
{
    const std::lock_guard lock(known_->mutex);
    return known_->prefixes;
}

void BackgroundNat64Discovery::refresh()
{
    const qint64 now = now_();
    if (lastAsk_ && now - *lastAsk_ < 60000)
        return;
    lastAsk_ = now;
    std::thread([known = known_, ask = ask_] {
        if (auto found = ask()) {
            const std::lock_guard lock(known->mutex);
            known->prefixes = std::move(*found);
        }
    }).detach();
}

} // namespace octavane
