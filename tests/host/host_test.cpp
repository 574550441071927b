/*
 * Tests the host program in two ways. Some tests build a MainHostWindow in process, call setUp,
 * and then use its service registry or the real application library through a HostContext. Others
 * copy the host binary into a fresh temporary folder with runHost, start it with its own data,
 * runtime and library-path environment, and check its exit code, stdout and stderr. dirs_ keeps
 * every such folder alive until the test object ends, so Run::dir can still be inspected after the
 * process exits. The data-driven slots fill rows in their _data function and read them with
 * QFETCH.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QAbstractButton>
#include <QFileInfo>

#include "app_library_loader.h"
#include "generated_plugin_registrant.h"
#include "hostabi/host_abi.h"
#include "main_host_window.h"
#include "service_registry.h"

namespace k = hostabi::keys;

class HostTest : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 when the host did not exit normally (crash or kill); see the return in runHost.
        int exitCode = -1;
        QString out;
        QString err;
        // The folder the host ran in.
        QString dir;
    };

    // Copies the host into a fresh folder, puts `fixture` beside it as
    // libapp.so (none when empty) and runs it from `cwd` (the folder itself
    // when empty).
    Run runHost(const QString& fixture, const QString& cwd = {}) {
        // The folder is owned by dirs_ rather than by a local variable: a local QTemporaryDir
        // would delete the folder when runHost returns, and the checks on Run::dir would find
        // nothing.
        dirs_.push_back(std::make_unique<QTemporaryDir>());
        QTemporaryDir& dir = *dirs_.back();
        const QString host = dir.filePath("morvik");
        // qFatal stops the whole test run, not only the current test.
        if (!QFile::copy(QStringLiteral(MORVIK_HOST_BIN), host)) qFatal("cannot copy the host");
        // ExeOwner is added so that p.start can execute the copy.
        QFile::setPermissions(host, QFile::permissions(host) | QFile::ExeOwner);
        // The fixture name picks the file libhost_fixture_<name>.so, which is placed beside the
        // host under the name libapp.so.
        if (!fixture.isEmpty())
            QFile::copy(QStringLiteral(MORVIK_FIXTURE_DIR "/libhost_fixture_%1.so").arg(fixture),
                        dir.filePath("libapp.so"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A data folder of its own: the host locks it, and listens in a
        // runtime folder of its own.
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // The runtime folder is created with owner-only read, write and search permissions.
        QDir(dir.path()).mkdir("run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
        // Make sure no loader search path could find a library either.
        env.insert("LD_LIBRARY_PATH", cwd.isEmpty() ? dir.path() : cwd);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd.isEmpty() ? dir.path() : cwd);
        p.start(host, {});
        // Waits at most 20 s. On timeout the process is killed and then waited for without a
        // limit, so its output can still be read.
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
        }
        // A killed or crashed host reports -1 instead of an exit code, which the tests treat as
        // non-zero.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()), dir.path()};
    }

    std::vector<std::unique_ptr<QTemporaryDir>> dirs_;

private slots:
    void registersServicesInOrder() {
        MainHostWindow window(QRect(10, 20, 640, 480));
        window.setUp();
        // All 23 in the table's order, the ones this platform lacks in their
        // places.
        const QStringList expected{k::kAudioSession,
                                   k::kConnectivity,
                                   k::kDeviceInfo,
                                   k::kFileSelector,
                                   k::kLocalNotifications,
                                   k::kLocalTimeZone,
                                   k::kPhotoLibrarySave,
                                   k::kStoreReview,
                                   k::kDragDropContext,
                                   k::kAudioPlayer,
                                   k::kPackageInfo,
                                   k::kStandardPaths,
                                   k::kRichTextClipboard,
                                   k::kScreenInfo,
                                   k::kShare,
                                   k::kPreferences,
                                   k::kSignInWithApple,
                                   k::kSqlite,
                                   k::kDragDropExtensions,
                                   k::kUrlLauncher,
                                   k::kVideoPlayer,
                                   k::kWebView,
                                   k::kWindowManager};
        // Compares order as well as content, so a service registered out of table order fails
        // here.
        QCOMPARE(window.registry().keys(), expected);
        QCOMPARE(generatedPluginTable().size(), size_t(23));
        // find gives a result for these three keys, yet absentServicesFindNoHandler shows that
        // invoking them answers NoHandler; being registered does not imply having a working
        // handler.
        for (const char* key : {k::kPhotoLibrarySave, k::kStoreReview, k::kSignInWithApple})
            QVERIFY(window.registry().find(QString::fromLatin1(key)));
        // The frame the window was laid out with survives the set-up.
        QCOMPARE(window.geometry(), QRect(10, 20, 640, 480));
    }

    // clang-format off
    void absentServicesFindNoHandler_data() {
        QTest::addColumn<QString>("key");
        // Each row is named after its key. The rows mix keys that are absent from the registered
        // list (kWeChat, kBadges, …) with registered keys such as kPreferences; every row must
        // answer NoHandler.
        for (const char* key : {k::kSignInWithApple, k::kPhotoLibrarySave, k::kStoreReview, k::kPreferences, k::kWeChat,
                                k::kSystemSettings, k::kTextRecognition, k::kMotionSensors, k::kBadges})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    // clang-format on
    void absentServicesFindNoHandler() {
        QFETCH(QString, key);
        MainHostWindow window(QRect(0, 0, 100, 100));
        window.setUp();
        // The method name is arbitrary; the expected status depends only on the key.
        const auto result = window.registry().invoke(key, "anything");
        QCOMPARE(result.status, hostabi::ServiceResult::Status::NoHandler);
        QVERIFY(result.error.contains("no handler"));
    }

    void presentServicesAnswer() {
        MainHostWindow window(QRect(0, 0, 100, 100));
        window.setUp();
        auto& r = window.registry();
        // Only checks that some non-empty zone name comes back, not which one.
        QVERIFY(r.invoke(k::kLocalTimeZone, "getLocalTimezone").value.toString().size() > 0);
        // setSize resizes the real window, which the next check confirms.
        QCOMPARE(r.invoke(k::kWindowManager, "setSize", {{"width", 300}, {"height", 200}}).status,
                 hostabi::ServiceResult::Status::Ok);
        QCOMPARE(window.size(), QSize(300, 200));
        // An unknown method on a service that is present gives NotImplemented, not the NoHandler
        // of an absent service.
        QCOMPARE(r.invoke(k::kWindowManager, "noSuchMethod").status, hostabi::ServiceResult::Status::NotImplemented);
        // Only safe schemes are launched.
        QCOMPARE(r.invoke(k::kUrlLauncher, "canLaunch", {{"url", "file:///etc/passwd"}}).value.toBool(), false);
        QCOMPARE(r.invoke(k::kWebView, "open", {{"url", "http://example.invalid/"}}).status,
                 hostabi::ServiceResult::Status::Error);
    }

    // clang-format off
    void loadFailuresExitNonZero_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("message");
        // An empty fixture means that no libapp.so is copied at all.
        QTest::newRow("missing library") << "" << "application library not found";
        QTest::newRow("missing entry") << "noentry" << "has no symbol app_entry";
        QTest::newRow("missing ABI version") << "noabi" << "has no symbol app_abi_version";
        QTest::newRow("ABI mismatch") << "badabi" << "has ABI version 42, this host needs 1";
        // Only the name of the unresolved symbol is required in stderr.
        QTest::newRow("cannot be linked") << "unlinked" << "morvik_fixture_defined_nowhere";
    }
    // clang-format on
    void loadFailuresExitNonZero() {
        QFETCH(QString, fixture);
        QFETCH(QString, message);
        // Runs from the copied folder itself, where the fixture sits as libapp.so.
        const Run run = runHost(fixture);
        QVERIFY2(run.exitCode != 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // One clear line of ours (the platform plugin may add its own notes).
        QCOMPARE(run.err.count("morvik:"), 1);
    }

    // The decoy is placed in the working directory, and the host's own folder has no libapp.so;
    // the test detects a load by the text DECOY LOADED on stdout.
    void decoyInCurrentDirectoryIsNotLoaded() {
        QTemporaryDir cwd;
        QVERIFY(QFile::copy(QStringLiteral(MORVIK_FIXTURE_DIR "/libhost_fixture_decoy.so"), cwd.filePath("libapp.so")));
        const Run run = runHost("", cwd.path());
        QVERIFY(!run.out.contains("DECOY LOADED"));
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains("application library not found"), qPrintable(run.err));
    }

    void realLibraryOpensTheMainWindow() {
        MainHostWindow window(QRect(0, 0, 400, 300));
        window.setUp();
        // Loads the real application library from the folder of the built host binary, the same
        // place where runHost puts fixtures.
        const AppLibrary library = loadAppLibrary(QFileInfo(QStringLiteral(MORVIK_HOST_BIN)).absolutePath());
        QVERIFY2(library.ok(), qPrintable(library.error));
        hostabi::HostContext context;
        context.mainWindow = &window;
        context.registry = &window.registry();
        // An entry return of 0 is success; the size, flags and visibility checks below come from
        // the library's start-up, not from the 400x300 window the test created.
        QCOMPARE(library.entry(&context), 0);
        QCOMPARE(window.size(), QSize(1024, 750));
        QCOMPARE(window.minimumSize(), QSize(800, 560));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(window.isVisible());
        // A null close button fails the QVERIFY below and returns before the click.
        auto* close = window.findChild<QAbstractButton*>("captionClose");
        QVERIFY(window.findChild<QAbstractButton*>("captionMinimize"));
        QVERIFY(close);
        // Clicking the caption's close button must hide the window.
        close->click();
        QVERIFY(!window.isVisible());
    }

    // A clean quit leaves neither the data folder's lock nor the socket
    // later starts would call, so the next start finds the folder free.
    void closingLastWindowExitsZero() {
        // The closes fixture closes its window, so the host should exit on its own with code 0.
        const Run run = runHost("closes");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // stdout must report 23 services, the same count as the generated plugin table.
        QVERIFY2(run.out.contains("services=23"), qPrintable(run.out));
        const QDir dir(run.dir);
        QVERIFY(dir.exists("data/morvik"));
        QVERIFY(!dir.exists("data/morvik/morvik.lock"));
        // System is included so that a socket left in the runtime folder is also listed; the
        // folder must be empty.
        QCOMPARE(QDir(dir.filePath("run")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

// Provides main and the application object; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(HostTest)
#include "host_test.moc"
