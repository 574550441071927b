/*
 * Checks how a document store picks, orders and pages its records, and how its writes and its
 * exact-match index respond to every kind of change. `initTestCase` fills the shared "task" store
 * once, and most slots query it read-only through `Finder` values made of a filter, sort orders,
 * an offset and a limit. `writesByFinder` and `keysWhereFollowsEveryChange` open their own
 * database files, so their writes never change the records the other slots expect. Sorting is
 * checked twice: through the store, and against a `std::stable_sort` built on
 * `JsonCompare::compare`.
 */
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "docdb/database.h"
#include "docdb/json_compare.h"
#include "docdb/sort_by_fields.h"

using namespace docdb;
namespace json = boost::json;

namespace {

// Unwraps each key as a whole number; `std::get` throws if any key holds another alternative, so
// every key in these tests must be a number.
std::vector<std::int64_t> intKeys(const std::vector<RecordKey>& keys) {
    std::vector<std::int64_t> out;
    for (const auto& k : keys) out.push_back(std::get<std::int64_t>(k));
    return out;
}

}  // namespace

class FinderTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    // One database shared by every slot; the later slots read the five records that `initTestCase`
    // wrote into it.
    std::shared_ptr<Database> db_;

private slots:
    void initTestCase() {
        // Without a codec: plain lines, same behaviour.
        db_ = Database::open(tmp_.filePath("finder.db").toStdString(), {});
        // The expected key lists assume that `add` numbers these rows 1 to 5 in array order, so
        // reordering the rows changes every expectation below.
        Store s = db_->store("task");
        const char* rows[] = {
            "{\"objectId\":\"local_1\",\"level\":1,\"sortIndex\":2,\"completedDates\":[\"2026-01-02\"],\"name\":\"a("
            "b\"}",
            "{\"objectId\":\"00003\",\"level\":0,\"sortIndex\":1,\"completedDates\":[],\"name\":\"plain\"}",
            "{\"objectId\":\"xyz\",\"level\":1,\"sortIndex\":2.0,\"completedDates\":[\"2026-01-01\",\"2026-01-05\"]}",
            "{\"level\":3,\"sortIndex\":-1,\"completedDates\":[\"2026-01-01\"],\"name\":\"no id\"}",
            "{\"objectId\":\"local_2\",\"level\":1,\"completedDates\":[\"2026-01-01\"],\"name\":\"工作\"}",
        };
        // All five adds go in one transaction, so the store is either complete or empty.
        db_->transaction([&] {
            for (const char* r : rows) s.add(json::parse(r));
        });
    }

    // clang-format off
    void filters_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<std::vector<std::int64_t>>("keys");
        QTest::newRow("equals text") << 0 << std::vector<std::int64_t>{3};
        // Key 1 holds `sortIndex` 2 and key 3 holds 2.0, so the match only works if numbers
        // compare by value and not by kind.
        QTest::newRow("equals number, int against double") << 1 << std::vector<std::int64_t>{1, 3};
        QTest::newRow("custom contains") << 2 << std::vector<std::int64_t>{1, 5};
        QTest::newRow("and") << 3 << std::vector<std::int64_t>{5};
        // Key 5 has no `sortIndex` and still counts as not equal to 2, alongside keys 2 and 4.
        QTest::newRow("not equals takes records without the field") << 4 << std::vector<std::int64_t>{2, 4, 5};
        QTest::newRow("or") << 5 << std::vector<std::int64_t>{2, 4};
        // A default `Filter` matches every record.
        QTest::newRow("empty takes all") << 6 << std::vector<std::int64_t>{1, 2, 3, 4, 5};
    }
    // clang-format on
    void filters() {
        QFETCH(int, which);
        QFETCH(std::vector<std::int64_t>, keys);
        // Matches any record whose `objectId` is text containing "local_": keys 1 and 5. Records
        // without the field, or with a non-text field, are rejected.
        const Filter hasLocal = Filter::custom([](const json::value& v) {
            const auto* id = Filter::field(v, "objectId");
            return id && id->is_string() && std::string_view(id->get_string()).find("local_") != std::string_view::npos;
        });
        const Filter filters[] = {
            Filter::equals("objectId", "xyz"),
            Filter::equals("sortIndex", 2),
            hasLocal,
            hasLocal && Filter::equals("name", "工作"),
            Filter::notEquals("sortIndex", 2),
            Filter::equals("level", 0) || Filter::equals("level", 3),
            Filter(),
        };
        Store s = db_->store("task");
        // Offset 0 with limit 0 returns every match in key order, with no sort orders.
        QCOMPARE(intKeys(s.findKeys(Finder{filters[which], {}, 0, 0})), keys);
        // `count` with the same filter must agree with the number of keys found.
        QCOMPARE(s.count(filters[which]), keys.size());
    }

    // clang-format off
    void sortOrders_data() {
        QTest::addColumn<std::vector<SortOrder>>("orders");
        QTest::addColumn<std::vector<std::int64_t>>("keys");
        // Key 2's empty list comes first. Keys 4 and 5 hold equal one-element lists, so they tie
        // and stay in key order. Key 3's list starts with that same element and is longer, so it
        // follows them. Key 1's single element is greater than that shared first element, so it
        // comes last.
        QTest::newRow("lists element by element, then length") << std::vector<SortOrder>{{"completedDates", true}}
                                                               << std::vector<std::int64_t>{2, 4, 5, 3, 1};
        // Key 5 has no `sortIndex` and sorts first, then -1, then 1. Key 1 (2) and key 3 (2.0)
        // compare equal, so key order decides between them.
        QTest::newRow("missing first, ties in key order")
            << std::vector<SortOrder>{{"sortIndex", true}} << std::vector<std::int64_t>{5, 4, 2, 1, 3};
        // Level 3 is key 4. Level 1 holds keys 1, 5 and 3, ordered by `objectId` "local_1" <
        // "local_2" < "xyz". Level 0 is key 2.
        QTest::newRow("descending, then a second field")
            << std::vector<SortOrder>{{"level", false}, {"objectId", true}} << std::vector<std::int64_t>{4, 1, 5, 3, 2};
    }
    // clang-format on
    void sortOrders() {
        QFETCH(std::vector<SortOrder>, orders);
        QFETCH(std::vector<std::int64_t>, keys);
        QCOMPARE(intKeys(db_->store("task").findKeys(Finder{Filter(), orders, 0, 0})), keys);
    }

    // Fields held as whole numbers by every record are compared as numbers
    // directly; the order must be the JSON order all the same, and stay so
    // when one record holds the field in another kind or not at all.
    // clang-format off
    void sortsWholeNumbersInTheJsonOrder_data() {
        QTest::addColumn<QString>("values");  // one JSON array: the field of each record, "-" for none
        QTest::newRow("whole numbers with ties") << "[3, -2, 3, 0, -2, 9223372036854775807, -9223372036854775808]";
        QTest::newRow("one double") << "[3, 2.5, 2, 3.0, 1]";
        QTest::newRow("one beyond the signed range") << "[3, 18446744073709551615, -1, 2]";
        QTest::newRow("one absent, one null") << "[3, \"-\", 1, null, 3]";
        QTest::newRow("one text") << "[3, \"b\", 1, \"a\", 2]";
    }
    // clang-format on
    void sortsWholeNumbersInTheJsonOrder() {
        QFETCH(QString, values);
        // Each element of the array becomes field `f` of one record. The text "-" means the record
        // has no `f`.
        const json::array fields = json::parse(values.toStdString()).as_array();
        std::vector<json::value> records;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // `i` keeps the records distinct, and `tie` alternates 0 and 1 so it can serve as a
            // primary or secondary order.
            json::object o{{"i", std::int64_t(i)}, {"tie", std::int64_t(i % 2)}};
            if (fields[i] != json::value("-")) o["f"] = fields[i];
            records.emplace_back(std::move(o));
        }
        for (const bool ascending : {true, false}) {
            for (const std::vector<SortOrder>& orders : {std::vector<SortOrder>{{"f", ascending}},
                                                         std::vector<SortOrder>{{"tie", true}, {"f", ascending}},
                                                         std::vector<SortOrder>{{"f", ascending}, {"tie", false}}}) {
                std::vector<const json::value*> expected;
                for (const auto& r : records) expected.push_back(&r);
                // The reference order: a stable sort that compares field by field and falls back
                // to input order when every field ties.
                std::stable_sort(expected.begin(), expected.end(), [&](const json::value* a, const json::value* b) {
                    for (const auto& o : orders) {
                        const int c = JsonCompare::compare(Filter::field(*a, o.field), Filter::field(*b, o.field));
                        if (c != 0) return o.ascending ? c < 0 : c > 0;
                    }
                    return false;
                });
                std::vector<const json::value*> sorted;
                for (const auto& r : records) sorted.push_back(&r);
                // The vectors hold pointers, so `QCOMPARE` checks identity. `sortByFields` must
                // therefore break ties by input order exactly as `stable_sort` does, not just
                // produce equal values.
                sortByFields(sorted, orders, [](const json::value* v) -> const json::value& { return *v; });
                QCOMPARE(sorted, expected);
            }
        }
    }

    void offsetAndLimit() {
        Store s = db_->store("task");
        // Offset 1, limit 2 over keys 1 to 5 skips key 1 and takes keys 2 and 3.
        QCOMPARE(intKeys(s.findKeys(Finder{Filter(), {}, 1, 2})), (std::vector<std::int64_t>{2, 3}));
        // Descending by `sortIndex` gives 1, 3 (2 and 2.0 tie, key order), then 2, 4, and key 5
        // last because a missing field sorts first when ascending. Skipping three leaves keys 4
        // and 5, which the limit of 10 does not cut.
        QCOMPARE(intKeys(s.findKeys(Finder{Filter(), {{"sortIndex", false}}, 3, 10})),
                 (std::vector<std::int64_t>{4, 5}));
        // An offset past the five records yields nothing rather than failing.
        QVERIFY(s.findKeys(Finder{Filter(), {}, 9, 0}).empty());
        // The level-1 records are keys 1, 3 and 5. By `completedDates` ascending they order 5, 3,
        // 1, so key 5 is first.
        const auto first = s.findFirst(Finder{Filter::equals("level", 1), {{"completedDates", true}}, 0, 0});
        QVERIFY(first);
        QCOMPARE(std::get<std::int64_t>(first->key), 5);
        QCOMPARE(first->value.at("name"), json::value("工作"));
    }

    void writesByFinder() {
        auto db = Database::open(tmp_.filePath("writes.db").toStdString(), {});
        Store s = db->store("note");
        // Keys 1 to 6 hold `n` 0 to 5, so the odd records are keys 2, 4 and 6.
        for (int i = 0; i < 6; ++i) s.add(json::object{{"n", i}, {"odd", i % 2 == 1}});
        const auto before = db->stats().lines;
        // `update` merges the given fields into each matching record and returns how many records
        // it changed.
        QCOMPARE(s.update(Finder{Filter::equals("odd", true), {}, 0, 0}, json::object{{"seen", true}, {"n", -1}}),
                 size_t(3));
        // One commit: three lines appended together.
        QCOMPARE(db->stats().lines, before + 3);
        // Merged in place: "n" keeps its position.
        QCOMPARE(json::serialize(*s.get(RecordKey(std::int64_t(2)))),
                 std::string("{\"n\":-1,\"odd\":true,\"seen\":true}"));
        // After the update every odd record holds `n` -1, so this removes the same three records.
        QCOMPARE(s.remove(Finder{Filter::equals("n", -1), {}, 0, 0}), size_t(3));
        QCOMPARE(s.count(), size_t(3));
        // Key 2 was just removed, so `update` by key reports false instead of creating the record.
        QVERIFY(!s.update(RecordKey(std::int64_t(2)), json::object{{"x", 1}}));
        // `clear` returns the number of records it dropped: the three even ones left.
        QCOMPARE(s.clear(), size_t(3));
        QCOMPARE(s.count(), size_t(0));
    }

    // The index behind keysWhere answers what the walk with Filter::equals
    // answers, through every kind of change: adds, rewrites that change or
    // drop the field, removals, a rolled-back transaction, a reopening.
    void keysWhereFollowsEveryChange() {
        const std::string path = tmp_.filePath("index.db").toStdString();
        auto db = Database::open(path, {});
        // The store is held in an optional so it can be destroyed before the database is reset,
        // and rebuilt after the reopening. `s` refers into it and must not be used after
        // `store.reset()`.
        std::optional<Store> store(db->store("task"));
        Store& s = *store;
        // For each id, compares the index lookup with a full walk using `Filter::equals`. "gone"
        // only appears after the rewrites.
        const auto check = [&](const char* step) {
            for (const char* id : {"a", "b", "c", "gone"}) {
                const auto walked = s.findKeys(Finder{Filter::equals("objectId", id), {}, 0, 0});
                if (s.keysWhere("objectId", id) != walked)
                    QFAIL(qPrintable(QStringLiteral("%1: keys of %2 differ").arg(step, id)));
            }
        };
        // Keys 1 to 4 get "a", "b", "a", "c". Key 5 gets a number and key 6 is not an object, so
        // neither may enter the text index.
        for (const char* id : {"a", "b", "a", "c"}) s.add(json::object{{"objectId", id}});
        s.add(json::object{{"objectId", 7}});  // a number is no text
        s.add(json::value("not an object"));
        QCOMPARE(intKeys(s.keysWhere("objectId", "a")), (std::vector<std::int64_t>{1, 3}));
        check("added");
        // Key 1 moves from "a" to "b", and key 4 loses the field altogether. `update` on key 2
        // merges "gone" over its "b".
        s.put(RecordKey(std::int64_t(1)), json::object{{"objectId", "b"}});
        s.put(RecordKey(std::int64_t(4)), json::object{{"name", "no id now"}});
        s.update(RecordKey(std::int64_t(2)), json::object{{"objectId", "gone"}});
        check("rewritten");
        // Key 2 left "b" through the update, so only key 1 still holds it.
        QCOMPARE(intKeys(s.keysWhere("objectId", "b")), (std::vector<std::int64_t>{1}));
        s.remove(RecordKey(std::int64_t(3)));
        check("removed");
        // Inside the transaction the index must already reflect the put, the removal and the add
        // (key 7). The exception then rolls all three back.
        try {
            db->transaction([&] {
                s.put(RecordKey(std::int64_t(1)), json::object{{"objectId", "c"}});
                s.remove(RecordKey(std::int64_t(2)));
                s.add(json::object{{"objectId", "a"}});
                check("inside the transaction");
                throw std::runtime_error("undone");
            });
        } catch (const std::runtime_error&) {
        }
        check("rolled back");
        // After the rollback key 1 is "b" again. "a" has no keys: key 3 was removed before the
        // transaction, and key 7's add was undone.
        QCOMPARE(intKeys(s.keysWhere("objectId", "b")), (std::vector<std::int64_t>{1}));
        QVERIFY(s.keysWhere("objectId", "a").empty());
        // A store that was never written answers empty instead of failing.
        QVERIFY(db->store("never written").keysWhere("objectId", "a").empty());
        store.reset();
        db.reset();
        // After reopening, the index is rebuilt from the file and must still agree with the walk.
        // Key 2 still holds "gone" because its removal was rolled back.
        db = Database::open(path, {});
        store.emplace(db->store("task"));
        Store& again = *store;
        for (const char* id : {"a", "b", "c", "gone"})
            QCOMPARE(again.keysWhere("objectId", id), again.findKeys(Finder{Filter::equals("objectId", id), {}, 0, 0}));
        QCOMPARE(intKeys(again.keysWhere("objectId", "gone")), (std::vector<std::int64_t>{2}));
    }
};

QTEST_GUILESS_MAIN(FinderTest)
#include "finder_test.moc"
