#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"
#include "kvstore/container.h"
#include "single_instance.h"
#include "support/file_faults.h"

namespace json = boost::json;

// One program per data folder: a second start hands its request to the
// running one and leaves, writing nothing.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    static constexpr int kSampleTasks = 11;

    static QProcessEnvironment environment(const QTemporaryDir& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", QDir(home.path()).filePath("data"));
        env.insert("XDG_CONFIG_HOME", QDir(home.path()).filePath("config"));
        env.insert("XDG_CACHE_HOME", QDir(home.path()).filePath("cache"));
        env.remove("MORVIK_BACKEND_URL");
        env.remove("MORVIK_CONFIG");
        // No desktop notification service: the reminders are still planned.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/morvik-test-bus");
        return env;
    }

    static QString dataFolder(const QTemporaryDir& home) { return QDir(home.path()).filePath("data/morvik"); }
    static QString databasePath(const QTemporaryDir& home) {
        return QDir(dataFolder(home)).filePath("parse/parse_tarnvel.db");
    }

    // The lock file a crashed program leaves in `folder`: its content, or
    // nothing when it could not be written.
    static QByteArray leaveEndedProgramsLock(const QString& folder) {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        if (!gone.waitForFinished() || !QDir().mkpath(folder)) return {};
        const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
        const QByteArray content = QByteArray::number(deadPid) + "\nmorvik\n\n";
        QFile lock(QDir(folder).filePath("morvik.lock"));
        if (!lock.open(QIODevice::WriteOnly) || lock.write(content) != content.size()) return {};
        return content;
    }

    static int lineCount(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

private slots:
    void secondStartHandsOverAndLeaves() {
        QTemporaryDir home;
        {
            // Consent given earlier: the first start creates the sample events.
            auto settings = kvstore::Container::open(dataFolder(home), "settings");
            QVERIFY(settings->write("agree_privacy_protocol", true));
        }
        QProcess first;
        first.setProcessEnvironment(environment(home));
        first.start(QStringLiteral(MORVIK_HOST_BIN), {});
        QVERIFY(first.waitForStarted());
        QString firstErr;
        auto readFirst = [&] {
            firstErr += QString::fromUtf8(first.readAllStandardError());
            return firstErr;
        };
        // The meta line and one line per sample event.
        QTRY_VERIFY_WITH_TIMEOUT(
            lineCount(databasePath(home)) >= 1 + kSampleTasks || first.state() != QProcess::Running, 60000);
        QVERIFY2(first.state() == QProcess::Running, qPrintable(readFirst()));

        for (int round = 1; round <= 2; ++round) {
            QProcess second;
            second.setProcessEnvironment(environment(home));
            second.start(QStringLiteral(MORVIK_HOST_BIN), {});
            QVERIFY(second.waitForFinished(30000));
            const QString err = QString::fromUtf8(second.readAllStandardError());
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QVERIFY2(second.exitCode() == 0, qPrintable(err));
            QVERIFY2(err.contains("already running"), qPrintable(err));
            // It never got as far as the application's own start-up.
            QVERIFY2(!err.contains("app cache path"), qPrintable(err));
            QTRY_COMPARE(readFirst().count("another start asked for the window"), round);
        }
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        QVERIFY(first.waitForFinished(20000));

        // One copy of the samples, each once.
        auto db = docdb::Database::open(databasePath(home).toStdString(),
                                        {std::make_shared<docdb::XxteaCodec>(QStringLiteral("kbwQT4816")), 1});
        QSet<QString> ids;
        int tasks = 0;
        db->store("task").forEach([&](const docdb::RecordKey&, const json::value& value) {
            ++tasks;
            ids.insert(QString::fromStdString(std::string(value.as_object().at("objectId").as_string())));
        });
        QCOMPARE(tasks, kSampleTasks);
        QCOMPARE(ids.size(), kSampleTasks);
    }

    // A program that crashed leaves its lock file behind; the next start
    // takes the folder over. The lock file is private to the user.
    void lockOfACrashedProgramIsTakenOver() {
        QTemporaryDir home;
        const QString folder = dataFolder(home);
        QVERIFY(!leaveEndedProgramsLock(folder).isEmpty());
        SingleInstance instance(folder);
        QCOMPARE(instance.start(), SingleInstance::Outcome::First);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(instance.lockPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QFile lock(instance.lockPath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
    }

    // On a full disk the lock of an ended program cannot be replaced: the
    // start says that the disk is full, and leaves the lock as it was.
    void staleLockOnAFullDiskSaysSo() {
        QTemporaryDir home;
        const QString folder = dataFolder(home);
        const QByteArray content = leaveEndedProgramsLock(folder);
        QVERIFY(!content.isEmpty());
        const QString lockPath = QDir(folder).filePath("morvik.lock");
        SingleInstance instance(folder);
        SingleInstance::Outcome outcome = SingleInstance::Outcome::First;
        withFileSizeLimit(0, [&] { outcome = instance.start(); });
        QCOMPARE(outcome, SingleInstance::Outcome::Failed);
        QVERIFY2(instance.error().contains("the disk is full"), qPrintable(instance.error()));
        QVERIFY2(!instance.error().contains("does not answer"), qPrintable(instance.error()));
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readAll(), content);
    }

    // A new data folder is made private to the user.
    void newDataFolderIsPrivate() {
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath("a/b/morvik");
        SingleInstance instance(folder);
        QCOMPARE(instance.start(), SingleInstance::Outcome::First);
        for (const QString& dir : {folder, QDir(home.path()).filePath("a/b"), QDir(home.path()).filePath("a")}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0700u);
        }
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
