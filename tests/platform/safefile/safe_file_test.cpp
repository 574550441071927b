#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>

#include "safefile/safe_file.h"
#include "support/file_faults.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SafeFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;

private slots:
    // Each way a write can end short: the old file stays byte for byte, the
    // failure is reported with a reason, and no temporary file is left.
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("size");
        // Below Qt's 16 KiB buffer the write only fails at the flush, which
        // QSaveFile::commit alone reports as success.
        QTest::newRow("fails at the flush") << 100 << 1092;
        QTest::newRow("fails at the write") << 4096 << 200'000;
        QTest::newRow("no room at all") << 0 << 10;
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(int, limit);
        QFETCH(int, size);
        const QString dir = tmp_.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const QString path = dir + "/settings.gs";
        QVERIFY(safefile::writeFile(path, "{\"old\":true}"));
        const QByteArray before = readAll(path);
        QString error;
        bool ok = true;
        withFileSizeLimit(limit, [&] { ok = safefile::writeFile(path, QByteArray(size, 'x'), &error); });
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.gs"});
    }

    void streamedWriteReplacesOnlyOnCommit() {
        const QString path = tmp_.filePath("stream/sound.m4a");
        QVERIFY(safefile::writeFile(path, "old"));
        {
            safefile::SafeFile f(path);
            QVERIFY(f.open());
            QVERIFY(f.write("new "));
            QCOMPARE(readAll(path), QByteArray("old"));
            // Destroyed without a commit: the download was given up.
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        safefile::SafeFile f(path);
        QVERIFY(f.open());
        QVERIFY(f.write("new ") && f.write(QByteArray("sound")));
        QVERIFY(f.commit());
        QCOMPARE(readAll(path), QByteArray("new sound"));
    }

    // With the usual umask 022 every file written is 0600 (a new one, one
    // replacing a 0644 file, a copy) and every folder made is 0700.
    void everythingIsPrivateToTheUser() {
        const mode_t old = ::umask(022);
        const QString base = tmp_.filePath("modes");
        const QString file = base + "/a/b/file";
        QVERIFY(safefile::writeFile(file, "1"));
        QFile loose(base + "/a/loose");
        QVERIFY(loose.open(QIODevice::WriteOnly));
        loose.close();
        QCOMPARE(fileMode(base + "/a/loose"), 0644u);
        QVERIFY(safefile::writeFile(base + "/a/loose", "2"));
        QVERIFY(safefile::copyFile(file, base + "/a/copy"));
        QVERIFY(safefile::makeFolder(base + "/c/d"));
        ::umask(old);
        for (const QString& f : {file, base + "/a/loose", base + "/a/copy"}) QCOMPARE(fileMode(f), 0600u);
        for (const QString& d : {base, base + "/a", base + "/a/b", base + "/c", base + "/c/d"})
            QCOMPARE(fileMode(d), 0700u);
        QCOMPARE(readAll(base + "/a/copy"), QByteArray("1"));

        QFile wide(base + "/wide");
        QVERIFY(wide.open(QIODevice::WriteOnly));
        wide.close();
        QVERIFY(wide.setPermissions(wide.permissions() | QFileDevice::ReadOther));
        QVERIFY(safefile::makePrivate(base + "/wide"));
        QCOMPARE(fileMode(base + "/wide"), 0600u);
    }

    // A new file is written whole and private, never over one that is
    // there; a write that fails leaves no part of it behind.
    void newFileNeverReplaces() {
        const mode_t old = ::umask(022);
        const QString dir = tmp_.filePath("new/pictures");
        const QString path = dir + "/code.png";
        bool existed = true;
        QVERIFY(safefile::writeNewFile(path, "first", nullptr, &existed));
        ::umask(old);
        QVERIFY(!existed);
        QCOMPARE(readAll(path), QByteArray("first"));
        QCOMPARE(fileMode(path), 0600u);
        QCOMPARE(fileMode(dir), 0700u);

        QString error;
        QVERIFY(!safefile::writeNewFile(path, "second", &error, &existed));
        QVERIFY(existed);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path), QByteArray("first"));

        const QString full = dir + "/full.png";
        bool ok = true;
        withFileSizeLimit(100, [&] { ok = safefile::writeNewFile(full, QByteArray(1092, 'x'), &error, &existed); });
        QVERIFY(!ok);
        QVERIFY(!existed);
        QVERIFY(!QFile::exists(full));
    }

    void makeFolderRefusesAFile() {
        const QString path = tmp_.filePath("plain");
        QVERIFY(safefile::writeFile(path, "x"));
        QString error;
        QVERIFY(!safefile::makeFolder(path + "/below", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!safefile::writeFile(path + "/below/file", "y", &error));
    }
};

QTEST_GUILESS_MAIN(SafeFileTest)
#include "safe_file_test.moc"
