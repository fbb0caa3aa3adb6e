/*
 * Keeps a host's game registered at a lobby through a socket the caller hands in. aim() must
 * succeed first; from then on service() sends the registration on a timer and take() handles the
 * answers. A challenge stores its cookie and makes the next service() send at once, and an
 * acceptance slows the timer from one second to three. Introductions and news wait here until the
 * caller fetches them.
 */
#include "net/lobby_announcer.h"

#include <algorithm>
#include <random>

#include "net/local_addresses.h"
#include "shell/game_identity.h"

namespace net {

std::string lobbyVersion(std::uint32_t protocol) { return std::string(gameVersion) + " p" + std::to_string(protocol); }

bool lobbyAddressOf(const std::string& hostAndPort, ENetAddress& address, std::string& error) {
    const std::size_t colon = hostAndPort.rfind(':');
    const std::string hostPart = colon == std::string::npos ? std::string() : hostAndPort.substr(0, colon);
    const std::string portPart = colon == std::string::npos ? std::string() : hostAndPort.substr(colon + 1);
    int port = 0;
    // A character that is no digit sets 65536, and from there the test port < 65536 keeps failing,
    // so the value stays out of range and cannot overflow however long the text is. "80x1" goes 8,
    // 80, 65536, 65536 and is refused below.
    for (char c : portPart) port = c >= '0' && c <= '9' && port < 65536 ? port * 10 + (c - '0') : 65536;
    if (hostPart.empty() || portPart.empty() || port < 1 || port > 65535 ||
        enet_address_set_host(&address, hostPart.c_str()) != 0) {
        error = "not a lobby address (HOST:PORT): " + hostAndPort;
        return false;
    }
    address.port = static_cast<enet_uint16>(port);
    return true;
}

lobby::Endpoint ownEndpointToward(const ENetAddress& lobbyAddress, std::uint16_t port) {
    return {sourceAddressToward(lobbyAddress.host, lobbyAddress.port), port};
}

bool LobbyAnnouncer::aim(const std::string& hostAndPort, std::string& error) {
    if (!lobbyAddressOf(hostAndPort, lobbyAddress, error)) return false;
    lobbyText = hostAndPort;
    // A new nonce for each aim lets take() pass over answers meant for an earlier one.
    nonce = std::random_device{}();
    isAimed = true;
    return true;
}

void LobbyAnnouncer::sendTo(ENetSocket socket, const lobby::Body& body) {
    lobby::Message message;
    message.header.nonce = nonce;
    message.header.cookie = cookie;
    message.body = body;
    const PacketWriter out = lobby::write(message);
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(out.data());
    buffer.dataLength = out.size();
    enet_socket_send(socket, &lobbyAddress, &buffer, 1);
    lastSent = Clock::now();
}

void LobbyAnnouncer::service(ENetSocket socket, const lobby::Registration& game) {
    if (!isAimed) return;
    if (!due && secondsSince(lastSent) < (listed ? refreshSeconds : retrySeconds)) return;
    due = false;
    sendTo(socket, game);
}

bool LobbyAnnouncer::take(const ENetAddress& from, const std::uint8_t* data, std::size_t size) {
    if (!isAimed || from.host != lobbyAddress.host || from.port != lobbyAddress.port) return false;
    if (!lobby::looksLikeLobby(data, size)) return false;
    const std::optional<lobby::Message> message = lobby::read(data, size);
    // Unreadable, or carrying another nonce: reported as taken all the same, but nothing changes.
    if (!message || message->header.nonce != nonce) return true;
    if (std::holds_alternative<lobby::Challenge>(message->body)) {
        cookie = message->header.cookie;
        due = true;
    } else if (std::holds_alternative<lobby::Registered>(message->body)) {
        // Counted from the last send and rounded to the nearest millisecond: 0.0427 s gives 42.7 +
        // 0.5, cut to 43.
        lastRoundTripMs = std::min(lobby::longestRoundTripMs, static_cast<int>(secondsSince(lastSent) * 1000.0 + 0.5));
        if (!listed) news = "listed on the lobby " + lobbyText;
        listed = true;
    } else if (const auto* introduction = std::get_if<lobby::Introduction>(&message->body)) {
        // The oldest waiting gives way: the lobby limits introductions, this keeps them bounded anyway.
        if (introductionCount == static_cast<int>(introductions.size())) {
            for (int i = 1; i < introductionCount; ++i) introductions[i - 1] = introductions[i];
            --introductionCount;
        }
        introductions[introductionCount++] = *introduction;
    } else if (const auto* refused = std::get_if<lobby::Refused>(&message->body)) {
        news = refused->reason == lobby::Refusal::full ? "the lobby " + lobbyText + " is full"
                                                       : "the lobby " + lobbyText + " refused the game";
        // Back to the retry pace in service(), and a later acceptance is news once more.
        listed = false;
    }
    return true;
}

void LobbyAnnouncer::withdraw(ENetSocket socket) {
    // The cookie is 0 until a challenge has brought one, and without it no removal goes out.
    // isAimed stays set, so a service() after this would register the game again.
    if (isAimed && cookie != 0) sendTo(socket, lobby::Removal{});
    listed = false;
}

bool LobbyAnnouncer::takeIntroduction(lobby::Introduction& introduction) {
    if (introductionCount == 0) return false;
    introduction = introductions[0];
    for (int i = 1; i < introductionCount; ++i) introductions[i - 1] = introductions[i];
    --introductionCount;
    return true;
}

bool LobbyAnnouncer::takeNews(std::string& text) {
    if (news.empty()) return false;
    text = std::move(news);
    news.clear();
    return true;
}

}  // namespace net
