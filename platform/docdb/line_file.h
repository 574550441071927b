#pragma once
// The database file's append handle: every append is written whole and made
// durable (fdatasync) before it counts; a failed append is cut off again so
// no half-written lines stay behind.

#include <string>
#include <string_view>

namespace docdb {

class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens (creating with mode 0600) `path` for appending.
    bool open(const std::string& path, std::string* error);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Appends `data` and syncs it; on failure the file keeps its old length.
    bool append(std::string_view data, std::string* error);
    // Appends `data` without syncing it; on failure the file keeps its old
    // length. For a line whose loss costs nothing until a synced one follows.
    bool appendUnsynced(std::string_view data, std::string* error);
    // Makes everything written durable (true when nothing is open).
    bool sync(std::string* error);

    // A new empty file at `path` (mode 0600, replacing any) open for writing;
    // -1 on failure.
    static int createExclusive(const std::string& path, std::string* error);
    static bool writeAll(int fd, std::string_view data, std::string* error);
    static bool syncFd(int fd, std::string* error);
    // Makes a rename or a creation inside `dir` durable.
    static bool syncDirectory(const std::string& dir, std::string* error);
    static std::string errnoText(const char* what);

private:
    bool write(std::string_view data, bool synced, std::string* error);

    int fd_ = -1;
};

}  // namespace docdb
