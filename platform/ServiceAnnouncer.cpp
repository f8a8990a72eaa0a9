/*
 * Announces through an Avahi daemon when one answers, and otherwise hands out an announcer that
 * only logs the request to stderr. ServiceAnnouncer::create() makes that choice for each object,
 * unless a test factory is set, which then decides alone. The Avahi variant owns a poll thread, a
 * client on it and one entry group that successive announcements reuse. announce() and withdraw()
 * touch client and group under the poll's lock, since the poll thread works with them too.
 */
#include "platform/ServiceAnnouncer.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex gFactoryLock;
std::function<std::unique_ptr<ServiceAnnouncer>()> gFactory; // guarded by gFactoryLock

/** Used where no Avahi daemon answers. */
class LoggingAnnouncer final : public ServiceAnnouncer {
public:
    void announce(const std::string& name, const std::string& type, const std::string&,
                  uint16_t port) override {
        std::fprintf(stderr, "service announcement skipped: %s %s on port %u: no Avahi daemon\n",
                     name.c_str(), type.c_str(), unsigned(port));
    }
    void withdraw() override {}
};

/** An Avahi client on its own threaded poll, with one entry group. */
class AvahiAnnouncer final : public ServiceAnnouncer {
public:
    // Each early return drops the half-built announcer, so the destructor has to cope with a null
    // poll or client. The client is made before the poll thread starts, so no lock is needed here.
    static std::unique_ptr<AvahiAnnouncer> connect() {
        std::unique_ptr<AvahiAnnouncer> announcer(new AvahiAnnouncer());
        announcer->poll_ = avahi_threaded_poll_new();
        if (!announcer->poll_) return nullptr;
        int error = 0;
        // Without AVAHI_CLIENT_NO_FAIL this fails at once when the daemon is not running.
        announcer->client_ = avahi_client_new(avahi_threaded_poll_get(announcer->poll_), AvahiClientFlags(0),
                                              nullptr, nullptr, &error);
        if (!announcer->client_) return nullptr;
        if (avahi_threaded_poll_start(announcer->poll_) < 0) return nullptr;
        return announcer;
    }

    ~AvahiAnnouncer() override {
        // The thread stops first because it may be handling the client's events; the poll is freed
        // last because the client was built on it.
        if (poll_) avahi_threaded_poll_stop(poll_);
        if (client_) avahi_client_free(client_); // frees the entry group too
        if (poll_) avahi_threaded_poll_free(poll_);
    }

    void announce(const std::string& name, const std::string& type, const std::string& domain,
                  uint16_t port) override {
        std::string avahiType = type;
        // "_http._tcp." is passed on as "_http._tcp"; a type without the final dot stays as it is.
        if (!avahiType.empty() && avahiType.back() == '.') avahiType.pop_back();
        avahi_threaded_poll_lock(poll_);
        if (!group_)
            group_ = avahi_entry_group_new(client_, nullptr, nullptr);
        else
            avahi_entry_group_reset(group_);
        // Offered over IPv4 on all interfaces. Without a group the client's negative error code
        // becomes the result, which skips the commit and ends in the log line below.
        int result =
            group_ ? avahi_entry_group_add_service(
                         group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, AvahiPublishFlags(0), name.c_str(),
                         avahiType.c_str(), domain.empty() ? nullptr : domain.c_str(), nullptr, port, nullptr)
                   : avahi_client_errno(client_);
        if (result >= 0) result = avahi_entry_group_commit(group_);
        avahi_threaded_poll_unlock(poll_);
        if (result < 0)
            std::fprintf(stderr, "service announcement failed: %s %s on port %u: %s\n", name.c_str(),
                         type.c_str(), unsigned(port), avahi_strerror(result));
    }

    void withdraw() override {
        avahi_threaded_poll_lock(poll_);
        // The emptied group is kept for the next announce(); before the first one there is nothing
        // to reset.
        if (group_) avahi_entry_group_reset(group_);
        avahi_threaded_poll_unlock(poll_);
    }

private:
    AvahiAnnouncer() = default;

    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    AvahiEntryGroup* group_ = nullptr; // guarded by the poll's lock
};

} // namespace

std::unique_ptr<ServiceAnnouncer> ServiceAnnouncer::create() {
    {
        // Held while the factory runs, so a factory must not call create() or
        // setFactoryForTesting() itself.
        std::lock_guard lock(gFactoryLock);
        if (gFactory) return gFactory();
    }
    if (std::unique_ptr<ServiceAnnouncer> avahi = AvahiAnnouncer::connect()) return avahi;
    return std::make_unique<LoggingAnnouncer>();
}

void ServiceAnnouncer::setFactoryForTesting(std::function<std::unique_ptr<ServiceAnnouncer>()> factory) {
    std::lock_guard lock(gFactoryLock);
    gFactory = std::move(factory);
}

} // namespace platform
