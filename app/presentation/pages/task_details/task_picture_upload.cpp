/*
 * Checks a picked picture file and sends it through the backend client's file upload. check()
 * refuses a path that is not a regular file, is larger than kMaxBytes, or whose bytes the image
 * reader does not recognise as one of the listed formats. Otherwise it returns the bytes, an
 * upload name and a content type, all taken from the format found in the content. upload() runs
 * check() first, then the client's uploadFile, and logs each failure; failureKey maps an error
 * code to a translation key.
 */
#include "presentation/pages/task_details/task_picture_upload.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include "core/log/log.h"
#include "parse/parse_client.h"

namespace {

// Ties a format name reported by QImageReader to the file extension and content type sent with the
// upload.
struct Format {
    const char* reader;  // QImageReader's name
    const char* extension;
    const char* contentType;
};

// The reader names "jpeg" and "jpg" both map to the same extension and type. A format missing from
// this table is refused by check() and gets the extension "img" in uploadName().
const Format kFormats[] = {
    {"png", "png", "image/png"}, {"jpeg", "jpg", "image/jpeg"},  {"jpg", "jpg", "image/jpeg"},
    {"gif", "gif", "image/gif"}, {"webp", "webp", "image/webp"}, {"bmp", "bmp", "image/bmp"},
};

// Linear search for an exact, case-sensitive match on the reader name. It returns a pointer into
// the static table, which stays valid for the whole run, or null.
const Format* formatOf(const QByteArray& name) {
    for (const Format& f : kFormats)
        if (name == f.reader) return &f;
    return nullptr;
}

// Builds a refused result: the nonzero code makes ok() false, and data, name and contentType stay
// empty.
TaskPictureUpload::Checked refused(int code, const QString& error) {
    TaskPictureUpload::Checked c;
    c.errorCode = code;
    c.error = error;
    return c;
}

}  // namespace

QString TaskPictureUpload::uploadName(const QString& fileName, const QByteArray& format) {
    const Format* f = formatOf(format);
    // completeBaseName drops only the last suffix, so "trip.photo.JPG" read as PNG becomes
    // "trip.photo.png" before reduction. A name like ".png" has an empty base and falls back to
    // "picture".
    QString base = QFileInfo(fileName).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("picture");
    const QString extension = QString::fromLatin1(f ? f->extension : "img");
    // The server's own reduction gives [A-Za-z0-9._-] only.
    return parse::ParseFile::safeName(base + QLatin1Char('.') + extension);
}

TaskPictureUpload::Checked TaskPictureUpload::check(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return refused(kUnreadable, QStringLiteral("not a file: \"%1\"").arg(path));
    // The size on disk is checked before opening, so an oversized file is refused without being
    // read.
    if (info.size() > kMaxBytes)
        return refused(kTooLarge,
                       QStringLiteral("the picture has %1 bytes, more than %2").arg(info.size()).arg(kMaxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(kUnreadable, QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()));
    // Read one byte past the limit, in case the file grew since.
    QByteArray data = file.read(kMaxBytes + 1);
    // Reading at most kMaxBytes + 1 bytes bounds memory. Getting that extra byte is what shows the
    // file grew past the limit after the size check.
    if (data.size() > kMaxBytes)
        return refused(kTooLarge, QStringLiteral("the picture is larger than %1 bytes").arg(kMaxBytes));

    // The content decides, never the name.
    QBuffer buffer(&data);
    // The reader probes the bytes already in memory, so what passes the check is exactly what gets
    // uploaded.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is probed from the bytes themselves and not from any hint given to the reader.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const Format* f = formatOf(format);
    // A format outside the table, content the reader cannot decode, or a header with no positive
    // size all count as "not a picture"; an empty file ends here.
    if (!f || !reader.canRead() || reader.size().isEmpty())
        return refused(kNotAnImage, QStringLiteral("\"%1\" is not a picture").arg(info.fileName()));

    Checked c;
    c.data = std::move(data);
    // The base name comes from the picked file, but the extension comes from the format detected
    // in the content.
    c.name = uploadName(info.fileName(), format);
    c.contentType = QString::fromLatin1(f->contentType);
    return c;
}

// path and client are taken by value, so the coroutine holds its own copies across the co_await.
QCoro::Task<parse::ParseResponse<parse::ParseFile>> TaskPictureUpload::upload(
    QString path, std::shared_ptr<parse::ParseClient> client) {
    using Response = parse::ParseResponse<parse::ParseFile>;
    Checked c = check(path);
    if (!c.ok()) {
        Log::e(QStringLiteral("Picture not uploaded: %1").arg(c.error));
        co_return Response::fail(c.errorCode, c.error);
    }
    // The file is checked before the client, so a bad file reports its own code even when there is
    // no client.
    if (!client) {
        Log::e(QStringLiteral("Picture not uploaded: no backend client"));
        co_return Response::fail(kNoBackend, QStringLiteral("no backend"));
    }
    auto answer = co_await client->uploadFile(c.name, c.data, c.contentType);
    // Neither a failed answer nor an unusual address changes the result: the answer is returned
    // unchanged in every case.
    if (!answer.success()) {
        Log::e(QStringLiteral("Picture upload failed: code %1: %2").arg(answer.errorCode()).arg(answer.errorMessage()));
    } else if (!QUrl(answer.result().url).scheme().startsWith(QLatin1String("http"))) {
        Log::w(QStringLiteral("The uploaded picture's address is not http(s): %1").arg(answer.result().url));
    }
    co_return answer;
}

// The two codes the header gives for a sign-in no longer valid map to "login_and_try". Every other
// code, including this class's own negative ones, maps to "upload_failure".
QString TaskPictureUpload::failureKey(int errorCode) {
    return errorCode == 209 || errorCode == 130 ? QStringLiteral("login_and_try") : QStringLiteral("upload_failure");
}
