/*
 * Resolves and removes files in the application's local data folder, reporting each failure
 * through Log. docPath tries to create that folder with privateFolder on every call, so
 * readFromFileName, which builds on docPath, looks in a folder that was just made or checked.
 * deleteFromFilePath and fileNameFromPath work on any path they are given.
 */
#include "core/utils/file_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/log/log.h"
#include "safefile/safe_file.h"

QString FileUtils::docPath() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The path is returned even when privateFolder fails; that failure is only logged.
    privateFolder(path);
    return path;
}

bool FileUtils::privateFolder(const QString& path) {
    QString why;
    if (!safefile::makeFolder(path, &why)) {
        Log::e(QStringLiteral("FileUtils: %1").arg(why));
        return false;
    }
    // Narrowing the permissions is only a warning: the folder exists, so the answer stays true.
    if (!safefile::makePrivate(path))
        Log::w(QStringLiteral("FileUtils: cannot make %1 private to its owner").arg(path));
    return true;
}

std::optional<QString> FileUtils::readFromFileName(const QString& relativeName) {
    if (relativeName.isEmpty()) return std::nullopt;
    const QString path = QDir(docPath()).filePath(relativeName);
    QFileInfo info(path);
    // A folder of that name counts as missing, the same as no entry at all.
    if (!info.exists() || !info.isFile()) return std::nullopt;
    return info.absoluteFilePath();
}

bool FileUtils::deleteFromFilePath(const QString& path) {
    if (path.isEmpty()) return true;
    QFileInfo info(path);
    // A dangling link reports exists() false, so isSymLink keeps it from counting as gone; the
    // link itself is then removed.
    if (!info.exists() && !info.isSymLink()) return true;
    if (info.isDir()) {
        Log::e(QStringLiteral("FileUtils: not deleting a folder: %1").arg(path));
        return false;
    }
    if (!QFile::remove(path)) {
        Log::e(QStringLiteral("FileUtils: cannot delete %1").arg(path));
        return false;
    }
    return true;
}

QString FileUtils::fileNameFromPath(const QString& path) {
    QString p = path;
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\'))) p.chop(1);
    const qsizetype cut = std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
    if (p == QLatin1String("/")) return QString();
    // With no separator the whole text is the name, e.g. "photo.png".
    return cut < 0 ? p : p.mid(cut + 1);
}
