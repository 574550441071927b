#pragma once
// Faults of the file system for tests: a full disk, as a limit on the size of
// any file the process writes (RLIMIT_FSIZE; writes past it fail with EFBIG
// instead of raising SIGXFSZ), and the mode bits of a path.

#include <sys/resource.h>
#include <sys/stat.h>

#include <QFile>
#include <QString>
#include <csignal>
#include <cstdio>

template <class Fn>
void withFileSizeLimit(long long bytes, Fn fn) {
    std::fflush(stderr);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &tight) != 0) qFatal("cannot limit the file size");
    fn();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

// The permission bits of `path` (0 when it does not exist).
inline unsigned fileMode(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}
