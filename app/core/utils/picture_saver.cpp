/*
 * Encodes a picture in memory and then writes it under the first free name in the target folder,
 * never over an existing file. Every failure is logged and answered with nothing.
 */
#include "core/utils/picture_saver.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/log/log.h"
#include "safefile/safe_file.h"

namespace {

// Bounds the names tried: n = 0 is the plain name, then the suffixes "-1" through "-999".
constexpr int kMaxAttempts = 1000;

QString candidate(const QString& fileName, int n) {
    // "photo.png" with n = 2 gives "photo-2.png", "archive.tar.gz" gives "archive.tar-2.gz"
    // because completeBaseName keeps all but the last suffix, and a name without a suffix gives
    // "name-2".
    if (n == 0) return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return QStringLiteral("%1-%2%3").arg(info.completeBaseName()).arg(n).arg(suffix);
}

}  // namespace

QString PictureSaver::picturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

std::optional<QString> PictureSaver::save(const QImage& image, const QString& fileName, const QString& folderArg) {
    if (image.isNull()) {
        Log::e(QStringLiteral("picture not saved: there is no picture"));
        return std::nullopt;
    }
    // Only the last component is kept, so the folders in fileName are dropped: "../x.png" becomes
    // "x.png".
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty()) {
        Log::e(QStringLiteral("picture not saved: no file name"));
        return std::nullopt;
    }
    const QString folder = folderArg.isEmpty() ? picturesFolder() : folderArg;
    QString why;
    if (!safefile::makeFolder(folder, &why)) {
        Log::e(QStringLiteral("picture not saved: %1").arg(why));
        return std::nullopt;
    }
    // Encoding comes before any name is taken, so a picture that cannot be encoded leaves no file
    // behind.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The suffix picks the format in lower case, so "photo.JPG" is encoded as jpg; with no suffix
    // it is PNG, while the name stays as given.
    const QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    if (!image.save(&buffer, format.isEmpty() ? "png" : format.constData())) {
        Log::e(QStringLiteral("picture not saved: cannot encode %1").arg(name));
        return std::nullopt;
    }
    const QDir dir(folder);
    for (int n = 0; n < kMaxAttempts; ++n) {
        const QString path = dir.filePath(candidate(name, n));
        // Never over a file of that name: the next name is tried instead.
        bool taken = false;
        if (!safefile::writeNewFile(path, bytes, &why, &taken)) {
            // Only a name already in use moves on to the next candidate; any other write error
            // ends the save.
            if (taken) continue;
            Log::e(QStringLiteral("picture not saved: cannot write %1: %2").arg(path, why));
            return std::nullopt;
        }
        Log::i(QStringLiteral("picture saved as %1").arg(path));
        return path;
    }
    Log::e(QStringLiteral("picture not saved: every name for %1 in %2 is taken").arg(name, folder));
    return std::nullopt;
}
