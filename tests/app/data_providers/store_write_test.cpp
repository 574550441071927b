/*
 * Tests writeTransaction, which runs a body against a docdb database in one transaction and
 * answers with a StoreWrite result. init reopens a fresh w.db in a temporary folder and seeds the
 * "task" store with one record titled "kept" at key 1. Each test runs a body that changes that
 * store, then checks the result's failure kind and reason together with what the store holds
 * afterwards. withFileSizeLimit fakes a full disk so the commit itself is refused.
 */
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "data/providers/store_write.h"
#include "docdb/store.h"
#include "support/file_faults.h"

namespace json = boost::json;
using docdb::RecordKey;

class StoreWriteTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Held as a shared pointer so cleanup can close the database before the next init removes its
    // file.
    std::shared_ptr<docdb::Database> db_;

    docdb::Store events() { return db_->store("task"); }
    // Reads record 1, or a null value if it is gone.
    json::value stored() { return events().get(RecordKey(std::int64_t(1))).value_or(json::value()); }

private slots:
    void init() {
        // Removing the previous file leaves the seeded record as the only one, at key 1.
        QFile::remove(dir_.filePath("w.db"));
        db_ = docdb::Database::open(dir_.filePath("w.db").toStdString(), {});
        events().add(json::object{{"title", "kept"}});
    }
    void cleanup() { db_.reset(); }

    // Whatever ends the body early, nothing it wrote stays, and the caller is
    // told which failure it was; a body that ends well keeps every write.
    void failuresUndoTheWholeBody_data() {
        // ending 0 returns done, 1 returns missing with a reason and 2 throws; failure is the
        // expected StoreWrite::Failure, carried as an int.
        QTest::addColumn<int>("ending");
        QTest::addColumn<int>("failure");
        QTest::newRow("done") << 0 << int(StoreWrite::Failure::None);
        QTest::newRow("missing record") << 1 << int(StoreWrite::Failure::Missing);
        QTest::newRow("exception") << 2 << int(StoreWrite::Failure::Refused);
    }
    void failuresUndoTheWholeBody() {
        QFETCH(int, ending);
        QFETCH(int, failure);
        docdb::Store store = events();
        const StoreWrite result = writeTransaction(*db_, QStringLiteral("test write"), [&]() -> StoreWrite {
            // The body both updates record 1 and adds a record, so a rollback must undo an update
            // and an insert together.
            store.put(RecordKey(std::int64_t(1)), json::object{{"title", "changed"}});
            store.add(json::object{{"title", "second"}});
            if (ending == 1) return StoreWrite::missing(QStringLiteral("no such event"));
            // writeTransaction catches the exception and answers Refused, with the exception's
            // message as the reason.
            if (ending == 2) throw std::runtime_error("broken record");
            return StoreWrite::done();
        });
        QCOMPARE(int(result.failure()), failure);
        QCOMPARE(result.ok(), ending == 0);
        // Two records after success (the seed plus the added one), one after either failure.
        QCOMPARE(store.count(), std::size_t(ending == 0 ? 2 : 1));
        QCOMPARE(stored().as_object().at("title").as_string(), ending == 0 ? "changed" : "kept");
        if (ending == 1) QCOMPARE(result.reason(), QStringLiteral("no such event"));
        if (ending == 2) QCOMPARE(result.reason(), QStringLiteral("broken record"));
    }

    // A full disk refuses the commit: the write is answered as refused, the
    // records stay as they were, and the next write after space is freed
    // goes through.
    void fullDiskIsRefused() {
        docdb::Store store = events();
        const qint64 size = QFileInfo(dir_.filePath("w.db")).size();
        StoreWrite result;
        // The limit is the current size plus 8 bytes, too little room for the longer title, so the
        // commit is refused.
        withFileSizeLimit(size + 8, [&] {
            // This body returns nothing; writeTransaction accepts a void body as well as one that
            // returns a StoreWrite.
            result = writeTransaction(*db_, QStringLiteral("test write"), [&] {
                store.put(RecordKey(std::int64_t(1)), json::object{{"title", "a title longer than the room left"}});
            });
        });
        QCOMPARE(result.failure(), StoreWrite::Failure::Refused);
        QVERIFY(!result.reason().isEmpty());
        QCOMPARE(stored().as_object().at("title").as_string(), "kept");
        // Without the limit the same kind of write succeeds, so the refused commit left the
        // database usable.
        QVERIFY(writeTransaction(*db_, QStringLiteral("test write"),
                                 [&] { store.put(RecordKey(std::int64_t(1)), json::object{{"title", "later"}}); })
                    .ok());
        QCOMPARE(stored().as_object().at("title").as_string(), "later");
    }
};

QTEST_GUILESS_MAIN(StoreWriteTest)
#include "store_write_test.moc"
