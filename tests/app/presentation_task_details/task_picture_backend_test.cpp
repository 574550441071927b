/*
 * Checks how picture files for an event are vetted, named and uploaded to the backend's file
 * endpoint. The `check` cases run on local files alone: they cover file-name cleanup, content-type
 * detection and rejection codes. The `failureKey` cases map error codes to toast keys. The two
 * upload tests need the live test backend, and they compare an upload made by a signed-up client
 * with one made by a client that never signed in.
 */
#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "parse/parse_client.h"
#include "presentation/pages/task_details/task_picture_upload.h"
#include "support/test_backend.h"

namespace {

// Gives a fresh client for the test backend on each call; uploadWithoutASessionAsksToSignIn relies
// on such a client having no signed-in user.
std::shared_ptr<parse::ParseClient> newClient() {
    parse::ParseClientSettings s;
    s.serverUrl = testsupport::parseUrl();
    return parse::ParseClient::create(s);
}

}  // namespace

// The picture of an event against the real backend's file endpoint.
class TaskPictureBackendTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // A small PNG under `name`.
    QString picture(const QString& name) {
        // Because the format is passed to save explicitly, the file holds PNG data even when the
        // name ends in another extension, as with "scan.txt".
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(QColor(0x2196F3));
        const QString path = dir_.filePath(name);
        img.save(path, "PNG");
        return path;
    }

private slots:
    void checksTheFileBeforeSending_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // The source file is named "Urlaub am See 2024 ☀.png": the space and the non-ASCII sign
        // each become one underscore, so " ☀" turns into "__".
        QTest::newRow("picture with a wide name") << "png" << 0 << "Urlaub_am_See_2024__.png";
        // The file is stored as scan.dat yet is expected back as scan.png, so the name and content
        // type come from the bytes, not from the extension.
        QTest::newRow("picture named as text") << "png-as-txt" << 0 << "scan.png";
        QTest::newRow("text named as picture") << "text" << int(TaskPictureUpload::kNotAnImage) << "";
        QTest::newRow("missing file") << "missing" << int(TaskPictureUpload::kUnreadable) << "";
        QTest::newRow("over 20 MB") << "huge" << int(TaskPictureUpload::kTooLarge) << "";
    }
    void checksTheFileBeforeSending() {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, name);
        QString path;
        if (kind == "png") {
            path = picture(QString::fromUtf8("Urlaub am See 2024 ☀.png"));
        } else if (kind == "png-as-txt") {
            path = picture("scan.txt");
            QFile::rename(path, dir_.filePath("scan.dat"));
            path = dir_.filePath("scan.dat");
            name = "scan.png";
        } else if (kind == "text") {
            // The name ends in .png but the content is text, which must give kNotAnImage.
            path = dir_.filePath("fake.png");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
        } else if (kind == "missing") {
            // The file is never created, which must give kUnreadable.
            path = dir_.filePath("nothing.png");
        } else {
            path = dir_.filePath("huge.png");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte past kMaxBytes is the smallest size that must be refused.
            QVERIFY(f.resize(TaskPictureUpload::kMaxBytes + 1));
        }
        const TaskPictureUpload::Checked c = TaskPictureUpload::check(path);
        QCOMPARE(c.errorCode, code);
        if (code == 0) {
            QCOMPARE(c.name, name);
            QCOMPARE(c.contentType, QString("image/png"));
            // A name that passes the check holds ASCII characters only.
            for (QChar ch : c.name) QVERIFY(ch.unicode() < 128);
        }
    }

    void failureToasts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        // Rows 209 and 130 both ask the user to sign in again, while any other code, including the
        // local kNotAnImage, gets the generic upload failure.
        QTest::newRow("invalid session") << 209 << "login_and_try";
        QTest::newRow("file save refused") << 130 << "login_and_try";
        QTest::newRow("server error") << 1 << "upload_failure";
        QTest::newRow("not an image") << int(TaskPictureUpload::kNotAnImage) << "upload_failure";
    }
    void failureToasts() {
        QFETCH(int, code);
        QFETCH(QString, key);
        QCOMPARE(TaskPictureUpload::failureKey(code), key);
    }

    void uploadsWithASession() {
        REQUIRE_TEST_BACKEND();
        auto client = newClient();
        // A random 12-character suffix keeps each run's user distinct on the shared backend.
        const QString name = QStringLiteral("pic_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        // Signing up leaves the client with a session, which the upload needs.
        auto up = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        QVERIFY2(up.success(), qPrintable(up.errorMessage()));
        const auto answer = QCoro::waitFor(
            TaskPictureUpload::upload(picture(QString::fromUtf8("Zettel ü.png")), client));
        QVERIFY2(answer.success(), qPrintable(answer.errorMessage()));
        // Only the end of the stored name is compared, so a prefix added on the server does not
        // matter, while "Zettel ü" must still come back as "Zettel__".
        QVERIFY(answer.result().name.endsWith("Zettel__.png"));
        QVERIFY(QUrl(answer.result().url).scheme().startsWith("http"));
    }

    void uploadWithoutASessionAsksToSignIn() {
        REQUIRE_TEST_BACKEND();
        // Without a session the upload fails with a code that failureKey turns into the sign-in
        // toast.
        const auto answer = QCoro::waitFor(TaskPictureUpload::upload(picture("anonymous.png"), newClient()));
        QVERIFY(!answer.success());
        QCOMPARE(TaskPictureUpload::failureKey(answer.errorCode()), QString("login_and_try"));
    }
};

QTEST_MAIN(TaskPictureBackendTest)
#include "task_picture_backend_test.moc"
