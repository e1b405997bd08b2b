#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace sl::test {

// A UDP port on 127.0.0.1 held for as long as this lives (port() 0 if none could be had): for a
// test that needs a port taken by someone else.
class HeldLoopbackPort {
public:
    HeldLoopbackPort() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        if (socket_ < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~HeldLoopbackPort() {
        if (socket_ >= 0)
            close(socket_);
    }
    HeldLoopbackPort(const HeldLoopbackPort&) = delete;
    HeldLoopbackPort& operator=(const HeldLoopbackPort&) = delete;

    std::uint16_t port() const { return port_; }

private:
    int socket_;
    std::uint16_t port_ = 0;
};

// A UDP port on 127.0.0.1 that nobody holds at the moment of asking (0 if none could be had):
// for what takes its port as typed text, where asking the system for any port is not possible.
inline std::uint16_t freeLoopbackPort() {
    return HeldLoopbackPort().port();
}

}  // namespace sl::test
