/*
 * Checks a key-value container kept as one JSON object in a main file with a copy beside it.
 * `init` installs a fixed manual clock, whose time names the ".corrupt-" copies, and empties the
 * shared temporary folder so every slot starts with no files. The slots write through `Container`,
 * read the files back with small helpers, and reopen to see which origin was used: fresh, main,
 * backup or reset. They cover unreadable files under both recovery modes and writes that fail on
 * disk, checking each time that memory keeps the new value while both files keep the last good
 * write.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "jsonutil/json_util.h"
#include "support/capture_stderr.h"
#include "support/file_faults.h"
#include "kvstore/container.h"
#include "timebase/clock.h"

namespace json = boost::json;
using kvstore::Container;

namespace {

// A stored object type; `writeObject` keeps the pointer and encodes it through `toJson`.
struct Thing {
    int n = 0;
    json::object toJson() const {
        json::object o;
        o["n"] = n;
        return o;
    }
};

// A second type, used to show that `readObject` with a different type than the one stored returns
// null.
struct Other {
    json::object toJson() const { return {}; }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, so the checks compare against empty
    // instead of failing here.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Parsing both sides makes checks ignore formatting. A failed parse gives a null value, which
// never equals a parsed object.
json::value parsed(const QByteArray& bytes) {
    auto v = jsonutil::parse(bytes);
    return v ? *v : json::value();
}

}  // namespace

class KvstoreTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        clock_ = std::make_shared<timebase::ManualClock>(QDateTime(QDate(2026, 12, 15), QTime(19, 30, 0)));
        timebase::Clock::setInstance(clock_);
        QVERIFY(dir_.isValid());
        // One temporary folder serves every slot, so plain files left by the last slot are
        // removed. `QDir::Files` does not list subfolders.
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    }
    void cleanup() { timebase::Clock::setInstance(nullptr); }

    void writesSurviveReopeningInKeyOrder() {
        {
            auto c = Container::open(dir_.path(), "profile");
            QCOMPARE(c->origin(), Container::Origin::Fresh);
            // A fresh container creates no file until the first write.
            QVERIFY(!QFile::exists(c->filePath()));
            QVERIFY(c->write("b", 1));
            QVERIFY(c->write("a", "text"));
            QVERIFY(c->write("b", 2));  // replaces in place, keeps the position
            QVERIFY(c->writeObject("obj", std::make_shared<Thing>(Thing{7})));
        }
        const QByteArray main = readAll(dir_.filePath("profile.gs"));
        // Key order is insertion order: the second write of "b" keeps its first position. After a
        // successful write the backup holds the same bytes as the main file.
        QCOMPARE(main, QByteArray("{\"b\":2,\"a\":\"text\",\"obj\":{\"n\":7}}"));
        QCOMPARE(readAll(dir_.filePath("profile.bak")), main);

        auto c = Container::open(dir_.path(), "profile");
        QCOMPARE(c->origin(), Container::Origin::Main);
        QCOMPARE(c->read("b").value(), json::value(2));
        QCOMPARE(c->read("obj").value(), parsed("{\"n\":7}"));
        // Loaded values are plain JSON, not objects.
        QVERIFY(!c->readObject<Thing>("obj"));
        QVERIFY(!c->read("missing"));
    }

    void writtenObjectIsTheSameObject() {
        auto c = Container::open(dir_.path(), "c");
        auto thing = std::make_shared<Thing>(Thing{1});
        QVERIFY(c->writeObject("k", thing));
        // `readObject` returns the very pointer that was stored, not a copy.
        QCOMPARE(c->readObject<Thing>("k").get(), thing.get());
        QVERIFY(!c->readObject<Other>("k"));
        // A change in place shows in the encoded form and reaches the file
        // at the next write.
        thing->n = 5;
        // `read` encodes the object at call time, so a change made through the pointer shows
        // without another write.
        QCOMPARE(c->read("k").value(), parsed("{\"n\":5}"));
        QVERIFY(c->write("x", true));
        QCOMPARE(parsed(readAll(c->filePath())), parsed("{\"k\":{\"n\":5},\"x\":true}"));
    }

    void writeIfAbsentAndRemove() {
        auto c = Container::open(dir_.path(), "c");
        QVERIFY(c->writeIfAbsent("t", 10));
        QVERIFY(!c->writeIfAbsent("t", 20));
        QCOMPARE(c->read("t").value(), json::value(10));
        QVERIFY(c->remove("t"));
        QVERIFY(!c->contains("t"));
        // Removing a missing key still returns true; the write that follows leaves the file
        // holding "{}".
        QVERIFY(c->remove("t"));
        QCOMPARE(parsed(readAll(c->filePath())), parsed("{}"));
    }

    void recoversFromTheBackup_data() {
        QTest::addColumn<bool>("mainPresent");
        QTest::addColumn<QByteArray>("main");
        QTest::newRow("truncated main") << true << QByteArray("{\"a\":");
        // An empty file counts as unreadable, just like a truncated one.
        QTest::newRow("empty main") << true << QByteArray();
        QTest::newRow("main not an object") << true << QByteArray("[1,2]");
        QTest::newRow("main missing") << false << QByteArray();
    }
    void recoversFromTheBackup() {
        QFETCH(bool, mainPresent);
        QFETCH(QByteArray, main);
        if (mainPresent) writeRaw(dir_.filePath("s.gs"), main);
        writeRaw(dir_.filePath("s.bak"), "{\"a\":1}");
        auto c = Container::open(dir_.path(), "s");
        // An unreadable or missing main file with a readable backup opens as `Backup`.
        QCOMPARE(c->origin(), Container::Origin::Backup);
        QCOMPARE(c->read("a").value(), json::value(1));
        // The main file is rewritten at once from the backup.
        QCOMPARE(parsed(readAll(dir_.filePath("s.gs"))), parsed("{\"a\":1}"));
        if (mainPresent) {
            // A main file that existed is first copied aside under the clock's stamp, byte for
            // byte. A missing main has nothing to copy.
            QCOMPARE(readAll(dir_.filePath("s.gs.corrupt-20261215T193000")), main);
        }
    }

    void bothUnreadableAreMovedAside() {
        writeRaw(dir_.filePath("profile.gs"), "garbage");
        writeRaw(dir_.filePath("profile.bak"), "{\"x\":");
        // An older aside copy with the same stamp is not overwritten.
        writeRaw(dir_.filePath("profile.gs.corrupt-20261215T193000"), "older");
        auto c = Container::open(dir_.path(), "profile");
        // With neither file readable, the container opens empty as `Reset`. Both files are moved
        // aside and rewritten as "{}".
        QCOMPARE(c->origin(), Container::Origin::Reset);
        QVERIFY(c->keys().empty());
        QCOMPARE(readAll(dir_.filePath("profile.gs.corrupt-20261215T193000")), QByteArray("older"));
        // The stamped name was taken, so "-1" is appended to the new copy rather than overwriting
        // the older one.
        QCOMPARE(readAll(dir_.filePath("profile.gs.corrupt-20261215T193000-1")), QByteArray("garbage"));
        QCOMPARE(readAll(dir_.filePath("profile.bak.corrupt-20261215T193000")), QByteArray("{\"x\":"));
        QCOMPARE(parsed(readAll(dir_.filePath("profile.gs"))), parsed("{}"));
        QCOMPARE(parsed(readAll(dir_.filePath("profile.bak"))), parsed("{}"));
    }

    // A caller that decides itself gets an error naming the file, and both
    // files stay byte for byte; a readable backup still restores.
    void refusingLeavesUnreadableFilesAlone_data() {
        QTest::addColumn<QByteArray>("main");
        // An empty value here means the file is not written at all.
        QTest::addColumn<QByteArray>("backup");  // empty: no backup file
        QTest::addColumn<QString>("named");
        QTest::newRow("both damaged") << QByteArray("garbage") << QByteArray("{\"x\":") << "p.gs";
        QTest::newRow("main damaged, no backup") << QByteArray("[1,2]") << QByteArray() << "p.gs";
        QTest::newRow("no main, backup damaged") << QByteArray() << QByteArray("nope") << "p.bak";
    }
    void refusingLeavesUnreadableFilesAlone() {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(QString, named);
        if (!main.isEmpty()) writeRaw(dir_.filePath("p.gs"), main);
        if (!backup.isEmpty()) writeRaw(dir_.filePath("p.bak"), backup);
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        try {
            // `Refuse` throws `OpenError` instead of resetting, and names the first unreadable
            // file it gives up on: `p.bak` when the main file is missing.
            Container::open(dir_.path(), "p", Container::Recovery::Refuse);
            QFAIL("opened an unreadable container");
        } catch (const kvstore::OpenError& e) {
            QCOMPARE(e.path(), dir_.filePath(named));
            QVERIFY(!e.reason().isEmpty());
        }
        // Refusing creates, renames and removes nothing in the folder.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
        if (!main.isEmpty()) QCOMPARE(readAll(dir_.filePath("p.gs")), main);
        if (!backup.isEmpty()) QCOMPARE(readAll(dir_.filePath("p.bak")), backup);
    }
    void refusingStillRestoresFromTheBackup() {
        writeRaw(dir_.filePath("p.gs"), "garbage");
        writeRaw(dir_.filePath("p.bak"), "{\"a\":2}");
        // `Refuse` only throws when nothing is readable; a good backup still restores and the
        // damaged main is still moved aside.
        auto c = Container::open(dir_.path(), "p", Container::Recovery::Refuse);
        QCOMPARE(c->origin(), Container::Origin::Backup);
        QCOMPARE(c->read("a").value(), json::value(2));
        QCOMPARE(readAll(dir_.filePath("p.gs.corrupt-20261215T193000")), QByteArray("garbage"));
    }

    void failedWriteKeepsMemoryAndReportsFalse() {
        // A folder below a regular file can never be created, even as root.
        writeRaw(dir_.filePath("plain"), "x");
        // The folder cannot be created because "plain" is a regular file, so every write here
        // fails.
        auto c = Container::open(dir_.filePath("plain/sub"), "c");
        bool written = true;
        const QByteArray log = captureStderr([&] { written = c->write("k", 1); });
        QVERIFY(!written);
        QVERIFY2(log.startsWith("\u274C"), log.constData());  // error level
        // A failed write still keeps the new value in memory.
        QCOMPARE(c->read("k").value(), json::value(1));
    }

    void failedMainWriteLeavesTheBackup() {
        auto c = Container::open(dir_.path(), "c");
        QVERIFY(c->write("k", 1));
        // A folder in the main file's place makes its write fail, even as root.
        QVERIFY(QFile::remove(c->filePath()));
        QVERIFY(QDir().mkpath(c->filePath()));
        bool written = true;
        captureStderr([&] { written = c->write("k", 2); });
        QVERIFY(!written);
        QCOMPARE(c->read("k").value(), json::value(2));
        // The main write failed, and the backup still holds the previous value. The in-memory
        // value is the new one.
        QCOMPARE(parsed(readAll(c->backupPath())), parsed("{\"k\":1}"));
        QVERIFY(QDir(c->filePath()).removeRecursively());
        // The next start finds the last good write in the backup.
        QCOMPARE(Container::open(dir_.path(), "c")->read("k").value(), json::value(1));
    }

    // A full disk: the write fails at the flush (below Qt's buffer size) or
    // at the write; both files keep their old bytes and the failure is
    // logged at error level.
    void fullDiskKeepsBothFiles_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("small write") << 1092;
        QTest::newRow("large write") << 100'000;
    }
    void fullDiskKeepsBothFiles() {
        QFETCH(int, size);
        auto c = Container::open(dir_.path(), "settings");
        QVERIFY(c->write("agree_privacy_protocol", true));
        QVERIFY(c->write("search_history", json::array{"a", "b"}));
        const QByteArray main = readAll(c->filePath());
        const QByteArray backup = readAll(c->backupPath());
        bool written = true;
        const QByteArray log = captureStderr([&] {
            const json::string note(std::string(size, 'n'));
            // The limit allows the current file plus 600 bytes, and either note is longer than
            // that. So the new content cannot fit and the write fails.
            withFileSizeLimit(main.size() + 600, [&] { written = c->write("note", note); });
        });
        QVERIFY(!written);
        QVERIFY2(log.startsWith("\u274C"), log.constData());
        QVERIFY2(log.contains(c->filePath().toUtf8()), log.constData());
        QCOMPARE(readAll(c->filePath()), main);
        QCOMPARE(readAll(c->backupPath()), backup);
        // No temporary or partial file is left beside the two files.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"settings.bak", "settings.gs"}));
        // The next start reads the last good write.
        c.reset();
        auto again = Container::open(dir_.path(), "settings");
        // The main file was not changed by the failed write, so the reopening reads it as `Main`,
        // not from the backup.
        QCOMPARE(again->origin(), Container::Origin::Main);
        QVERIFY(!again->contains("note"));
        QCOMPARE(again->read("agree_privacy_protocol").value(), json::value(true));
    }

    void readOnlyFolderFailsTheWrite() {
        // Root ignores folder permissions, so the write would succeed and the check would mean
        // nothing.
        if (geteuid() == 0) QSKIP("root writes into read-only folders; covered by the folder-under-a-file case");
        const QString ro = dir_.filePath("ro");
        QVERIFY(QDir().mkpath(ro));
        auto c = Container::open(ro, "c");
        QVERIFY(c->write("k", 1));
        // Dropping write permission from the folder makes the next write fail.
        QVERIFY(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(!c->write("k", 2));
        QCOMPARE(c->read("k").value(), json::value(2));
        // Write permission is restored so the temporary folder can be cleaned up.
        QVERIFY(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The files still hold the last good write.
        QCOMPARE(parsed(readAll(c->filePath())), parsed("{\"k\":1}"));
    }

private:
    // Created once for the test object and shared by all slots; `init` empties it between them.
    QTemporaryDir dir_;
    std::shared_ptr<timebase::ManualClock> clock_;
};

QTEST_GUILESS_MAIN(KvstoreTest)
#include "kvstore_test.moc"
