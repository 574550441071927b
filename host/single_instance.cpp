#include "single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "safefile/safe_file.h"

namespace {

constexpr int kMaxRequest = 1024;
// How long a later start keeps trying to reach the running program, which
// may have taken the lock a moment ago and not be listening yet.
constexpr int kHandOverMs = 10000;

}  // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)) {}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
    // Closing the server removes its socket file; unlocking removes the lock.
    if (server_) server_->close();
    if (lock_) lock_->unlock();
}

QString SingleInstance::defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString SingleInstance::lockPath() const { return QDir(dataFolder_).filePath(QStringLiteral("morvik.lock")); }

QString SingleInstance::serverName(const QString& dataFolder) {
    QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty()) folder = QFileInfo(dataFolder).absoluteFilePath();
    const QString id =
        QStringLiteral("morvik-%1")
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(20)));
    // The user's own runtime folder (0700), so no other user can put a
    // socket of that name in the way; a short path, as socket paths must be.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? id : QDir(runtime).filePath(id);
}

SingleInstance::Attempt SingleInstance::lockOnce() {
    // Each folder made private to the user.
    QString why;
    if (!safefile::makeFolder(dataFolder_, &why)) {
        error_ = QStringLiteral("cannot create the data folder: %1").arg(why);
        return Attempt::Failed;
    }
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Never stale while its program lives; a crashed program's lock is
    // taken over (QLockFile checks whether the holder still runs).
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        QFile::setPermissions(lockPath(), QFile::ReadOwner | QFile::WriteOwner);
        return Attempt::Locked;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
        error_ = QStringLiteral("cannot lock the data folder: cannot create %1").arg(lockPath());
        return Attempt::Failed;
    }
    return Attempt::Held;
}

bool SingleInstance::holderEnded() const {
    qint64 pid = 0;
    QString host, app;
    if (!lock_ || !lock_->getLockInfo(&pid, &host, &app) || pid <= 0) return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QString SingleInstance::folderWriteError() const {
    // A page's worth, as the lock's replacement and the settings need.
    const QByteArray probe = QFile::encodeName(QDir(dataFolder_).filePath(QStringLiteral(".morvik-write-check")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return QString::fromLocal8Bit(strerror(errno));
    const QByteArray page(4096, '\0');
    const bool written = ::write(fd, page.constData(), size_t(page.size())) == page.size() && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (written) return QString();
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) return QStringLiteral("the disk is full");
    return QString::fromLocal8Bit(strerror(err));
}

SingleInstance::Outcome SingleInstance::start(const QByteArray& request) {
    const QDeadlineTimer deadline(kHandOverMs);
    for (Attempt attempt = lockOnce();; attempt = lockOnce()) {
        if (attempt == Attempt::Failed) return Outcome::Failed;
        if (attempt == Attempt::Locked) return Outcome::First;
        // A lock its ended program left that could not be replaced: the
        // folder takes no writes, and waiting will not change that.
        if (holderEnded()) {
            if (const QString why = folderWriteError(); !why.isEmpty()) {
                error_ = QStringLiteral("cannot write in the data folder %1 (%2), so the lock %3 left by a "
                                        "program that has ended cannot be replaced")
                             .arg(dataFolder_, why, lockPath());
                return Outcome::Failed;
            }
        }
        const Outcome handed = handOver(request);
        if (handed == Outcome::HandedOver) return handed;
        if (deadline.hasExpired()) break;
        QThread::msleep(100);
    }
    qint64 pid = 0;
    QString host, app;
    lock_->getLockInfo(&pid, &host, &app);
    error_ = QStringLiteral("another copy (process %1) holds %2 but does not answer on %3")
                 .arg(pid)
                 .arg(lockPath(), serverName(dataFolder_));
    return Outcome::Failed;
}

bool SingleInstance::listen() {
    if (server_) return server_->isListening();
    const QString name = serverName(dataFolder_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket of that name is a crashed program's.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        qWarning("morvik: cannot listen on %s: %s; later starts cannot reach this one", qPrintable(name),
                 qPrintable(server_->errorString()));
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer<QLocalSocket>(socket)] {
                if (!socket) return;
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kMaxRequest) socket->abort();
                    return;
                }
                const QByteArray request = socket->readLine(kMaxRequest).trimmed();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                Q_EMIT requested(request);
            });
        }
    });
    return true;
}

SingleInstance::Outcome SingleInstance::handOver(const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(serverName(dataFolder_));
    if (!socket.waitForConnected(1000)) return Outcome::Failed;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(2000)) return Outcome::Failed;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000)) return Outcome::Failed;
    }
    return socket.readLine(16).trimmed() == "ok" ? Outcome::HandedOver : Outcome::Failed;
}

void SingleInstance::bringToFront(QWidget* window) {
    if (!window) return;
    window->show();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}
