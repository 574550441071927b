#pragma once
// A loopback address where connections are refused at once: the port is
// bound and held, but nobody listens on it, so no other program can take
// it while the test runs and nothing ever leaves the machine.

#include <QString>
#include <QtGlobal>

namespace testsupport {

class DeadServer {
public:
    DeadServer();
    ~DeadServer();
    DeadServer(const DeadServer&) = delete;
    DeadServer& operator=(const DeadServer&) = delete;

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port><path>".
    QString url(QStringView path = u"/parse") const;

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

// One dead address for the whole test program.
inline QString deadServerUrl(QStringView path = u"/parse") {
    static const DeadServer dead;
    return dead.url(path);
}

}  // namespace testsupport
