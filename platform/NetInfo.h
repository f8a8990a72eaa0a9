#pragma once
// Network facts: interface addresses, the local network, reverse lookups, reachability.

#include <optional>
#include <string>

namespace platform {

class NetInfo final {
public:
    /** The IPv4 address of an interface by its name; "en0" and "en1" name the first and
        second up non-loopback interface, wireless ones first. */
    static std::optional<std::string> interfaceIPv4Address(const std::string& name);
    /** An up non-loopback IPv4 interface exists (what stands for a Wi-Fi connection). */
    static bool hasWifiInterface();
    /** The IPv4 address is a loopback address or lies in the subnet of an up interface. */
    static bool isLocalNetworkAddress(const std::string& ipv4);
    /** The host name that a reverse lookup gives for the address; none when it fails. */
    static std::optional<std::string> reverseLookup(const std::string& ipv4);
    /** The machine's name (gethostname). */
    static std::string deviceName();
    /** The name resolves and a route leads to it (no packet is sent). */
    static bool isHostReachable(const std::string& host);
};

} // namespace platform
