#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace sl::test {

// A UDP port on 127.0.0.1 that nobody holds at the moment of asking (0 if none could be had):
// for what takes its port as typed text, where asking the system for any port is not possible.
inline std::uint16_t freeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

}  // namespace sl::test
