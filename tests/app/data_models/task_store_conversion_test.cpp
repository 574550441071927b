/*
 * Tests TaskStoreConversion, which writes a Task (class Task) as a flat record with fixed keys via
 * convertParseObjectToTarnvel and reads it back via convertTarnvelToParseObject. init pins the
 * clock and clears CurrentUser before each test, so defaults taken from now and the ACL taken from
 * the signed-in user are reproducible; cleanup undoes both. fullTask builds a task with every
 * stored field set. Tests write it, alter one key of the record, read it and write it again to see
 * what that key reads as. Further tests cover server times used as fallbacks, picture names taken
 * from URLs, fresh local ids, logging of malformed values and what the writer does with other
 * classes.
 */
#include <QTest>

#include "core/translations/translation_service.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "jsonutil/json_util.h"
#include "support/capture_stderr.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// The fixed now also gives the expected defaults: a missing startTime reads as kNowMs and a
// missing endTime as kNowMs + kHour.
const QDateTime kNow(QDate(2026, 3, 28), QTime(14, 25, 31, 250));
const qint64 kNowMs = kNow.toMSecsSinceEpoch();
constexpr qint64 kHour = 3600 * 1000;

using testsupport::js;

// Returns the keys in the object's own order as a QStringList, so QCOMPARE can show both lists on
// a mismatch.
QStringList keysOf(const json::object& o) {
    QStringList out;
    for (const auto& kv : o) out << QString::fromUtf8(kv.key().data(), static_cast<qsizetype>(kv.key().size()));
    return out;
}

// Every field is set to a non-default value, so a field dropped by either direction shows up as a
// difference. The non-ASCII tag also checks UTF-8 handling.
Task fullTask() {
    TaskInit opts;
    opts.objectId = "local_4a1d2c3e-0000-1000-8000-000000000001";
    opts.name = "Plan the week";
    opts.note = "with coffee";
    opts.picture = parse::ParseFile{"pic_1.png", "http://127.0.0.1:1337/parse/files/morvik/pic_1.png"};
    opts.createdTime = kNow.addDays(-3);
    opts.updatedTime = kNow.addDays(-2);
    opts.actionDate = kNow.addDays(-1);
    opts.reminder = TaskReminder::BEFORE_MIN15;
    opts.completedDates = QStringList{"2026-03-27"};
    opts.sortIndex = 4;
    opts.startTime = QDateTime(QDate(2026, 3, 29), QTime(9, 0));
    opts.endTime = QDateTime(QDate(2026, 3, 29), QTime(11, 30));
    opts.isAllDay = false;
    opts.repeatRule = "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1";
    opts.tags = QStringList{"work", "家"};
    opts.tomatoes = json::array{json::object{{"objectId", "t1"}}};
    opts.test = true;
    opts.deleted = false;
    opts.pinned = true;
    return Task::init(TaskLevel::UGT_NO_IMP, opts);
}

// The exact order the writer emits keys in, including the server times createdAt and updatedAt.
const QStringList kRecordKeys{"objectId",    "createdAt",  "updatedAt",  "name",     "picture",        "note",
                              "createdTime", "updateTime", "actionDate", "reminder", "completedDates", "sortIndex",
                              "level",       "startTime",  "endTime",    "isAllDay", "repeatRule",     "tags",
                              "tomatoes",    "test",       "deleted",    "pinned"};

}  // namespace

class TaskStoreConversionTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        timebase::Clock::setInstance(std::make_shared<timebase::ManualClock>(kNow));
        CurrentUser::clear();
    }
    void cleanup() {
        timebase::Clock::setInstance(nullptr);
        CurrentUser::clear();
    }

    void writesEveryKeyInOrder() {
        const Task t = fullTask();
        const json::object r = TaskStoreConversion::convertParseObjectToTarnvel(t);
        QCOMPARE(keysOf(r), kRecordKeys);
        // The server times are null because this task never received any. The picture is written
        // as its URL only, times as epoch milliseconds, BEFORE_MIN15 as 4 and UGT_NO_IMP as 2.
        json::object expected{{"objectId", "local_4a1d2c3e-0000-1000-8000-000000000001"},
                              {"createdAt", nullptr},
                              {"updatedAt", nullptr},
                              {"name", "Plan the week"},
                              {"picture", "http://127.0.0.1:1337/parse/files/morvik/pic_1.png"},
                              {"note", "with coffee"},
                              {"createdTime", kNow.addDays(-3).toMSecsSinceEpoch()},
                              {"updateTime", kNow.addDays(-2).toMSecsSinceEpoch()},
                              {"actionDate", kNow.addDays(-1).toMSecsSinceEpoch()},
                              {"reminder", 4},
                              {"completedDates", json::array{"2026-03-27"}},
                              {"sortIndex", 4},
                              {"level", 2},
                              {"startTime", QDateTime(QDate(2026, 3, 29), QTime(9, 0)).toMSecsSinceEpoch()},
                              {"endTime", QDateTime(QDate(2026, 3, 29), QTime(11, 30)).toMSecsSinceEpoch()},
                              {"isAllDay", false},
                              {"repeatRule", "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1"},
                              {"tags", json::array{"work", "家"}},
                              {"tomatoes", json::array{json::object{{"objectId", "t1"}}}},
                              {"test", true},
                              {"deleted", false},
                              {"pinned", true}};
        // Comparing serialized text makes key order and number kinds matter, for example an int64
        // versus a double.
        QCOMPARE(jsonutil::toQString(r), jsonutil::toQString(expected));
    }

    // clang-format off
    void roundTripKeepsEveryStoredField_data() {
        QTest::addColumn<QString>("reader");
        QTest::newRow("read while signed out") << QString();
        QTest::newRow("read while signed in") << QString("reader1");
    }
    // clang-format on
    void roundTripKeepsEveryStoredField() {
        // The task is written while signed in as "writer" and read either signed out or as another
        // user, to show where the ACL comes from.
        QFETCH(QString, reader);
        CurrentUser::set(QString("writer"));
        Task original = fullTask();
        // As a pulled object: the server's times are written but not read back.
        json::object asServer = original.toJson();
        // The server sends its times as ISO text. readJson stores them, and the writer turns them
        // into UTC epoch milliseconds.
        asServer["createdAt"] = "2026-03-20T08:00:00.000Z";
        asServer["updatedAt"] = "2026-03-21T08:00:00.000Z";
        original.readJson(asServer);
        const json::object record = TaskStoreConversion::convertParseObjectToTarnvel(original);
        QCOMPARE(record.at("createdAt").as_int64(),
                 QDateTime(QDate(2026, 3, 20), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(record.at("updatedAt").as_int64(),
                 QDateTime(QDate(2026, 3, 21), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch());

        CurrentUser::set(reader.isEmpty() ? std::nullopt : std::optional<QString>(reader));
        // Reading never restores createdAt or updatedAt. Every other stored field must match the
        // original exactly.
        const Task back = TaskStoreConversion::convertTarnvelToParseObject(record);
        QCOMPARE(back.className(), QString("Task"));
        QCOMPARE(back.objectId(), original.objectId());
        QCOMPARE(jsonutil::toQString(json::value(back.fields())), jsonutil::toQString(json::value(original.fields())));
        QVERIFY(!back.createdAt() && !back.updatedAt());
        // Times read back are in local time, not UTC.
        QCOMPARE(back.startTime()->timeSpec(), Qt::LocalTime);
        // The ACL comes from whoever is signed in at read time, not from the writer. When nobody
        // is signed in, there is none.
        if (reader.isEmpty())
            QVERIFY(!back.acl());
        else
            QCOMPARE(back.acl(), parse::ParseACL::forUser(reader));
    }

    // Each row changes one key of a full record and names what the key reads
    // as (seen through the record written again from the event read).
    // clang-format off
    void readRules_data() {
        // `value` is JSON text, and `expected` is the JSON the key holds once the read task is
        // written again.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // empty: the key is removed
        QTest::addColumn<QString>("expected");
        const QString now = QString::number(kNowMs);
        const QString hourLater = QString::number(kNowMs + kHour);
        const QString defaultTags = jsonutil::toQString(json::value(json::array{
            jsonutil::toJsonString(TranslationService::tr("study")), jsonutil::toJsonString(TranslationService::tr("work")),
            jsonutil::toJsonString(TranslationService::tr("live"))}));
        QTest::newRow("name absent") << "name" << "" << "\"\"";
        QTest::newRow("picture absent") << "picture" << "" << "\"\"";
        // An empty string, null or missing picture all read as no picture, which is written back
        // as "".
        QTest::newRow("picture empty") << "picture" << "\"\"" << "\"\"";
        QTest::newRow("picture null") << "picture" << "null" << "\"\"";
        QTest::newRow("note absent") << "note" << "" << "\"\"";
        // Missing or null creation and update times read as now.
        QTest::newRow("createdTime absent: now") << "createdTime" << "" << now;
        QTest::newRow("updateTime absent: now") << "updateTime" << "" << now;
        QTest::newRow("updateTime null: now") << "updateTime" << "null" << now;
        QTest::newRow("actionDate absent") << "actionDate" << "" << "null";
        QTest::newRow("reminder absent: NONE") << "reminder" << "" << "0";
        // A reminder code outside the known range reads as NONE, written as 0.
        QTest::newRow("reminder out of range: NONE") << "reminder" << "11" << "0";
        QTest::newRow("completedDates absent") << "completedDates" << "" << "[]";
        QTest::newRow("sortIndex absent") << "sortIndex" << "" << "0";
        // A whole double sortIndex is read as the integer 3.
        QTest::newRow("sortIndex as a whole double") << "sortIndex" << "3.0" << "3";
        // A missing or wrongly typed level reads as 1, but an explicit 0 is kept, so 0 is not
        // treated as missing.
        QTest::newRow("level absent: 1") << "level" << "" << "1";
        QTest::newRow("level of another type: 1") << "level" << "\"high\"" << "1";
        QTest::newRow("level 0 kept") << "level" << "0" << "0";
        QTest::newRow("startTime absent: now") << "startTime" << "" << now;
        // A startTime of the wrong type reads as now, and a missing endTime reads as now plus one
        // hour.
        QTest::newRow("startTime of another type: now") << "startTime" << "\"tomorrow\"" << now;
        QTest::newRow("endTime absent: now + 1 h") << "endTime" << "" << hourLater;
        QTest::newRow("isAllDay absent") << "isAllDay" << "" << "false";
        QTest::newRow("repeatRule absent") << "repeatRule" << "" << "\"\"";
        // Missing or wrongly typed tags read as the three translated default tags, but an empty
        // list stays empty. This tells a missing list apart from a cleared one.
        QTest::newRow("tags absent: the default tags") << "tags" << "" << defaultTags;
        QTest::newRow("tags of another type: the default tags") << "tags" << "5" << defaultTags;
        QTest::newRow("tags empty stay empty") << "tags" << "[]" << "[]";
        QTest::newRow("tomatoes absent") << "tomatoes" << "" << "[]";
        QTest::newRow("test absent") << "test" << "" << "false";
        QTest::newRow("deleted absent") << "deleted" << "" << "false";
        QTest::newRow("pinned absent") << "pinned" << "" << "false";
        // A createdAt put into the record is ignored by the reader, so writing again gives null.
        QTest::newRow("server times are not read") << "createdAt" << "12345" << "null";
    }
    // clang-format on
    void readRules() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Each row starts from the full record, so only the changed key can differ.
        json::object record = TaskStoreConversion::convertParseObjectToTarnvel(fullTask());
        const std::string k = key.toStdString();
        if (value.isEmpty())
            record.erase(k);
        else
            record[k] = js(value);
        // The read task is observed by writing it again, since the record is the form the test can
        // compare.
        const Task back = TaskStoreConversion::convertTarnvelToParseObject(record);
        const json::object again = TaskStoreConversion::convertParseObjectToTarnvel(back);
        QCOMPARE(jsonutil::toQString(again.at(k)), jsonutil::toQString(js(expected)));
        // Nothing else changed.
        for (const auto& kv : record) {
            // The server times are skipped because the reader drops them, so they need not match
            // the altered record.
            if (kv.key() == k || kv.key() == "createdAt" || kv.key() == "updatedAt") continue;
            QCOMPARE(jsonutil::toQString(again.at(kv.key())), jsonutil::toQString(kv.value()));
        }
    }

    // The picture name is the last path segment of the URL, and the URL is kept whole.
    void readPictureFromUrl() {
        json::object record = TaskStoreConversion::convertParseObjectToTarnvel(fullTask());
        record["picture"] = "http://files.example/morvik/abc123_photo.jpg";
        const auto picture = TaskStoreConversion::convertTarnvelToParseObject(record).picture();
        QVERIFY(picture);
        QCOMPARE(picture->name, QString("abc123_photo.jpg"));
        QCOMPARE(picture->url, QString("http://files.example/morvik/abc123_photo.jpg"));
    }

    // A null objectId yields a new local id shaped like fullTask's: a six-character prefix plus a
    // 36-character UUID, 42 in all.
    void readWithoutIdGivesAFreshLocalId() {
        json::object record = TaskStoreConversion::convertParseObjectToTarnvel(fullTask());
        record["objectId"] = nullptr;
        const Task back = TaskStoreConversion::convertTarnvelToParseObject(record);
        QVERIFY(back.hasLocalId());
        QCOMPARE(back.objectId().size(), 6 + 36);
    }

    // The reader logs the malformed keys to stderr in one message, comma-separated and in key
    // order, together with the task's objectId.
    void malformedValuesAreLogged() {
        json::object record = TaskStoreConversion::convertParseObjectToTarnvel(fullTask());
        record["level"] = "high";
        record["tags"] = 5;
        const QByteArray log = captureStderr([&] { TaskStoreConversion::convertTarnvelToParseObject(record); });
        QVERIFY2(log.contains("level, tags"), log.constData());
        QVERIFY(log.contains("local_4a1d2c3e-0000-1000-8000-000000000001"));
    }

    // A server object lacking the event's own times gets the server's.
    // clang-format off
    void writerFallsBackToServerTimes_data() {
        // With server times, createdTime and updateTime copy createdAt and updatedAt, and the
        // event spans from createdAt to one hour later. Without them, both times are null and the
        // event spans from now to now plus one hour.
        QTest::addColumn<bool>("serverTimes");
        QTest::addColumn<QString>("createdTime");
        QTest::addColumn<QString>("updateTime");
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("endTime");
        const qint64 created = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 updated = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("server times") << true << QString::number(created) << QString::number(updated)
                                      << QString::number(created) << QString::number(created + kHour);
        QTest::newRow("none at all") << false << "null" << "null" << QString::number(kNowMs)
                                     << QString::number(kNowMs + kHour);
    }
    // clang-format on
    void writerFallsBackToServerTimes() {
        QFETCH(bool, serverTimes);
        QFETCH(QString, createdTime);
        QFETCH(QString, updateTime);
        QFETCH(QString, startTime);
        QFETCH(QString, endTime);
        // A minimal server object: level 0 is given explicitly, so the writer keeps 0 instead of
        // its default.
        json::object server{{"objectId", "srv1"}, {"name", "from the server"}, {"level", 0}};
        if (serverTimes) {
            server["createdAt"] = "2026-03-01T10:00:00.000Z";
            server["updatedAt"] = "2026-03-02T10:00:00.000Z";
        }
        const Task t = Task::fromJson(server);
        const json::object r = TaskStoreConversion::convertParseObjectToTarnvel(t);
        // Even a sparse object is written with every key, in the fixed order.
        QCOMPARE(keysOf(r), kRecordKeys);
        QCOMPARE(jsonutil::toQString(r.at("createdTime")), createdTime);
        QCOMPARE(jsonutil::toQString(r.at("updateTime")), updateTime);
        QCOMPARE(jsonutil::toQString(r.at("startTime")), startTime);
        QCOMPARE(jsonutil::toQString(r.at("endTime")), endTime);
        // Absent values are written as their empty forms.
        QCOMPARE(r.at("picture"), json::value(""));
        QCOMPARE(r.at("note"), json::value(""));
        QCOMPARE(r.at("completedDates"), json::value(json::array()));
        QCOMPARE(r.at("tags"), json::value(json::array()));
        QCOMPARE(r.at("tomatoes"), json::value(json::array()));
        QCOMPARE(r.at("sortIndex"), json::value(0));
        QCOMPARE(r.at("reminder"), json::value(0));
        QCOMPARE(r.at("level"), json::value(0));
        QCOMPARE(r.at("repeatRule"), json::value(""));
        QCOMPARE(r.at("actionDate"), json::value(nullptr));
        QCOMPARE(r.at("pinned"), json::value(false));
    }

    // Objects of any class other than Task give an empty record. A plain parse object of class
    // Task is still written.
    void writerTakesOnlyEvents() {
        QVERIFY(TaskStoreConversion::convertParseObjectToTarnvel(parse::ParseObject("Note")).empty());
        parse::ParseObject plain("Task");
        plain.set("name", "plain object of the class");
        QCOMPARE(TaskStoreConversion::convertParseObjectToTarnvel(plain).at("name"),
                 json::value("plain object of the class"));
    }

    // A task with no level is written with level 1, and the writer logs "no valid level".
    void writerWithoutLevelWritesTheDefault() {
        Task t;
        t.setObjectId("x1");
        QByteArray log;
        json::object r;
        log = captureStderr([&] { r = TaskStoreConversion::convertParseObjectToTarnvel(t); });
        QCOMPARE(r.at("level"), json::value(1));
        QVERIFY(log.contains("no valid level"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TaskStoreConversionTest)
#include "task_store_conversion_test.moc"
