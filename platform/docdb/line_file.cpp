/*
 * Wraps one POSIX descriptor opened for appending, plus static helpers to write, sync, create
 * files and sync a folder. Each append records the file size, writes every byte while retrying
 * interrupted calls, optionally syncs, and on failure truncates back to that size. Errors are
 * returned as text through an optional pointer, built from errno.
 */
#include "docdb/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace docdb {

// Reads the current errno, so it describes the most recent failing call.
std::string LineFile::errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

LineFile::~LineFile() { close(); }

bool LineFile::open(const std::string& path, std::string* error) {
    // Reopening closes the previous descriptor first so it is not leaked.
    close();
    // O_APPEND places every write at the current end of the file.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        if (error) *error = errnoText(("cannot open " + path).c_str());
        return false;
    }
    return true;
}

void LineFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LineFile::writeAll(int fd, std::string_view data, std::string* error) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked; the loop resumes from where it stopped until
        // nothing is left.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupting the call is retried, not reported.
            if (errno == EINTR) continue;
            if (error) *error = errnoText("write failed");
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool LineFile::syncFd(int fd, std::string* error) {
    while (::fdatasync(fd) != 0) {
        if (errno == EINTR) continue;
        if (error) *error = errnoText("sync failed");
        return false;
    }
    return true;
}

bool LineFile::append(std::string_view data, std::string* error) { return write(data, true, error); }

bool LineFile::appendUnsynced(std::string_view data, std::string* error) { return write(data, false, error); }

bool LineFile::write(std::string_view data, bool synced, std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "the database file is not open";
        return false;
    }
    // The size before writing is the length to truncate back to if the write or sync fails.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        if (error) *error = errnoText("cannot stat the database file");
        return false;
    }
    if (writeAll(fd_, data, error) && (!synced || syncFd(fd_, error))) return true;
    // Take back whatever part reached the file, so the next opening does not
    // read a commit that was reported as failed.
    if (::ftruncate(fd_, st.st_size) == 0) ::fdatasync(fd_);
    return false;
}

int LineFile::createExclusive(const std::string& path, std::string* error) {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 && error) *error = errnoText(("cannot create " + path).c_str());
    return fd;
}

bool LineFile::syncDirectory(const std::string& dir, std::string* error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errnoText(("cannot open folder " + dir).c_str());
        return false;
    }
    bool ok = true;
    // A failed sync still closes the folder descriptor before returning.
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        if (error) *error = errnoText("folder sync failed");
        ok = false;
        break;
    }
    ::close(fd);
    return ok;
}

// With nothing open there is nothing to flush, so it succeeds.
bool LineFile::sync(std::string* error) { return fd_ < 0 || syncFd(fd_, error); }

}  // namespace docdb
