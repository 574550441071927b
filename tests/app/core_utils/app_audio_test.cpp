/*
 * Tests AppAudio's sound download, file naming and playback against a local fake HTTP server. Each
 * test points the current AppConfig at that server, or at no server, through useServer. It then
 * calls AppAudio's static functions and checks three things: the request paths the server saw, the
 * files left in the cache's audio-ios folder, and the player state. QtTest runs the slots in
 * declaration order, and that order matters here. withoutTheModuleAPlayFails must run before
 * theFirstPlayLoadsTheModule, or its final check that the multimedia library is unmapped would
 * fail.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include "audio/player.h"
#include "core/config/app_config.h"
#include "core/utils/app_audio.h"
#include "support/capture_stderr.h"
#include "support/fake_http_server.h"
#include "support/mapped_files.h"

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;

// A sound server that answers by file name: "good" 200 with a body,
// "broken" 500, "cut" promises the body, sends a little of it and hangs up;
// any other 404.
class FakeSoundServer : public FakeHttpServer {
public:
    // Ten bytes repeated 50 times gives a 500-byte body, so the cut answer, which stops after 10
    // bytes, delivers far less than its promised length.
    const QByteArray body = QByteArray("m4a-bytes-").repeated(50);

    // Any path not registered below falls back to 404, which is what "missing" gets.
    FakeSoundServer() : FakeHttpServer(HttpAnswer::reply(404, "not found")) {
        answer("/sounds/audio-ios/good.m4a", HttpAnswer::reply(200, body, "audio/mp4"));
        answer("/sounds/audio-ios/cut.m4a", HttpAnswer::reply(200, body).cutAfter(10));
        answer("/sounds/audio-ios/broken.m4a", HttpAnswer::reply(500, "oops"));
    }
    // The base ends in "/sounds/", so AppAudio's join must produce exactly the
    // "/sounds/audio-ios/<name>.m4a" paths registered in the constructor.
    QUrl url() const { return QUrl(FakeHttpServer::url("/sounds/")); }
    // Request targets in arrival order, so a test can assert both that exactly one request went
    // out and which path it hit, or that none did.
    QStringList paths() const {
        QStringList out;
        for (const auto& r : requests()) out << QString::fromUtf8(r.target);
        return out;
    }
};

}  // namespace

class AppAudioTest : public QObject {
    Q_OBJECT

private:
    // Installs a fresh AppConfig whose only set field is the sound server URL; an empty QUrl is
    // how the tests express no server configured.
    void useServer(const QUrl& url) {
        AppConfig cfg;
        cfg.soundServerUrl = url;
        AppConfig::setCurrent(cfg);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Clearing before each test rather than after means a file left by an earlier failing test
    // cannot make isDownloaded true at the start of download.
    void init() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/audio-ios").removeRecursively();
    }

    // Only "good" should leave a file; the other rows cover a 404, a 500 and a truncated body.
    void download_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("200 stores the file") << "good" << true;
        QTest::newRow("404 leaves nothing") << "missing" << false;
        QTest::newRow("500 leaves nothing") << "broken" << false;
        QTest::newRow("cut connection leaves nothing") << "cut" << false;
    }

    void download() {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        FakeSoundServer server;
        useServer(server.url());
        QVERIFY(!AppAudio::isDownloaded(name));

        // waitFor runs the download coroutine to completion; the single expected path also shows a
        // failure is not retried.
        QCOMPARE(QCoro::waitFor(AppAudio::toDownload(name)), ok);
        QCOMPARE(server.paths(), QStringList{"/sounds/audio-ios/" + name + ".m4a"});
        QCOMPARE(AppAudio::isDownloaded(name), ok);
        QFile file(AppAudio::soundFilePath(name));
        if (ok) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), server.body);
        }
        // No temporary file is left beside the sounds either.
        const QStringList left = QFileInfo(AppAudio::soundFilePath(name)).dir().entryList(QDir::Files);
        // On failure the folder must be completely empty, not merely lacking name.m4a; on success
        // any extra file beside the sound fails the comparison.
        QCOMPARE(left, ok ? QStringList{name + ".m4a"} : QStringList{});
    }

    // A 404 for a name must not truncate or replace a file already sitting at its target path.
    void failedDownloadKeepsAnEarlierCopy() {
        FakeSoundServer server;
        useServer(server.url());
        const QString path = AppAudio::soundFilePath("missing");
        // The folder is made by hand because init removed it and nothing has been downloaded yet.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
        old.close();
        QVERIFY(!QCoro::waitFor(AppAudio::toDownload("missing")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier"));
    }

    // Every name here is refused before any request: each contains a separator, is "..", or is
    // empty, and the first row has no server at all.
    void refusedWithoutRequest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withServer");
        QTest::newRow("no server configured") << "good" << false;
        QTest::newRow("slash") << "../good" << true;
        QTest::newRow("nested") << "a/b" << true;
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("dots") << ".." << true;
        QTest::newRow("empty") << "" << true;
    }

    void refusedWithoutRequest() {
        QFETCH(QString, name);
        QFETCH(bool, withServer);
        FakeSoundServer server;
        useServer(withServer ? server.url() : QUrl());
        QVERIFY(!QCoro::waitFor(AppAudio::toDownload(name)));
        QVERIFY(server.paths().isEmpty());
        // "../good" must not have escaped the audio-ios folder into the cache root.
        QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/good.m4a"));
    }

    void isDownloadedOfTheEmptyNameIsTrue() {
        QVERIFY(AppAudio::isDownloaded(QString()));
        QVERIFY(!AppAudio::isDownloaded("../../etc/passwd"));
    }

    // A base without a trailing slash still gets one before "audio-ios", a space is
    // percent-encoded, and "?" stays in the path instead of starting a query.
    void downloadUrlJoinsTheServerPath() {
        useServer(QUrl("https://sounds.example.com/base"));
        QCOMPARE(AppAudio::downloadUrl("rain"), QUrl("https://sounds.example.com/base/audio-ios/rain.m4a"));
        useServer(QUrl("https://sounds.example.com/"));
        QCOMPARE(AppAudio::downloadUrl("urban rain"), QUrl("https://sounds.example.com/audio-ios/urban%20rain.m4a"));
        QCOMPARE(AppAudio::downloadUrl("a?b").path(), QString("/audio-ios/a?b.m4a"));
    }

    // A never-downloaded loop creates no player, and stop afterwards still leaves none.
    void playOfAMissingSoundDoesNothing() {
        AppAudio::play("never-downloaded", true);
        QVERIFY(AppAudio::player() == nullptr);
        AppAudio::stop();
        QVERIFY(AppAudio::player() == nullptr);
    }

    // Without its module no player can be made: a play is logged and fails
    // as one of a damaged file does, and no media code is loaded.
    void withoutTheModuleAPlayFails() {
        useServer(QUrl());
        QTemporaryDir empty;
        // An empty temporary folder gives the loader nowhere to find the module.
        QVERIFY(audio::setModuleFolderForTesting(empty.path()));
        QSignalSpy ended(AppAudio::events(), &AppAudioEvents::oneShotEnded);
        // captureStderr collects what play() writes to stderr while the lambda runs.
        const QByteArray log = captureStderr([] { AppAudio::play("ocean"); });
        QVERIFY2(log.contains("morvik-audio.so is missing"), log.constData());
        QVERIFY2(log.contains("AppAudio: cannot play ocean"), log.constData());
        QVERIFY(AppAudio::player() == nullptr);
        // The end is reported once play() has returned, as after a media error.
        QCOMPARE(ended.size(), 0);
        // QTRY_COMPARE keeps processing events until the queued end signal arrives or its timeout
        // passes.
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toString(), QString("ocean"));
        QCOMPARE(AppAudio::playing().name, QString());

        // A loop has no end to report, nor has a one-shot replaced meanwhile.
        AppAudio::play("ocean");
        // The failed "ocean" one-shot is replaced by the "rain" loop before its end is delivered,
        // so after 50 ms the count is still 1.
        AppAudio::play("rain", true);
        QTest::qWait(50);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(AppAudio::playing().name, QString("rain"));
        AppAudio::stop();
        // All these failed plays together still never mapped the multimedia library.
        QVERIFY(!isMapped("libQt6Multimedia"));
        // An empty folder restores the default module location, which theFirstPlayLoadsTheModule
        // needs.
        QVERIFY(audio::setModuleFolderForTesting(QString()));
    }

    void theFirstPlayLoadsTheModule() {
        useServer(QUrl());
        QVERIFY(!audio::isModuleLoaded());
        QVERIFY(!isMapped("libQt6Multimedia"));
        AppAudio::play("ocean");
        QVERIFY(AppAudio::player());
        QVERIFY(isMapped(audio::modulePath()));
        QVERIFY(isMapped("libQt6Multimedia"));
        QCOMPARE(AppAudio::player()->source(), AppAudio::soundFilePath("ocean"));
        QCOMPARE(AppAudio::playing().name, QString("ocean"));
        AppAudio::stop();
        // After stop the player object is kept in the Stopped state, while playing() is cleared.
        QCOMPARE(AppAudio::player()->state(), audio::State::Stopped);
        QCOMPARE(AppAudio::playing().name, QString());
    }
};

QTEST_MAIN(AppAudioTest)
#include "app_audio_test.moc"
