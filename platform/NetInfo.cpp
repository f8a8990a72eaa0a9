/*
 * Answers questions about the machine's IPv4 networking straight from the system. Address lookup,
 * the Wi-Fi test and the subnet test each rebuild the interface list through upInterfaces(), so
 * they see the current state and nothing is cached between calls. Failures come back as an empty
 * list, no value, false or a fallback name, not as error codes.
 */
#include "platform/NetInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

struct Interface {
    std::string name;
    in_addr_t address = 0; // network order
    in_addr_t netmask = 0;
    bool wireless = false;
};

/** Up IPv4 interfaces other than loopback, wireless ones first, each in kernel order. */
std::vector<Interface> upInterfaces() {
    std::vector<Interface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // The address pointer may be null for an interface without an address, so it is tested
        // before the family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        Interface item;
        item.name = entry->ifa_name;
        item.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        if (entry->ifa_netmask)
            item.netmask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
        // With an error code exists() reports failure by returning false, so an unreadable entry
        // counts as not wireless.
        std::error_code ec;
        item.wireless = std::filesystem::exists("/sys/class/net/" + item.name + "/wireless", ec);
        found.push_back(item);
    }
    freeifaddrs(list);
    std::stable_sort(found.begin(), found.end(),
                     [](const Interface& a, const Interface& b) { return a.wireless && !b.wireless; });
    return found;
}

std::string dotted(in_addr_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr value{};
    value.s_addr = address;
    inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

} // namespace

std::optional<std::string> NetInfo::interfaceIPv4Address(const std::string& name) {
    const std::vector<Interface> interfaces = upInterfaces();
    // Starts past the end, so any name but the two aliases goes to the search by real name. With a
    // single interface "en1" also ends there and matches only an interface really called that.
    size_t index = interfaces.size();
    if (name == "en0") index = 0;
    if (name == "en1") index = 1;
    if (index < interfaces.size()) return dotted(interfaces[index].address);
    for (const Interface& item : interfaces)
        if (item.name == name) return dotted(item.address);
    return std::nullopt;
}

bool NetInfo::hasWifiInterface() {
    return !upInterfaces().empty();
}

bool NetInfo::isLocalNetworkAddress(const std::string& ipv4) {
    in_addr peer{};
    if (inet_pton(AF_INET, ipv4.c_str(), &peer) != 1) return false;
    constexpr uint32_t kLoopbackNet = 0x7F000000, kLoopbackMask = 0xFF000000;
    // Tested apart because upInterfaces() leaves loopback out; any 127.x.x.x address qualifies.
    if ((ntohl(peer.s_addr) & kLoopbackMask) == kLoopbackNet) return true;
    const std::vector<Interface> interfaces = upInterfaces();
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const Interface& item) {
        return item.netmask != 0 && (peer.s_addr & item.netmask) == (item.address & item.netmask);
    });
}

std::optional<std::string> NetInfo::reverseLookup(const std::string& ipv4) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1) return std::nullopt;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail; otherwise the numeric address would come
    // back as if it were a host name.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host, nullptr,
                    0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return std::string(host);
}

std::string NetInfo::deviceName() {
    char name[256] = {};
    // The last byte is held back so that the text stays terminated even if a long name is cut.
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

bool NetInfo::isHostReachable(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // Only IPv4 results are requested, to suit the AF_INET probe below. The port merely completes
    // the address for connect().
    if (host.empty() || getaddrinfo(host.c_str(), "80", &hints, &found) != 0 || !found) return false;
    bool routed = false;
    // Connecting a datagram socket only picks a route; nothing is sent.
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe >= 0) {
        routed = connect(probe, found->ai_addr, found->ai_addrlen) == 0;
        close(probe);
    }
    freeaddrinfo(found);
    return routed;
}

} // namespace platform
