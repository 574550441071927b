#pragma once
// The one way the application replaces a file whole: the bytes go to a
// temporary file beside the target, every write, the flush and the sync are
// checked, and only then is it renamed over the target (QSaveFile::commit).
// QSaveFile alone answers true after its buffered write failed on a full
// disk and leaves an empty file behind; here a failed write leaves the old
// file exactly as it was.
//
// Everything written here is private to the user: files 0600, and the
// folders made on the way 0700, whatever the umask.

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace safefile {

inline constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kFolderPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner;

// A file written piece by piece (a download) that replaces its target only
// when `commit` succeeds. Destroyed without a commit, the target stays.
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Makes the missing folders (0700) and opens the temporary file (0600).
    bool open();
    // False once any write has failed; later writes are ignored.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes and syncs, then renames over the target; false when anything
    // failed, the target untouched.
    bool commit();
    // Drops what was written; the target stays.
    void cancel();

    QString path() const { return path_; }
    // Why the last step failed.
    QString errorString() const { return error_; }

private:
    bool fail(const QString& what);

    QString path_;
    QSaveFile file_;
    QString error_;
    bool failed_ = false;
};

// Replaces `path` with `bytes`. False when the file could not be replaced
// whole, with the reason in `error`; the old file is then left byte for
// byte. The caller logs it.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes `bytes` to `path` only if no file of that name is there (made in
// one step, so nothing that appears meanwhile is replaced either), 0600,
// through the same checked write and sync. False when it could not: with
// `existed` set when the name was taken (nothing was touched), else with
// the reason in `error` and no part of the file left behind.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, bool* existed = nullptr);

// Makes `path` and its missing parents, each new folder 0700; true when it
// is a folder afterwards.
bool makeFolder(const QString& path, QString* error = nullptr);

// Narrows an existing file to 0600 (a folder to 0700): for files moved aside
// or left by older versions.
bool makePrivate(const QString& path);

// Copies `from` to the new file `to` (0600), through the same checked write.
bool copyFile(const QString& from, const QString& to, QString* error = nullptr);

}  // namespace safefile
