/*
 * Holds a loopback TCP port that refuses connections. The socket is bound but never put into
 * listening, and the destructor closes it to release the port.
 */
#include "support/dead_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

DeadServer::DeadServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) qFatal("DeadServer: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back in network byte
    // order.
    addr.sin_port = 0;
    socklen_t size = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        qFatal("DeadServer: cannot bind a loopback port");
    port_ = ntohs(addr.sin_port);
}

DeadServer::~DeadServer() {
    if (fd_ >= 0) ::close(fd_);
}

QString DeadServer::url(QStringView path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

}  // namespace testsupport
