#pragma once
// Checks a picked picture and uploads it to the backend's file endpoint.
// Only image files up to 20 MB are sent, under a name of safe ASCII
// characters with the extension of their real format.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>

#include "parse/parse_file.h"
#include "parse/parse_response.h"

namespace parse {
class ParseClient;
}

class TaskPictureUpload {
public:
    static constexpr qint64 kMaxBytes = 20LL * 1024 * 1024;
    // Codes of our own for files refused before any request.
    static constexpr int kNotAnImage = -2001;
    static constexpr int kTooLarge = -2002;
    static constexpr int kUnreadable = -2003;
    static constexpr int kNoBackend = -2004;

    struct Checked {
        QByteArray data;
        QString name;         // the name to upload under
        QString contentType;  // "image/png", ...
        int errorCode = 0;
        QString error;
        bool ok() const { return errorCode == 0; }
    };

    // Reads and checks the file at `path`.
    static Checked check(const QString& path);
    // The upload name of a picture: the file name reduced to safe ASCII
    // characters, with the extension of its format.
    static QString uploadName(const QString& fileName, const QByteArray& format);
    // check() then the upload; a refused file fails with one of the codes above.
    static QCoro::Task<parse::ParseResponse<parse::ParseFile>> upload(QString path,
                                                                      std::shared_ptr<parse::ParseClient> client);
    // The translation key of the toast for a failed upload: "login_and_try"
    // when the sign-in is no longer valid (209, 130), else "upload_failure".
    static QString failureKey(int errorCode);
};
