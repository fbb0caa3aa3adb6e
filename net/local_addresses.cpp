/*
 * Asks the kernel for this machine's IPv4 addresses in two ways: by walking the interface list, or
 * by letting it pick a route to a destination. One template does the walk and passes on only
 * interfaces that are up and have an IPv4 address; the two list functions differ in what their
 * visitor collects. Nothing is kept between calls, so a later call sees changed interfaces.
 */
#include "net/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace net {

namespace {

template <class Visit>
void forEachIpv4Interface(Visit visit) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return;
    for (const ifaddrs* item = list; item; item = item->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET || !(item->ifa_flags & IFF_UP)) continue;
        visit(*item);
    }
    freeifaddrs(list);
}

std::uint32_t ipv4Of(const sockaddr* address) { return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr; }

void addOnce(std::vector<std::uint32_t>& list, std::uint32_t address) {
    if (std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
}

}  // namespace

std::vector<std::string> reachableAddresses() {
    std::vector<std::string> out;
    forEachIpv4Interface([&](const ifaddrs& item) {
        if (item.ifa_flags & IFF_LOOPBACK) return;
        char text[INET_ADDRSTRLEN] = "";
        const in_addr address{ipv4Of(item.ifa_addr)};
        if (inet_ntop(AF_INET, &address, text, sizeof text)) out.push_back(text);
    });
    return out;
}

std::vector<std::uint32_t> queryDestinations() {
    std::vector<std::uint32_t> out;
    forEachIpv4Interface([&](const ifaddrs& item) {
        // The broadcast field shares its storage with a point-to-point link's far address, so the
        // flag decides whether it may be read as a broadcast.
        if ((item.ifa_flags & IFF_BROADCAST) && item.ifa_broadaddr) addOnce(out, ipv4Of(item.ifa_broadaddr));
    });
    addOnce(out, htonl(INADDR_BROADCAST));
    addOnce(out, htonl(INADDR_LOOPBACK));
    return out;
}

// Connecting a datagram socket sends nothing: it only asks the kernel for the route.
std::uint32_t sourceAddressToward(std::uint32_t ip, std::uint16_t port) {
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = ip;
    to.sin_port = htons(port);
    sockaddr_in self{};
    socklen_t length = sizeof self;
    // Stays 0 if either call below fails.
    std::uint32_t out = 0;
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&self), &length) == 0) {
        out = self.sin_addr.s_addr;
    }
    ::close(probe);
    return out;
}

}  // namespace net
