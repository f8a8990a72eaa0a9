#pragma once
// Announcement of a network service in the local network (DNS-SD over multicast DNS).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

/** Publishes one service while announced. */
class ServiceAnnouncer {
public:
    virtual ~ServiceAnnouncer() = default;

    /** Publishes `name` as a service of `type` ("_http._tcp.") on `port`; an empty domain
        is the default one. Replaces an earlier announcement. */
    virtual void announce(const std::string& name, const std::string& type, const std::string& domain,
                          uint16_t port) = 0;
    virtual void withdraw() = 0;

    /** Through Avahi when its daemon runs; otherwise one that logs and does nothing. */
    static std::unique_ptr<ServiceAnnouncer> create();
    /** Tests: create() answers what `factory` makes until it is called with an empty one. */
    static void setFactoryForTesting(std::function<std::unique_ptr<ServiceAnnouncer>()> factory);
};

} // namespace platform
