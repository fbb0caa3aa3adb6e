#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The IPv4 addresses of this machine's interfaces, as the network library speaks only IPv4.
namespace net {

// Each address others could reach this machine at: every interface's that is up, loopback left out.
std::vector<std::string> reachableAddresses();

// Where a query for games goes: every interface's broadcast address, the limited broadcast and this
// machine itself (a game hosted here), in host order for ENet. Each appears once.
std::vector<std::uint32_t> queryDestinations();

// The address of this machine that packets to the destination leave from (network order, as ENet keeps
// it; the port in host order); 0 when there is no route.
std::uint32_t sourceAddressToward(std::uint32_t ip, std::uint16_t port);

}  // namespace net
