/*
 * Tests the docdb Database, a file holding one plain meta line and then one encrypted JSON line
 * for each write or removal. A path has one open instance, and a lock keeps other programs out.
 * The file is rewritten by compaction when enough lines are obsolete, and a compaction swaps in a
 * temporary file "~parse_tarnvel.db" next to it. The slots cover creation and permissions, refused
 * openings, the compaction rule, lines that are plain, unreadable, unknown or torn, leftover
 * temporary files, transactions, change lists, full disks and locking. init() gives each slot a
 * new case folder, so no file carries over from one slot to the next. Helper programs named by
 * build macros cover cases that need a second process.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "docdb/database.h"
#include "docdb/parallel_ranges.h"
#include "docdb/xxtea_codec.h"
#include "support/capture_stderr.h"
#include "support/file_faults.h"

using namespace docdb;
namespace json = boost::json;

namespace {

const QString kPassword = QStringLiteral("kbwQT4816");

// The codec and the thread count go into the open options. Callers that do not set threads pass 0.
std::shared_ptr<Database> openDb(const QString& path, const QString& password = kPassword, unsigned threads = 0) {
    return Database::open(path.toStdString(), {std::make_shared<XxteaCodec>(password), 1, threads});
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty, so comparisons fail instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // The case folder does not exist yet when a slot writes its own file, so the parent folders
    // are created first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed QVERIFY here returns only from this helper, but the failure is still recorded for
    // the slot.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QList<QByteArray> fileLines(const QString& path) {
    QList<QByteArray> lines = readFile(path).split('\n');
    // A file ending in '\n' splits into a last empty piece, which is dropped so that the count
    // equals the number of lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Encodes a row exactly as the database would write it, so a test can build files by hand.
QByteArray encrypted(const std::string& row, const QString& password = kPassword) {
    return QByteArray::fromStdString(XxteaCodec(password).encode(row));
}

// The expected meta line; its codec field holds the codec's signature, so it differs from one
// password to another.
QByteArray metaLine(const QString& password = kPassword) {
    return QByteArray::fromStdString("{\"version\":1,\"tarnvel\":1,\"codec\":\"" + XxteaCodec(password).signature() +
                                     "\"}");
}

json::value task(const char* name) { return json::object{{"objectId", name}, {"name", name}}; }

}  // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString path_;
    int case_ = 0;

    QString folder() const { return QFileInfo(path_).absolutePath(); }
    // Copies of a damaged file are kept beside it under this name pattern.
    QStringList damagedCopies() const { return QDir(folder()).entryList({"parse_tarnvel.db.damaged-*"}, QDir::Files); }

private slots:
    // QTest calls init() before each slot; the counter makes every path new, e.g.
    // case3/parse/parse_tarnvel.db.
    void init() { path_ = tmp_.filePath(QStringLiteral("case%1/parse/parse_tarnvel.db").arg(++case_)); }

    void newFileHoldsTheMetaLineOnly() {
        auto db = openDb(path_);
        // The meta line counts as a line in stats.
        QCOMPARE(readFile(path_), metaLine() + "\n");
        QCOMPARE(db->stats().lines, 1);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path_).constData(), &st), 0);
        // The file may be read only by its owner, and its folder may only be entered by its owner.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    // A new file is synced with its first commit, not when it is made, so
    // opening a new profile waits for no disk: where syncs fail, the opening
    // still works, the commit is refused and leaves the file as it was, and
    // sync() says so. A file a crash left empty (its meta line never
    // reached the disk) opens as new and takes commits.
    void newFileIsSyncedWithItsFirstCommit() {
        QProcess child;
        // The child opens a new file where syncs fail, tries a commit and a sync, and prints one
        // word line for each result.
        child.start(QStringLiteral(DOCDB_SYNC_FAULT_CHILD), {path_});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"opened", "commit refused", "sync refused"}));
        QCOMPARE(readFile(path_), metaLine() + "\n");
        QCOMPARE(openDb(path_)->store("task").count(), size_t(0));

        // Calling init() directly moves the second half of this slot to a fresh path.
        init();
        QVERIFY(QDir().mkpath(folder()));
        // An empty file stands for one whose meta line a crash kept off the disk.
        writeFile(path_, QByteArray());
        {
            auto db = openDb(path_);
            QCOMPARE(readFile(path_), metaLine() + "\n");
            db->store("task").add(task("a"));
            QVERIFY(db->sync());
        }
        QCOMPARE(openDb(path_)->store("task").count(), size_t(1));
    }

    void recordsSurviveReopeningInOrder() {
        {
            auto db = openDb(path_);
            Store tasks = db->store("task");
            // Keys in a store start at 1, and add returns the key it chose.
            QCOMPARE(tasks.add(task("a")), 1);
            QCOMPARE(tasks.add(json::object{{"z", 1}, {"a", "读书 🍅"}, {"m", json::array{1, 2.5, nullptr}}}), 2);
            // The main store takes text keys; this value is a JSON string, not an object.
            db->mainStore().put(RecordKey("plimsol_parse_sdk_user"), json::value("{\"objectId\":\"u1\"}"));
            // Every line but the meta line is encrypted.
            for (const QByteArray& line : fileLines(path_).mid(1)) QVERIFY(!line.contains('{'));
        }
        auto db = openDb(path_);
        Store tasks = db->store("task");
        QCOMPARE(tasks.count(), size_t(2));
        // Member order is kept through the file, and Boost.JSON writes 2.5 as 2.5E0.
        QCOMPARE(json::serialize(*tasks.get(RecordKey(std::int64_t(2)))),
                 std::string("{\"z\":1,\"a\":\"读书 🍅\",\"m\":[1,2.5E0,null]}"));
        QCOMPARE(*db->mainStore().get(RecordKey("plimsol_parse_sdk_user")), json::value("{\"objectId\":\"u1\"}"));
        // The main store is named by the empty text.
        QCOMPARE(db->storeNames(), (std::vector<std::string>{"", "task"}));
    }

    void onePathIsOneDatabase() {
        auto a = openDb(path_);
        // The same file reached through ".." gives back the same object, so the path is compared
        // in its resolved form.
        auto b = Database::open((QFileInfo(path_).absolutePath() + "/../parse/parse_tarnvel.db").toStdString(),
                                {std::make_shared<XxteaCodec>(kPassword), 1});
        QCOMPARE(a.get(), b.get());
        try {
            // An instance already open does not skip the password check: another password is
            // refused.
            openDb(path_, QStringLiteral("other"));
            QFAIL("opened with another password");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::InvalidSignature);
        }
    }

    // clang-format off
    void failedOpeningLeavesTheFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // A valid record line, used after each meta line below.
        const QByteArray record = encrypted("{\"key\":1,\"store\":\"task\",\"value\":{}}") + "\n";
        QTest::newRow("other password") << metaLine(QStringLiteral("secret")) + "\n" + record
                                        << "Invalid codec signature";
        QTest::newRow("no codec") << QByteArray("{\"version\":1,\"tarnvel\":1}\n") + record << "Invalid codec signature";
        QTest::newRow("codec not a text") << QByteArray("{\"version\":1,\"tarnvel\":1,\"codec\":5}\n") + record
                                          << "Invalid codec signature";
        QTest::newRow("replaced signature")
            << QByteArray("{\"version\":1,\"tarnvel\":1,\"codec\":\"") + encrypted("{\"signature\":\"plain\"}") +
                   "\"}\n" + record
            << "Invalid codec signature";
        // An encrypted line where the plain meta line must be.
        QTest::newRow("encrypted first line") << record + record << "Invalid database format";
        QTest::newRow("object without version") << QByteArray("{\"tarnvel\":1}\n") + record
                                                << "Invalid database format";
        QTest::newRow("list") << QByteArray("[1,2]\n") << "Invalid database format";
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe", 4) << "Invalid database format";
        // The meta line must be the very first line; an empty line before it makes the file
        // unreadable.
        QTest::newRow("empty first line") << QByteArray("\n") + metaLine() + "\n" << "Invalid database format";
    }
    // clang-format on
    void failedOpeningLeavesTheFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        writeFile(path_, content);
        try {
            openDb(path_);
            QFAIL("opened");
        } catch (const DatabaseError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        // A refused opening neither rewrites the file nor leaves a temporary file behind.
        QCOMPARE(readFile(path_), content);
        QVERIFY(!QFile::exists(QFileInfo(path_).absolutePath() + "/~parse_tarnvel.db"));
    }

    // clang-format off
    void compactionRule_data() {
        QTest::addColumn<int>("obsolete");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("obsoleteBytes");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("compacts");
        // The rows pin the rule down: more than five obsolete lines, and either more than a fifth
        // of the lines or more than a fifth of the bytes obsolete. 6 of 30 is exactly a fifth and
        // does not compact; 6 of 29 does.
        QTest::newRow("5 of 6") << 5 << 6 << 50 << 60 << false;
        QTest::newRow("6 of 7") << 6 << 7 << 60 << 70 << true;
        QTest::newRow("exactly 20 %") << 6 << 30 << 60 << 300 << false;
        QTest::newRow("just above 20 %") << 6 << 29 << 60 << 290 << true;
        QTest::newRow("200 of 1000") << 200 << 1000 << 2000 << 10000 << false;
        QTest::newRow("201 of 1000") << 201 << 1000 << 2010 << 10000 << true;
        QTest::newRow("none") << 0 << 0 << 0 << 0 << false;
        QTest::newRow("few lines, most bytes") << 6 << 1000 << 600000 << 1000000 << true;
        QTest::newRow("few lines, exactly 20 % of bytes") << 6 << 1000 << 200000 << 1000000 << false;
        // Five obsolete lines never compact, even with nearly every byte obsolete.
        QTest::newRow("5 lines, all but one byte") << 5 << 1000 << 999999 << 1000000 << false;
    }
    // clang-format on
    void compactionRule() {
        QFETCH(int, obsolete);
        QFETCH(int, lines);
        QFETCH(int, obsoleteBytes);
        QFETCH(int, bytes);
        QFETCH(bool, compacts);
        // Stats is built in the order lines, obsolete, bytes, obsoleteBytes.
        QCOMPARE(Database::shouldCompact(Database::Stats{lines, obsolete, bytes, obsoleteBytes}), compacts);
    }

    // 20 records plus the meta line; rewriting one of them compacts at the
    // first commit where the obsolete lines pass both 5 and 20 %.
    void repeatedWritesCompactAtTheRule() {
        auto db = openDb(path_);
        Store tasks = db->store("task");
        db->transaction([&] {
            // One transaction: 20 records plus the meta line make 21 lines, and none is obsolete.
            for (int i = 0; i < 20; ++i) tasks.add(task("t"));
        });
        QCOMPARE(db->stats().lines, 21);
        for (int k = 1; k <= 7; ++k) {
            // Each put of key 3 appends a line and makes the previous line for key 3 obsolete.
            tasks.put(RecordKey(std::int64_t(3)), json::object{{"round", k}});
            const auto s = db->stats();
            if (k < 6) {
                QCOMPARE(s.lines, 21 + k);
                QCOMPARE(s.obsolete, k);
            } else if (k == 6) {
                // 6 of 27 lines: compacted to the meta line and 20 records.
                QCOMPARE(s.lines, 21);
                QCOMPARE(s.obsolete, 0);
                QCOMPARE(fileLines(path_).size(), 21);
            } else {
                // After the compaction, the seventh put adds one line: 22 lines, 1 obsolete, below
                // the rule.
                QCOMPARE(s.lines, 22);
                QCOMPARE(s.obsolete, 1);
            }
        }
        db.reset();
        // The last value, round 7, is what a new opening reads.
        QCOMPARE(*openDb(path_)->store("task").get(RecordKey(std::int64_t(3))),
                 json::value(json::object{{"round", 7}}));
    }

    // A large record saved again and again among many small ones (a long
    // note typed into) leaves few obsolete lines but most of the file's
    // bytes obsolete: the file is compacted by bytes, and the counters
    // follow the file as it is on disk, across a reopening too.
    void largeRecordRewritesCompactByBytes() {
        auto db = openDb(path_);
        Store notes = db->store("note");
        db->transaction([&] {
            // 100 small records, 101 lines counting the meta line.
            for (int i = 0; i < 100; ++i) notes.add(task("small"));
        });
        const std::string text(20000, 'x');
        for (int k = 0; k <= 6; ++k) notes.put(RecordKey(std::int64_t(500)), json::object{{"content", text}, {"k", k}});
        // The sixth rewrite made 6 obsolete lines of some 27 KB each.
        QCOMPARE(db->stats().lines, 102);
        QCOMPARE(db->stats().obsolete, 0);
        QCOMPARE(db->stats().bytes, QFileInfo(path_).size());
        // One more rewrite makes a single obsolete line, which is below the minimum of six, so the
        // file stays as it is.
        notes.put(RecordKey(std::int64_t(500)), json::object{{"content", text}, {"k", 7}});
        const auto before = db->stats();
        QCOMPARE(before.bytes, QFileInfo(path_).size());
        QCOMPARE(before.obsolete, 1);
        db.reset();
        // The counters an opening rebuilds from the file match those kept while writing.
        const auto reopened = openDb(path_)->stats();
        QCOMPARE(reopened.bytes, before.bytes);
        QCOMPARE(reopened.obsoleteBytes, before.obsoleteBytes);
        // The obsolete line holds the 20000-character text and more, so its bytes alone exceed
        // 20000.
        QVERIFY(reopened.obsoleteBytes > 20000);
    }

    void plainLineIsReadAndEncryptedAgain() {
        // The third line is a plain JSON record that is not encrypted.
        writeFile(path_, metaLine() + "\n" + encrypted("{\"key\":1,\"store\":\"task\",\"value\":{\"name\":\"a\"}}") +
                             "\n{\"key\":2,\"store\":\"task\",\"value\":{\"name\":\"plain\"}}\n");
        auto db = openDb(path_);
        QCOMPARE(*db->store("task").get(RecordKey(std::int64_t(2))), json::value(json::object{{"name", "plain"}}));
        const auto lines = fileLines(path_);
        QCOMPARE(lines.size(), 3);
        // Opening reads the plain record and writes it back encrypted, keeping the number of
        // lines.
        QVERIFY(!lines[2].contains("plain"));
    }

    // A line that cannot be decoded is dropped by the compaction after the
    // opening, but the file as it was is kept aside first (0600), once.
    // clang-format off
    void unreadableLinesAreDroppedAfterACopy_data() {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("garbage") << QByteArray("#!@ not a line");
        QTest::newRow("flipped byte") << [] {
            QByteArray line = encrypted("{\"key\":9,\"store\":\"task\",\"value\":{\"name\":\"lost\"}}");
            // Changing one Base64 character damages the ciphertext but keeps the line valid
            // Base64.
            line[5] = line[5] == 'A' ? 'B' : 'A';
            return line;
        }();
        // Encrypted under another password, so it does not decode under this one.
        QTest::newRow("other password") << encrypted("{\"key\":9,\"store\":\"task\",\"value\":{}}", "x");
        // Decodes correctly but is not an object, so it is not a record line.
        QTest::newRow("encrypted list") << encrypted("[1,2,3]");
        QTest::newRow("empty line") << QByteArray();
    }
    // clang-format on
    void unreadableLinesAreDroppedAfterACopy() {
        QFETCH(QByteArray, bad);
        const QByteArray one = encrypted("{\"key\":1,\"store\":\"task\",\"value\":{\"n\":1}}");
        const QByteArray two = encrypted("{\"key\":2,\"store\":\"task\",\"value\":{\"n\":2}}");
        // The bad line sits between two good ones, so dropping it must not shift or lose either
        // neighbour.
        const QByteArray original = metaLine() + "\n" + one + "\n" + bad + "\n" + two + "\n";
        writeFile(path_, original);
        std::shared_ptr<Database> db;
        const QByteArray log = captureStderr([&] { db = openDb(path_); });
        Store tasks = db->store("task");
        QCOMPARE(tasks.findKeys(), (std::vector<RecordKey>{std::int64_t(1), std::int64_t(2)}));
        // The compaction right after opening left only the meta line and the two readable records.
        QCOMPARE(fileLines(path_), (QList<QByteArray>{metaLine(), one, two}));
        const QStringList copies = damagedCopies();
        QCOMPARE(copies.size(), 1);
        // The warning names the copy, so a user can find it.
        QVERIFY2(log.contains(copies.first().toUtf8()), log.constData());
        QCOMPARE(readFile(folder() + "/" + copies.first()), original);
        // The copy may be read only by its owner, like the database file itself.
        QCOMPARE(fileMode(folder() + "/" + copies.first()), 0600u);
        // Nothing left to keep: later compactions make no more copies.
        tasks.add(task("c"));
        QVERIFY(db->compact());
        db.reset();
        openDb(path_);
        QCOMPARE(damagedCopies(), copies);
    }

    // When no copy can be made (a full disk), the unreadable line stays in
    // the file; the first compaction with room copies it, then drops it.
    void unreadableLineStaysWhileNoCopyCanBeMade() {
        const QByteArray one = encrypted("{\"key\":1,\"store\":\"task\",\"value\":{\"n\":1}}");
        const QByteArray original = metaLine() + "\n" + one + "\n#!@ damaged\n";
        writeFile(path_, original);
        std::shared_ptr<Database> db;
        // The size limit is one byte short of the original, so the copy cannot be written; opening
        // still succeeds, and its warnings are captured.
        captureStderr([&] { withFileSizeLimit(original.size() - 1, [&] { db = openDb(path_); }); });
        QCOMPARE(db->store("task").count(), size_t(1));
        // Without a copy, the line is not dropped: the file stays byte for byte as it was.
        QCOMPARE(readFile(path_), original);
        QVERIFY(damagedCopies().isEmpty());
        // With the limit gone, an explicit compaction first writes the copy, then drops the line.
        QVERIFY(db->compact());
        QCOMPARE(damagedCopies().size(), 1);
        QCOMPARE(readFile(folder() + "/" + damagedCopies().first()), original);
        QCOMPARE(fileLines(path_), (QList<QByteArray>{metaLine(), one}));
    }

    // Lines that decode but that this version does not understand (a later
    // version's) are no records, and every compaction writes them back byte
    // for byte; each opening warns once with their count.
    // clang-format off
    void unknownLinesAreKeptVerbatim_data() {
        QTest::addColumn<QByteArray>("unknown");
        QTest::newRow("no key") << encrypted("{\"store\":\"task\",\"value\":{\"name\":\"later\"}}");
        QTest::newRow("key of a wrong type") << encrypted("{\"key\":[1],\"store\":\"task\",\"value\":{}}");
        QTest::newRow("neither value nor deleted") << encrypted("{\"key\":7,\"store\":\"task\",\"patch\":{\"a\":1}}");
        QTest::newRow("store not a text") << encrypted("{\"key\":7,\"store\":3,\"value\":{}}");
        // A plain line without a key: kept as it is and not encrypted, unlike the plain record in
        // plainLineIsReadAndEncryptedAgain.
        QTest::newRow("plain, no key") << QByteArray("{\"index\":{\"task\":[1,2]}}");
    }
    // clang-format on
    void unknownLinesAreKeptVerbatim() {
        QFETCH(QByteArray, unknown);
        const QByteArray one = encrypted("{\"key\":1,\"store\":\"task\",\"value\":{\"n\":1}}");
        // A second unknown line: it decodes to an object with no key.
        const QByteArray second = encrypted("{\"later\":true}");
        // The record appears twice, so its first line is already obsolete on opening.
        writeFile(path_, metaLine() + "\n" + one + "\n" + unknown + "\n" + one + "\n" + second + "\n");
        for (int opening = 0; opening < 2; ++opening) {
            std::shared_ptr<Database> db;
            const QByteArray log = captureStderr([&] { db = openDb(path_); });
            QCOMPARE(log.count("not understood"), 1);
            // The one warning gives the count of lines not understood, here 2.
            QVERIFY2(log.contains("2 lines"), log.constData());
            QVERIFY(!log.contains("\u274C"));
            QCOMPARE(db->store("task").findKeys(), (std::vector<RecordKey>{std::int64_t(1)}));
            QCOMPARE(db->unknownLines().size(), size_t(2));
            // Unknown lines are kept, not treated as damage, so no copy is made.
            QVERIFY(damagedCopies().isEmpty());
            // Rewrites by the rule (obsolete lines) and on demand.
            Store tasks = db->store("task");
            // Eight rewrites can trigger the rule's compaction; compact() then rewrites the file
            // once more on demand.
            for (int k = 0; k < 8; ++k) tasks.put(RecordKey(std::int64_t(1)), json::object{{"n", k}});
            QVERIFY(db->compact());
            const QList<QByteArray> lines = fileLines(path_);
            // Meta line, the record, then the two unknown lines in their original order. The
            // second opening checks that a file already compacted stays this way.
            QCOMPARE(lines.size(), 4);
            QCOMPARE(lines.mid(2), (QList<QByteArray>{unknown, second}));
        }
    }

    // A compaction that failed is not tried at every commit but once the
    // file has grown by a fifth again; the commits themselves go on.
    void failedCompactionWaitsForTheFileToGrow() {
        auto db = openDb(path_);
        Store tasks = db->store("task");
        db->transaction([&] {
            for (int i = 0; i < 20; ++i) tasks.add(task("t"));
        });
        // A folder in the temporary file's place: every compaction fails.
        const QString blocker = folder() + "/~parse_tarnvel.db";
        // A non-empty folder at the temporary file's path, so the temporary file cannot be made.
        QVERIFY(QDir().mkpath(blocker + "/inside"));
        const QByteArray log = captureStderr([&] {
            for (int k = 1; k <= 20; ++k) tasks.put(RecordKey(std::int64_t(3)), json::object{{"round", k}});
        });
        // Tried at 27 lines (6 obsolete), then at 33 and 39, not at the 15
        // commits that passed the rule.
        QCOMPARE(log.count("compaction of"), 3);
        // 21 lines plus the 20 appends: none of the three tries compacted.
        QCOMPARE(db->stats().lines, 41);
        QVERIFY(QDir(blocker).removeRecursively());
        for (int k = 21; k <= 24; ++k) tasks.put(RecordKey(std::int64_t(3)), json::object{{"round", k}});
        // 45 lines are still short of the next try at 46, so nothing is compacted yet.
        QCOMPARE(db->stats().lines, 45);
        // At 39 + 39 / 5 = 46 lines, with room again, it compacts.
        tasks.put(RecordKey(std::int64_t(3)), json::object{{"round", 25}});
        QCOMPARE(db->stats().lines, 21);
        QCOMPARE(db->stats().obsolete, 0);
        db.reset();
        QCOMPARE(*openDb(path_)->store("task").get(RecordKey(std::int64_t(3))),
                 json::value(json::object{{"round", 25}}));
    }

    // What the work throws on any of the threads reaches the caller once
    // every range has run, instead of ending the program.
    // clang-format off
    void workThatThrowsReachesTheCaller_data() {
        QTest::addColumn<std::size_t>("failingRange");
        QTest::newRow("the caller's own range") << std::size_t(0);
        QTest::newRow("a worker's range") << std::size_t(3);
    }
    // clang-format on
    void workThatThrowsReachesTheCaller() {
        QFETCH(std::size_t, failingRange);
        // 400 items in ranges of 100 give four ranges, starting at 0, 100, 200 and 300; from / 100
        // numbers them 0 to 3.
        constexpr std::size_t kCount = 400, kPerRange = 100;
        std::vector<int> ran(kCount, 0);
        bool thrown = false;
        try {
            docdb::forEachRange(kCount, kPerRange, 4, [&](std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) ran[i] = 1;
                if (from / kPerRange == failingRange) throw std::runtime_error("range failed");
            });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Every item was marked, so the other ranges ran to their end despite the throw.
        QCOMPARE(std::count(ran.begin(), ran.end(), 1), std::ptrdiff_t(kCount));
    }

    // A long file is decoded on several threads, then applied in file order:
    // the records, counters, kept unknown lines, the damaged copy and the
    // rewritten file are those of one thread, with bad lines of every kind
    // spread through it and a torn last line.
    void manyLinesReadAlikeOnAnyNumberOfThreads() {
        const QByteArray bad[] = {QByteArray("#!@ not a line"),
                                  encrypted("{\"key\":9,\"store\":\"task\",\"value\":{}}", "x"),
                                  encrypted("[1,2,3]"), QByteArray()};
        const QByteArray unknown[] = {encrypted("{\"store\":\"task\",\"value\":{\"name\":\"later\"}}"),
                                      encrypted("{\"key\":7,\"store\":\"task\",\"patch\":{\"a\":1}}")};
        QByteArray bytes = metaLine() + "\n";
        // Each number picks one line by the first test that matches: 997 gives a bad line, 1201 an
        // unknown line, 1013 a plain record, 89 a deletion of key i - 50, 31 a main-store record
        // (no store field) with key i % 500; any other i gives a task record.
        for (int i = 1; i <= 30000; ++i) {
            const std::string n = std::to_string(i);
            if (i % 997 == 0)
                bytes += bad[(i / 997) % 4] + "\n";
            else if (i % 1201 == 0)
                bytes += unknown[(i / 1201) % 2] + "\n";
            else if (i % 1013 == 0)
                bytes += "{\"key\":" + QByteArray::fromStdString(n) + ",\"store\":\"task\",\"value\":{\"plain\":true}}\n";
            else if (i % 89 == 0)
                bytes += encrypted("{\"key\":" + std::to_string(i - 50) + ",\"store\":\"task\",\"deleted\":true}") + "\n";
            else if (i % 31 == 0)
                bytes += encrypted("{\"key\":" + std::to_string(i % 500) + ",\"value\":{\"again\":" + n + "}}") + "\n";
            else
                bytes += encrypted("{\"key\":" + n + ",\"store\":\"task\",\"value\":{\"n\":" + n + ",\"name\":\"event " +
                                   n + "\"}}") +
                         "\n";
        }
        // The first 40 characters of a record with no line feed: a torn last line.
        bytes += encrypted("{\"key\":1,\"store\":\"task\",\"value\":{\"torn\":1}}").left(40);
        struct Seen {
            std::map<std::string, std::vector<std::pair<RecordKey, json::value>>> stores;
            std::map<std::string, std::vector<std::pair<RecordKey, json::value>>> reopened;
            Database::Stats stats;
            size_t unknown = 0;
            QList<QByteArray> file;
            QList<QByteArray> damaged;
        };
        // Each run writes its own copy of the same bytes, opens it with the given thread count,
        // and collects what reading gave, what the rewritten file holds, and what a second opening
        // reads.
        const auto read = [&](unsigned threads, const QString& path) {
            writeFile(path, bytes);
            Seen seen;
            {
                std::shared_ptr<Database> db;
                captureStderr([&] { db = openDb(path, kPassword, threads); });
                seen.stats = db->stats();
                seen.unknown = db->unknownLines().size();
                for (const std::string& name : db->storeNames()) {
                    db->store(name).forEach(
                        [&](const RecordKey& k, const json::value& v) { seen.stores[name].emplace_back(k, v); });
                }
            }
            seen.file = fileLines(path);
            {
                // The rewritten file holds the same records.
                auto again = openDb(path, kPassword, threads);
                for (const std::string& name : again->storeNames()) {
                    again->store(name).forEach(
                        [&](const RecordKey& k, const json::value& v) { seen.reopened[name].emplace_back(k, v); });
                }
            }
            const QDir dir = QFileInfo(path).dir();
            for (const QString& copy : dir.entryList({"parse_tarnvel.db.damaged-*"}, QDir::Files))
                seen.damaged << readFile(dir.filePath(copy));
            return seen;
        };
        // The single-thread run is the reference the other thread counts must match.
        const Seen one = read(1, tmp_.filePath(QStringLiteral("one/parse_tarnvel.db")));
        QVERIFY(one.stores.at("task").size() > 20000);
        QVERIFY(one.stores.count(""));
        QVERIFY(one.reopened == one.stores);
        // The multiples of 1201 up to 30000 are 24, and none of them is also a multiple of 997.
        QCOMPARE(one.unknown, size_t(24));
        // The one damaged copy holds the whole file as it was, torn last line included.
        QCOMPARE(one.damaged, QList<QByteArray>{bytes});
        // Two, six and the default of 0 must all give exactly what one thread gives.
        for (unsigned threads : {2u, 6u, 0u}) {
            const Seen many = read(threads, tmp_.filePath(QStringLiteral("many%1/parse_tarnvel.db").arg(threads)));
            QVERIFY(one.stores == many.stores);
            QVERIFY(many.reopened == many.stores);
            QCOMPARE(many.stats.lines, one.stats.lines);
            QCOMPARE(many.stats.obsolete, one.stats.obsolete);
            QCOMPARE(many.unknown, one.unknown);
            QCOMPARE(many.file, one.file);
            QCOMPARE(many.damaged, one.damaged);
        }
    }

    void deletedRecordsStayDeleted() {
        {
            auto db = openDb(path_);
            Store tasks = db->store("task");
            tasks.add(task("a"));
            tasks.add(task("b"));
            // A key that is already gone is reported as not removed.
            QVERIFY(tasks.remove(RecordKey(std::int64_t(1))));
            QVERIFY(!tasks.remove(RecordKey(std::int64_t(1))));
            // Meta line, a, b and one deletion line; the failed remove wrote nothing.
            QCOMPARE(fileLines(path_).size(), 4);
        }
        auto db = openDb(path_);
        Store tasks = db->store("task");
        QVERIFY(!tasks.contains(RecordKey(std::int64_t(1))));
        QCOMPARE(tasks.count(), size_t(1));
        QVERIFY(db->compact());
        // Compaction drops both the deletion and the record it removed: meta line and b remain.
        QCOMPARE(fileLines(path_).size(), 2);
        db.reset();
        QCOMPARE(openDb(path_)->store("task").count(), size_t(1));
    }

    void keysAreReusedAfterTheHighestIsDeleted() {
        {
            auto db = openDb(path_);
            Store tasks = db->store("task");
            for (const char* n : {"a", "b", "c"}) tasks.add(task(n));
            tasks.remove(RecordKey(std::int64_t(3)));
            // After the highest key, 3, is removed, the next add hands out 3 again.
            QCOMPARE(tasks.add(task("c2")), 3);
            tasks.remove(RecordKey(std::int64_t(2)));
            // Key 2 is gone, but 3 is still the highest, so the next key is 4.
            QCOMPARE(tasks.add(task("d")), 4);
            db->mainStore().put(RecordKey("text"), json::value(1));
            // A text key does not count toward integer keys: the main store's first added key is
            // 1.
            QCOMPARE(db->mainStore().add(json::value(2)), 1);
        }
        auto db = openDb(path_);
        Store tasks = db->store("task");
        QCOMPARE(tasks.findKeys(), (std::vector<RecordKey>{std::int64_t(1), std::int64_t(3), std::int64_t(4)}));
        QCOMPARE(*tasks.get(RecordKey(std::int64_t(3))), task("c2"));
    }

    void leftoverTemporaryFileIsIgnoredWhileTheFileExists() {
        { openDb(path_)->store("task").add(task("kept")); }
        const QString tmpFile = QFileInfo(path_).absolutePath() + "/~parse_tarnvel.db";
        // A stale temporary file holding only a meta line, next to a good file.
        writeFile(tmpFile, metaLine() + "\n");
        auto db = openDb(path_);
        QCOMPARE(db->store("task").count(), size_t(1));
        QVERIFY(db->compact());
        // The compaction makes its own temporary file and moves it over the path, so the stale one
        // is gone.
        QVERIFY(!QFile::exists(tmpFile));
        QCOMPARE(db->store("task").count(), size_t(1));
    }

    void completeTemporaryFileIsAdoptedWhenTheFileIsMissing() {
        { openDb(path_)->store("task").add(task("only in the copy")); }
        const QString tmpFile = QFileInfo(path_).absolutePath() + "/~parse_tarnvel.db";
        // Only the temporary file is left, as a compaction that stopped just before its final
        // rename would leave it.
        QVERIFY(QFile::rename(path_, tmpFile));
        auto db = openDb(path_);
        QCOMPARE(*db->store("task").get(RecordKey(std::int64_t(1))), task("only in the copy"));
        QVERIFY(!QFile::exists(tmpFile));
    }

    void temporaryFileOfAnotherPasswordIsLeftAlone() {
        { openDb(path_)->store("task").add(task("secret")); }
        const QString tmpFile = QFileInfo(path_).absolutePath() + "/~parse_tarnvel.db";
        QVERIFY(QFile::rename(path_, tmpFile));
        const QByteArray before = readFile(tmpFile);
        try {
            openDb(path_, QStringLiteral("wrong"));
            QFAIL("opened");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::InvalidSignature);
        }
        // Under a wrong password the temporary file is not adopted: the path is not created and
        // the file is untouched.
        QVERIFY(!QFile::exists(path_));
        QCOMPARE(readFile(tmpFile), before);
    }

    void incompleteTemporaryFileIsKeptAside() {
        const QString tmpFile = QFileInfo(path_).absolutePath() + "/~parse_tarnvel.db";
        // A meta line and 9 characters of a record without a line feed: a temporary file that was
        // never finished.
        const QByteArray partial = metaLine() + "\n" + encrypted("{\"key\":1,\"store\":\"task\",\"value\":{}}").left(9);
        writeFile(tmpFile, partial);
        // Left by a program with a looser umask.
        QVERIFY(QFile::setPermissions(tmpFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther));
        auto db = openDb(path_);
        QCOMPARE(db->store("task").count(), size_t(0));
        // The unfinished file is moved aside instead of being adopted or deleted, and the opening
        // starts empty.
        const QStringList aside = QDir(QFileInfo(path_).absolutePath()).entryList({"~parse_tarnvel.db.incomplete-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(QFileInfo(path_).absolutePath() + "/" + aside.first()), partial);
        // The file set aside is made owner-only, whatever mode it had before.
        QCOMPARE(fileMode(QFileInfo(path_).absolutePath() + "/" + aside.first()), 0600u);
    }

    // clang-format off
    void tornLastLineNeverJoinsTheNextAppend_data() {
        QTest::addColumn<bool>("complete");
        QTest::newRow("cut inside the line") << false;
        QTest::newRow("only the line feed missing") << true;
    }
    // clang-format on
    void tornLastLineNeverJoinsTheNextAppend() {
        QFETCH(bool, complete);
        const QByteArray one = encrypted("{\"key\":1,\"store\":\"task\",\"value\":{\"n\":1}}");
        const QByteArray two = encrypted("{\"key\":2,\"store\":\"task\",\"value\":{\"n\":2}}");
        // Either the whole second line without its line feed, or only its first half.
        writeFile(path_, metaLine() + "\n" + one + "\n" + (complete ? two : two.left(two.size() / 2)));
        {
            auto db = openDb(path_);
            Store tasks = db->store("task");
            // A complete line without its line feed still counts; half a line does not.
            QCOMPARE(tasks.count(), size_t(complete ? 2 : 1));
            tasks.put(RecordKey(std::int64_t(3)), json::object{{"n", 3}});
            // The new append begins on a new line, so it is never glued to the torn bytes.
            QVERIFY(readFile(path_).endsWith('\n'));
        }
        auto db = openDb(path_);
        // Reopened: 1, 2 and 3 when the line was whole, otherwise 1 and 3.
        QCOMPARE(db->store("task").count(), size_t(complete ? 3 : 2));
        QVERIFY(db->store("task").contains(RecordKey(std::int64_t(3))));
        // The end of an append that never completed is no damage to keep.
        QVERIFY(damagedCopies().isEmpty());
    }

    // The file is read in large pieces whose lines are never copied: a line
    // cut by the end of a piece, one longer than a piece and a last line
    // without line feed all read as they would line by line.
    // clang-format off
    void largeLinesReadWhole_data() {
        QTest::addColumn<QList<int>>("megabytes");
        // Sizes in megabytes of the large lines; each follows three small records.
        QTest::newRow("lines across the pieces") << QList<int>{1, 3, 2, 3, 1, 2};
        // A 19 MB line longer than a read piece, so no single piece holds it whole.
        QTest::newRow("a line longer than a piece") << QList<int>{1, 19, 1};
    }
    // clang-format on
    void largeLinesReadWhole() {
        QFETCH(QList<int>, megabytes);
        QByteArray bytes = metaLine() + "\n";
        std::map<std::int64_t, std::string> texts;
        std::int64_t key = 0;
        for (int mb : megabytes) {
            for (int small = 0; small < 3; ++small) {
                ++key;
                texts[key] = "small " + std::to_string(key);
            }
            ++key;
            // The large text is one letter repeated, chosen by its key.
            texts[key] = std::string(std::size_t(mb) << 20, char('a' + key % 26));
        }
        for (const auto& [k, text] : texts) {
            const json::object row{{"key", k}, {"store", "task"}, {"value", json::object{{"text", text}}}};
            bytes += encrypted(json::serialize(row)) + '\n';
        }
        texts[999] = "last";
        // The last line has no line feed, yet it is a complete record.
        bytes += encrypted("{\"key\":999,\"store\":\"task\",\"value\":{\"text\":\"last\"}}");
        writeFile(path_, bytes);
        std::shared_ptr<Database> db;
        captureStderr([&] { db = openDb(path_); });
        std::map<std::int64_t, std::string> read;
        db->store("task").forEach([&](const RecordKey& k, const json::value& v) {
            read[std::get<std::int64_t>(k)] = std::string(v.at("text").get_string());
        });
        QVERIFY(read == texts);
        // One line per record plus the meta line, and bytes equal to the file's size, since the
        // last line has no line feed.
        QCOMPARE(db->stats().lines, std::int64_t(texts.size() + 1));
        QCOMPARE(db->stats().bytes, std::int64_t(bytes.size()));
        QVERIFY(db->unknownLines().empty());
        QVERIFY(damagedCopies().isEmpty());
    }

    // Readers that keep something derived learn what changed: every write,
    // a removal and an undone transaction; a reader too far behind is told
    // to read everything.
    void storesListTheirChanges() {
        auto db = openDb(path_);
        auto s = db->store("task");
        // A new store starts at revision 0.
        QCOMPARE(s.revision(), std::uint64_t(0));
        const auto start = s.revision();
        s.put(RecordKey(std::int64_t(1)), json::object{{"n", 1}});
        s.put(RecordKey(std::int64_t(2)), json::object{{"n", 2}});
        const auto afterTwo = s.revision();
        QVERIFY(afterTwo > start);
        s.remove(RecordKey(std::int64_t(1)));
        s.remove(RecordKey(std::int64_t(7)));  // nothing to remove: no change
        db->store("other").put(RecordKey(std::int64_t(1)), json::object{});
        // Since afterTwo, only the removal of key 1 counts: the removal of a missing key and the
        // write to another store are not listed.
        QCOMPARE(*s.changedSince(afterTwo), (std::vector<RecordKey>{RecordKey(std::int64_t(1))}));
        // Since the start: two puts and one removal.
        QCOMPARE(s.changedSince(start)->size(), size_t(3));
        const auto beforeUndo = s.revision();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->transaction([&] {
            s.put(RecordKey(std::int64_t(3)), json::object{});
            throw std::runtime_error("no");
        }));
        QVERIFY(!s.contains(RecordKey(std::int64_t(3))));
        // An undone transaction still moves the revision forward and lists key 3, so readers drop
        // anything derived from the write.
        QVERIFY(s.revision() > beforeUndo);
        const auto keys = *s.changedSince(beforeUndo);
        QVERIFY(!keys.empty());
        QVERIFY(
            std::all_of(keys.begin(), keys.end(), [](const RecordKey& k) { return k == RecordKey(std::int64_t(3)); }));
        const auto longAgo = s.revision();
        db->transaction([&] {
            for (int i = 0; i < 10000; ++i) s.put(RecordKey(std::int64_t(2)), json::object{{"n", i}});
        });
        // After 10000 changes the list cannot answer for longAgo, and no list is returned: the
        // reader must read everything.
        QVERIFY(!s.changedSince(longAgo));
        // Since the current revision, nothing has changed: a list that is present and empty.
        QVERIFY(s.changedSince(s.revision())->empty());
    }

    void transactionIsOneAppendOrNothing() {
        auto db = openDb(path_);
        Store tasks = db->store("task");
        Store notes = db->store("note");
        tasks.add(task("a"));
        tasks.add(task("b"));
        const QByteArray before = readFile(path_);
        db->transaction([&] {
            tasks.put(RecordKey(std::int64_t(1)), task("a2"));
            tasks.remove(RecordKey(std::int64_t(2)));
            notes.add(json::object{{"n", 1}});
            // A nested transaction joins the outer one and adds its line to the same append.
            db->transaction([&] { notes.add(json::object{{"n", 2}}); });
            // Reads inside see the writes.
            QVERIFY(!tasks.contains(RecordKey(std::int64_t(2))));
            QCOMPARE(notes.count(), size_t(2));
        });
        // 3 lines before (meta, a, b) plus 4: the put, the removal and two notes.
        QCOMPARE(fileLines(path_).size(), 3 + 4);
        // The commit only appends; the bytes before it are untouched.
        QVERIFY(readFile(path_).startsWith(before));

        const QByteArray committed = readFile(path_);
        try {
            db->transaction([&] {
                tasks.put(RecordKey(std::int64_t(1)), task("never"));
                tasks.add(task("never"));
                notes.clear();
                throw std::runtime_error("stop");
            });
            QFAIL("no exception");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(readFile(path_), committed);
        QCOMPARE(*tasks.get(RecordKey(std::int64_t(1))), task("a2"));
        QCOMPARE(tasks.count(), size_t(1));
        QCOMPARE(notes.count(), size_t(2));
    }

    // A full disk: the append fails, nothing of it stays in the file or in
    // memory, and the database goes on working afterwards.
    void failedAppendChangesNothing() {
        auto db = openDb(path_);
        Store tasks = db->store("task");
        tasks.add(task("a"));
        const QByteArray before = readFile(path_);
        const auto stats = db->stats();
        // Without ignoring SIGXFSZ, writing past the limit would kill the process instead of
        // failing the write.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        // Room for only 40 more bytes, less than the two lines the transaction appends.
        tight.rlim_cur = static_cast<rlim_t>(before.size() + 40);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        bool failed = false;
        try {
            db->transaction([&] {
                tasks.put(RecordKey(std::int64_t(1)), task("a but much longer than forty bytes of room"));
                tasks.add(task("b"));
            });
        } catch (const DatabaseError& e) {
            failed = e.kind() == DatabaseError::Kind::Io;
        }
        // The old limit is restored before any check, so that a failing QVERIFY cannot leave the
        // limit in place.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(failed);
        QCOMPARE(readFile(path_), before);
        QCOMPARE(*tasks.get(RecordKey(std::int64_t(1))), task("a"));
        QCOMPARE(tasks.count(), size_t(1));
        // The failed append changed neither the file nor the counters.
        QCOMPARE(db->stats().lines, stats.lines);
        tasks.add(task("c"));
        db.reset();
        // a and c: the database went on working after the failure.
        QCOMPARE(openDb(path_)->store("task").count(), size_t(2));
    }

    // Two programs on one file: whoever opens it second is refused with the
    // file's name, writes nothing, and the first keeps every commit; the
    // lock holds through a compaction, which puts a new file at the path.
    void secondProgramIsRefused() {
        const QString path = path_;
        auto runChild = [&](QProcess& child, const QStringList& extra) {
            child.start(QStringLiteral(DOCDB_OPEN_CHILD), QStringList{path} + extra);
            QVERIFY(child.waitForStarted());
        };
        auto expectRefused = [&] {
            const QByteArray before = readFile(path);
            QProcess child;
            runChild(child, {});
            QVERIFY(child.waitForFinished(10000));
            const QString out = QString::fromUtf8(child.readAllStandardOutput());
            // The child exits with 3 when refused and prints "refused", the kind of the error and
            // the message holding the file's absolute path.
            QCOMPARE(child.exitCode(), 3);
            QVERIFY2(out.startsWith(QStringLiteral("refused %1 ").arg(int(DatabaseError::Kind::Locked))),
                     qPrintable(out));
            QVERIFY2(out.contains(QFileInfo(path).absoluteFilePath()), qPrintable(out));
            QCOMPARE(readFile(path), before);
        };

        {
            auto db = openDb(path);
            Store tasks = db->store("task");
            db->transaction([&] {
                for (int i = 0; i < 20; ++i) tasks.add(task("t"));
            });
            expectRefused();
            // Six rewrites compact the file (as in repeatedWritesCompactAtTheRule), so a new file
            // takes the path while the lock must still hold.
            for (int k = 1; k <= 6; ++k) tasks.put(RecordKey(std::int64_t(3)), json::object{{"round", k}});
            QCOMPARE(db->stats().obsolete, 0);  // compacted: a new file now has the name
            expectRefused();
            tasks.add(task("after"));
        }

        // The other way round: while the other program holds it, opening
        // here fails with the file's name; after it quits, its record is there.
        QProcess holder;
        runChild(holder, {QStringLiteral("hold")});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("opened"));
        try {
            openDb(path);
            QFAIL("opened a file another program holds");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Locked);
            QVERIFY2(QString::fromStdString(e.what()).contains(QFileInfo(path).absoluteFilePath()), e.what());
        }
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        auto db = openDb(path);
        // 20 records, "after", and the child's own record, which took key 22 and is marked "by":
        // "child".
        QCOMPARE(db->store("task").count(), size_t(22));
        QCOMPARE(db->store("task").get(RecordKey(std::int64_t(22)))->as_object().at("by"), json::value("child"));
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "database_test.moc"
