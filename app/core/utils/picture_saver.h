#pragma once
#include <QImage>
#include <QString>
#include <optional>

// Keeps a copy of a picture for the user. The desktop has no photo library
// to hand it to, so it goes into the user's Pictures folder.
class PictureSaver {
public:
    // The user's Pictures folder; the home folder when the desktop names none.
    static QString picturesFolder();
    // Writes `image` into `folder` (the Pictures folder when empty) as
    // `fileName`, or, when a file of that name is there, as "name-1.png",
    // "name-2.png", ...: an existing file is never replaced. The path
    // written; nothing (logged) when the picture could not be written whole.
    static std::optional<QString> save(const QImage& image, const QString& fileName, const QString& folder = {});
};
