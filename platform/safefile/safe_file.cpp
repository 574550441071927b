/*
 * Writes files so that a target is only ever replaced by a complete, synced copy, and creates
 * files and folders with owner-only permissions. SafeFile wraps a QSaveFile: open makes the
 * folders and the temporary file, write appends, and commit flushes, fsyncs and renames, in that
 * order. Any failure goes through fail, which records the first reason and discards the temporary
 * file, and the shared failed_ flag makes every later write or commit return false at once.
 * writeFile and copyFile drive one SafeFile; writeNewFile instead creates the target itself with
 * QFile and deletes it on any failure.
 */
#include "safefile/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace safefile {

namespace {

// Reads errno when called, so it must run straight after the failing system call, before anything
// else can change errno.
QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

SafeFile::SafeFile(const QString& path) : path_(path), file_(path) {}

SafeFile::~SafeFile() {
    // An uncommitted QSaveFile removes its temporary file when destroyed.
    if (file_.isOpen()) file_.cancelWriting();
}

// Only the first failure's reason is kept, so errorString reports the original cause rather than a
// follow-up error; returning false lets callers write `return fail(...)`.
bool SafeFile::fail(const QString& what) {
    if (!failed_) error_ = what;
    failed_ = true;
    if (file_.isOpen()) file_.cancelWriting();
    return false;
}

bool SafeFile::open() {
    QString why;
    if (!makeFolder(QFileInfo(path_).absolutePath(), &why)) return fail(why);
    if (!file_.open(QIODevice::WriteOnly)) return fail(file_.errorString());
    // A new temporary file follows the umask and one replacing a file takes
    // that file's mode; ours are always private.
    if (!file_.setPermissions(kFilePermissions))
        return fail(QStringLiteral("cannot make it private: ") + file_.errorString());
    return true;
}

bool SafeFile::write(const char* data, qint64 size) {
    if (failed_) return false;
    if (!file_.isOpen()) return fail(QStringLiteral("the file is not open"));
    // A zero-length write succeeds without touching the file, but only after the open check, so
    // writing nothing to an unopened file still fails.
    if (size == 0) return true;
    if (file_.write(data, size) != size) return fail(file_.errorString());
    return true;
}

bool SafeFile::commit() {
    if (failed_) return false;
    if (!file_.isOpen()) return fail(QStringLiteral("the file is not open"));
    // The buffered rest reaches the file here; commit() would swallow its
    // failure.
    if (!file_.flush() || file_.error() != QFileDevice::NoError) return fail(file_.errorString());
    // handle() is negative when there is no descriptor; the fsync is then skipped and commit goes
    // straight to the rename.
    const int fd = file_.handle();
    if (fd >= 0) {
        // fsync is retried when a signal interrupts it (EINTR); any other error stops before the
        // rename, so the target keeps its old bytes.
        while (::fsync(fd) != 0) {
            if (errno == EINTR) continue;
            return fail(QStringLiteral("sync failed: ") + errnoText());
        }
    }
    if (!file_.commit()) {
        // Recorded directly: QSaveFile::commit closes the device whether or not it succeeds, and
        // the reason comes from QSaveFile itself.
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    return true;
}

void SafeFile::cancel() {
    if (file_.isOpen()) file_.cancelWriting();
    // Marking it failed makes any later write or commit return false, so a cancelled file can
    // never be renamed over the target.
    failed_ = true;
    if (error_.isEmpty()) error_ = QStringLiteral("cancelled");
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    SafeFile file(path);
    // Short-circuit order: a failed open skips write and commit, and errorString then holds open's
    // reason.
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error) *error = file.errorString();
    return ok;
}

bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error, bool* existed) {
    if (existed) *existed = false;
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QString why;
    if (!makeFolder(QFileInfo(path).absolutePath(), &why)) return fail(why);
    QFile file(path);
    // NewOnly makes the open fail when the name already exists, so the existence check and the
    // creation are one step.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Existence is tested only after the open failed, to tell a taken name from any other
        // error; only then is `existed` set.
        if (QFileInfo::exists(path)) {
            if (existed) *existed = true;
            return fail(QStringLiteral("%1 is there already").arg(path));
        }
        return fail(file.errorString());
    }
    // Whatever goes wrong from here, the new file goes too.
    const auto drop = [&file, &fail](const QString& reason) {
        file.close();
        file.remove();
        return fail(reason);
    };
    if (!file.setPermissions(kFilePermissions)) return drop(QStringLiteral("cannot make it private: ") + file.errorString());
    // A short write and a failed flush both count as failure, and the partly written file is
    // removed.
    if (file.write(bytes) != bytes.size() || !file.flush()) return drop(file.errorString());
    while (::fsync(file.handle()) != 0) {
        if (errno == EINTR) continue;
        return drop(QStringLiteral("sync failed: ") + errnoText());
    }
    file.close();
    // close can still fail, so its error is checked before the file counts as written.
    if (file.error() != QFileDevice::NoError) return drop(file.errorString());
    return true;
}

bool makeFolder(const QString& pathArg, QString* error) {
    // Made absolute and cleaned, e.g. "a/../b" under /home/u becomes "/home/u/b", so the split
    // below walks down from the root.
    const QString path = QDir::cleanPath(QFileInfo(pathArg).absoluteFilePath());
    if (QFileInfo(path).isDir()) return true;
    // From the root down, so every folder made here is made 0700.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        // EEXIST counts as success even for an entry that is a plain file; the isDir check after
        // the loop catches that case and reports "is not a folder".
        if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) continue;
        // A parent we may not write but that exists is fine.
        struct stat st {};
        if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (error) *error = QStringLiteral("cannot create the folder %1: %2").arg(current, errnoText());
        return false;
    }
    if (QFileInfo(path).isDir()) return true;
    if (error) *error = QStringLiteral("%1 is not a folder").arg(path);
    return false;
}

bool makePrivate(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused and never chmodded through.
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
    // All twelve mode bits are compared, so a file that is 0600 plus a setuid or sticky bit still
    // gets chmod.
    if ((st.st_mode & 07777) == wanted) return true;
    return ::chmod(native.constData(), wanted) == 0;
}

bool copyFile(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    SafeFile out(to);
    if (!out.open()) {
        if (error) *error = out.errorString();
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A read error cancels the temporary file, so the target keeps its old contents.
        if (n < 0) {
            out.cancel();
            if (error) *error = in.errorString();
            return false;
        }
        if (n == 0) break;
        // On a write failure the loop stops; commit then returns false because the file is marked
        // failed, and out's errorString carries the write's reason.
        if (!out.write(buffer, n)) break;
    }
    if (out.commit()) return true;
    if (error) *error = out.errorString();
    return false;
}

}  // namespace safefile
