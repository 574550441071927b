#pragma once
#include <QString>
#include <optional>

// Paths of the application's own files. Everything the application writes
// for itself (database, background pictures) lives under `docPath`.
class FileUtils {
public:
    // The application's cache directory (its local data folder), created
    // when missing.
    static QString docPath();
    // Makes `path` (new folders 0700) and narrows it to its owner (0700):
    // for the folders that hold the user's data, also when an older version
    // made them readable to others. False (logged) when it is no folder.
    static bool privateFolder(const QString& path);
    // The absolute path of `relativeName` under `docPath` when such a file
    // exists; nothing otherwise.
    static std::optional<QString> readFromFileName(const QString& relativeName);
    // Deletes the file at `path` if there is one. True when no file is left
    // there (also when there was none).
    static bool deleteFromFilePath(const QString& path);
    // The last component of `path`; the empty text for an empty path.
    static QString fileNameFromPath(const QString& path);
};
