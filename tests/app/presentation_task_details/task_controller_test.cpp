/*
 * Checks the controller that edits one task. It covers defaults taken from a fixed clock, editing
 * a copy, writing and reading recurrence rules in RRULE text with UTC UNTIL ends, date pickers
 * with all-day events, invalid ranges and daylight-saving gaps, the name-area clamp, reminder and
 * tag rows, and saving through the task list manager. Each slot runs on an AppFixture whose manual
 * clock reads 5 March 2024 10:00 local. ZoneScope switches the process time zone for one row, and
 * local() reads wall-clock strings in whatever zone is then set, so each scope is entered before
 * any local() call. Saving tests open storage in a temporary directory, set up and clear the task
 * store, and undo that at the end.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/models/task_store_conversion.h"
#include "jsonutil/json_util.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/task_details/task_controller.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace {

// Switches the process's local zone for one test row.
class ZoneScope {
public:
    // Saves the current TZ, sets the new zone and calls tzset so the C library's local-time
    // conversions use it at once; the destructor restores the saved value and calls tzset again,
    // so the zone lasts only as long as the scope.
    explicit ZoneScope(const QByteArray& zone) : old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

using testsupport::local;

// The stored event of `id`, read back from the local store.
std::optional<Task> storedTask(const QString& id) {
    // Scans every record in the task store and compares objectId with the id in the store's JSON
    // string form; the first match is converted back to a Task, and no match gives nullopt.
    for (const auto& r : TarnvelManager::store(TarnvelManager::kTaskStore).find()) {
        const auto& o = r.value.as_object();
        if (o.contains("objectId") && o.at("objectId") == boost::json::value(jsonutil::toJsonString(id)))
            return TaskStoreConversion::convertTarnvelToParseObject(o);
    }
    return std::nullopt;
}

QString localText(const std::optional<QDateTime>& t) {
    // Formats to the second in local time, or "none" for an empty time, so expected ends compare
    // as plain strings.
    return t ? t->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("none");
}

// A controller editing a new event from `start` to `end`.
std::unique_ptr<TaskController> editing(const QString& start, const QString& end) {
    // A new event of the given level starting at start, with its end set separately afterwards.
    auto c = std::make_unique<TaskController>();
    c->initTask(TaskLevel::IMP_UGT, local(start));
    c->setEndTime(local(end));
    return c;
}

}  // namespace

class TaskControllerTest : public QObject {
    Q_OBJECT

    testsupport::AppFixture app_;
    // Shares the fixture's manual clock; cleanup drops this share before tearDown.
    std::shared_ptr<timebase::ManualClock> clock_;
    testsupport::TempHome home_{false};

private slots:
    // English is set once for all slots so that texts such as "Never" and "To Date " match.
    void initTestCase() {
        AppConfig::setCurrent(AppConfig());
        TranslationService::setLanguage(QStringLiteral("en"));
    }

    void init() {
        // Every default below is measured from this clock reading of 2024-03-05 10:00 local.
        app_.setUp(local("2024-03-05 10:00"));
        clock_ = app_.clock;
    }

    void cleanup() {
        clock_.reset();
        app_.tearDown();
    }

    void newEventTakesTheDefaults() {
        TaskController c;
        // With no arguments the level is IMP_NO_UGT and the start is 10:05, five minutes after the
        // clock's 10:00, with the end one hour later; the event is not all-day and has no repeat
        // rule or reminder.
        c.initTask();
        QCOMPARE(c.level(), TaskLevel::IMP_NO_UGT);
        QCOMPARE(c.startTime(), local("2024-03-05 10:05"));
        QCOMPARE(c.endTime(), local("2024-03-05 11:05"));
        QVERIFY(!c.isAllDay());
        QCOMPARE(c.task()->repeatRule(), QString());
        QCOMPARE(c.task()->reminder(), TaskReminder::NONE);

        // Given a level and start, the end is still the start plus one hour: 08:00 gives 09:00.
        c.initTask(TaskLevel::UGT_NO_IMP, local("2024-03-07 08:00"));
        QCOMPARE(c.level(), TaskLevel::UGT_NO_IMP);
        QCOMPARE(c.endTime(), local("2024-03-07 09:00"));
    }

    void editsACopy() {
        TaskInit opts;
        opts.name = "Original";
        const Task original = Task::init(TaskLevel::IMP_UGT, opts);
        TaskController c;
        // takeOnTask works on its own copy, so renaming it leaves original's name as it was.
        c.takeOnTask(original);
        QSignalSpy changed(&c, &TaskController::taskChanged);
        // The two setters together emit taskChanged once. The picture named "temporary_file" is
        // not taken, so picture() stays empty, while the later picture with another name is kept.
        c.setName("Changed");
        c.setPicture(parse::ParseFile{"temporary_file", "https://example.com/a.png"});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(original.name(), QString("Original"));
        QCOMPARE(c.name(), QString("Changed"));
        QVERIFY(!c.picture());
        c.setPicture(parse::ParseFile{"abc_a.png", "https://example.com/a.png"});
        QCOMPARE(c.picture()->name, QString("abc_a.png"));
    }

    // The stored rule texts, each type with and without an end.
    // clang-format off
    void writesTheRule_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("endDay");  // "" for no end
        QTest::addColumn<QString>("rule");
        const QByteArray sh = "Asia/Shanghai";
        const QByteArray be = "Europe/Berlin";
        const QString tue = "2024-03-05 10:00";
        const QString tueEnd = "2024-03-05 11:00";
        QTest::newRow("daily") << sh << tue << tueEnd << 10102 << "" << "FREQ=DAILY;INTERVAL=1";
        QTest::newRow("weekly") << sh << tue << tueEnd << 10103 << "" << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1";
        QTest::newRow("monthly") << sh << tue << tueEnd << 10104 << "" << "FREQ=MONTHLY;BYMONTHDAY=5;INTERVAL=1";
        QTest::newRow("yearly") << sh << tue << tueEnd << 10105 << ""
                                << "FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=3;INTERVAL=1";
        QTest::newRow("weekly on Sunday") << sh << "2024-03-03 10:00" << "2024-03-03 11:00" << 10103 << ""
                                          << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1";
        QTest::newRow("never") << sh << tue << tueEnd << 10101 << "" << "";
        QTest::newRow("unknown row changes nothing") << sh << tue << tueEnd << 10106 << "" << "";
        QTest::newRow("daily to 31 January, UTC+8")
            << sh << "2024-01-25 10:00" << "2024-01-25 11:00" << 10102 << "2024-01-31"
            << "FREQ=DAILY;INTERVAL=1;UNTIL=20240131T155959Z";
        QTest::newRow("weekly with an end") << sh << tue << tueEnd << 10103 << "2024-04-30"
                                            << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1;UNTIL=20240430T155959Z";
        QTest::newRow("monthly with an end") << sh << tue << tueEnd << 10104 << "2024-12-31"
                                             << "FREQ=MONTHLY;BYMONTHDAY=5;INTERVAL=1;UNTIL=20241231T155959Z";
        QTest::newRow("yearly with an end") << sh << tue << tueEnd << 10105 << "2030-03-05"
                                            << "FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=3;INTERVAL=1;UNTIL=20300305T155959Z";
        QTest::newRow("end on the start's day") << sh << tue << tueEnd << 10102 << "2024-03-05"
                                                << "FREQ=DAILY;INTERVAL=1;UNTIL=20240305T155959Z";
        // An end day before the start leaves no occurrence, so no rule is written.
        QTest::newRow("end before the start") << sh << tue << tueEnd << 10102 << "2024-03-04" << "";
        // A daily event lasting the whole 24 hours to its next start gives an empty rule, while
        // one minute shorter keeps it.
        QTest::newRow("daily lasting 24 hours") << sh << tue << "2024-03-06 10:00" << 10102 << "" << "";
        QTest::newRow("daily lasting 23:59") << sh << tue << "2024-03-06 09:59" << 10102 << ""
                                             << "FREQ=DAILY;INTERVAL=1";
        // An all-day event with start equal to end at midnight still repeats weekly on its own
        // day.
        QTest::newRow("all-day at one midnight, weekly") << sh << "2024-03-05 00:00" << "2024-03-05 00:00" << 10103
                                                         << "" << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1";
        QTest::newRow("weekly lasting 8 days without end") << sh << tue << "2024-03-13 10:00" << 10103 << ""
                                                           << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1";
        QTest::newRow("weekly lasting 7 days to a second occurrence")
            << sh << tue << "2024-03-12 10:00" << 10103 << "2024-03-31" << "";
        // 31 January to "31 February" (2 March) is 31 days: equal fits.
        QTest::newRow("monthly lasting exactly to the next one")
            << sh << "2024-01-31 10:00" << "2024-03-02 10:00" << 10104 << ""
            << "FREQ=MONTHLY;BYMONTHDAY=31;INTERVAL=1";
        // One minute past the 31 days to the next monthly start leaves the rule empty.
        QTest::newRow("monthly lasting a minute longer")
            << sh << "2024-01-31 10:00" << "2024-03-02 10:01" << 10104 << "" << "";
        // From 29 February 2024 the next yearly date is 1 March 2025, 366 days on, and an event
        // ending exactly then keeps its rule.
        QTest::newRow("yearly from 29 February, 366 days")
            << sh << "2024-02-29 10:00" << "2025-03-01 10:00" << 10105 << ""
            << "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2;INTERVAL=1";
        // 23 real hours over the spring change are 24 on the wall clock.
        QTest::newRow("daily over the spring change, 24 wall hours")
            << be << "2024-03-30 12:00" << "2024-03-31 12:00" << 10102 << "" << "";
        // Berlin moves to summer time on 31 March 2024, so 12:00 to 12:00 is 24 wall hours though
        // only 23 pass. The rule is dropped there and kept at 23:59, so the length is compared in
        // wall-clock time.
        QTest::newRow("daily over the spring change, 23:59 wall hours")
            << be << "2024-03-30 12:00" << "2024-03-31 11:59" << 10102 << "" << "FREQ=DAILY;INTERVAL=1";
        // Berlin is UTC+2 on 2 April, so 23:59:59 local is 21:59:59Z. On 4 November it is UTC+1,
        // giving 22:59:59Z, and 21 October 2024 is a Monday, hence BYDAY=MO.
        QTest::newRow("end in summer time, Berlin")
            << be << "2024-03-25 09:00" << "2024-03-25 10:00" << 10102 << "2024-04-02"
            << "FREQ=DAILY;INTERVAL=1;UNTIL=20240402T215959Z";
        QTest::newRow("end in winter time, Berlin")
            << be << "2024-10-21 09:00" << "2024-10-21 10:00" << 10103 << "2024-11-04"
            << "FREQ=WEEKLY;BYDAY=MO;INTERVAL=1;UNTIL=20241104T225959Z";
    }
    // clang-format on
    void writesTheRule() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, row);
        QFETCH(QString, endDay);
        QFETCH(QString, rule);
        // The zone is entered before editing so that event times and end both read in the row's
        // zone; the end is the last second of endDay and is set only when the row gives one.
        ZoneScope z(zone);
        auto c = editing(start, end);
        c->setRepeatRule(row);
        if (!endDay.isEmpty()) c->repeatEndRule(local(endDay + " 23:59:59"));
        QCOMPARE(c->task()->repeatRule(), rule);
    }

    // The end of a stored rule as the end row shows it.
    // clang-format off
    void readsTheEnd_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("endDate");
        const QString toDate = "To Date ";
        // The task starts on 2 January 2024 in Shanghai, UTC+8. A UTC UNTIL is shown in local
        // time: 15:59:59Z is 23:59:59 on 31 January, while 17:00:00Z is 01:00 on 1 February and
        // shows that date. An UNTIL without Z is taken as local time, and a date-only UNTIL ends
        // at 23:59:59 that day.
        QTest::newRow("UTC end") << "FREQ=DAILY;INTERVAL=1;UNTIL=20240131T155959Z" << toDate + "Wed 1/31/2024"
                                 << "2024-01-31 23:59:59";
        QTest::newRow("UTC end, next day locally") << "FREQ=DAILY;INTERVAL=1;UNTIL=20240131T170000Z"
                                                   << toDate + "Thu 2/1/2024" << "2024-02-01 01:00:00";
        QTest::newRow("local end") << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1;UNTIL=20240131T120000" << toDate + "Wed 1/31/2024"
                                   << "2024-01-31 12:00:00";
        QTest::newRow("day end") << "FREQ=MONTHLY;BYMONTHDAY=5;UNTIL=20240131" << toDate + "Wed 1/31/2024"
                                 << "2024-01-31 23:59:59";
        // A COUNT end has its own text and no end date; no end, no rule and an unreadable rule all
        // show "Never".
        QTest::newRow("count") << "FREQ=DAILY;INTERVAL=1;COUNT=5" << QString::fromUtf8("于5次后") << "none";
        QTest::newRow("no end") << "FREQ=DAILY;INTERVAL=1" << "Never" << "none";
        QTest::newRow("no rule") << "" << "Never" << "none";
        QTest::newRow("unreadable rule") << "FREQ=SOMETIMES" << "Never" << "none";
    }
    // clang-format on
    void readsTheEnd() {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(QString, endDate);
        ZoneScope z("Asia/Shanghai");
        TaskInit opts;
        opts.startTime = local("2024-01-02 10:00");
        opts.repeatRule = rule;
        TaskController c;
        c.takeOnTask(Task::init(TaskLevel::IMP_UGT, opts));
        QCOMPARE(c.repeatEndText(), text);
        QCOMPARE(localText(c.repeatEndDate()), endDate);
        // The end list has two rows: the first is on only for "Never" and the second only for a
        // date end, so for a COUNT end neither is on.
        const QList<SettingItemModel> rows = c.repeatEndItems();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].onOff, text == "Never");
        QCOMPARE(rows[1].onOff, text.startsWith("To Date"));
    }

    // What the writer writes, read back and written again, is the same text.
    // clang-format off
    void roundTrips_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("endDay");
        // Four repeat types times three end choices make twelve rows, named like "10103
        // 2024-03-31" or "10102 no end".
        for (int row : {10102, 10103, 10104, 10105})
            for (const char* day : {"", "2024-03-31", "2025-01-31"})
                QTest::addRow("%d %s", row, *day ? day : "no end") << row << QString(day);
    }
    // clang-format on
    void roundTrips() {
        QFETCH(int, row);
        QFETCH(QString, endDay);
        ZoneScope z("Asia/Shanghai");
        auto c = editing("2024-03-05 10:00", "2024-03-05 11:00");
        c->setRepeatRule(row);
        if (!endDay.isEmpty()) c->repeatEndRule(local(endDay + " 23:59:59"));
        // Every row starts on 5 March, before each end day, so the first write must give a
        // non-empty rule.
        const QString written = c->task()->repeatRule();
        QVERIFY(!written.isEmpty());

        // A second controller reads the stored rule back. Its end date must be the same last
        // second, and writing that date again must give the exact text and the same type-row text.
        TaskController again;
        again.takeOnTask(*c->task());
        again.repeatEndText();
        QCOMPARE(localText(again.repeatEndDate()), endDay.isEmpty() ? QString("none") : endDay + " 23:59:59");
        again.repeatEndRule(again.repeatEndDate());
        QCOMPARE(again.task()->repeatRule(), written);
        QCOMPARE(again.repeatTypeText(), c->repeatTypeText());
    }

    void countIsReplacedByAnEnd() {
        ZoneScope z("Asia/Shanghai");
        TaskInit opts;
        opts.startTime = local("2024-03-05 10:00");
        opts.repeatRule = "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1;COUNT=5";
        TaskController c;
        c.takeOnTask(Task::init(TaskLevel::IMP_UGT, opts));
        // A date end on a rule limited by COUNT=5 removes the COUNT; 30 April 23:59:59 at UTC+8
        // becomes 15:59:59Z.
        c.repeatEndRule(local("2024-04-30 23:59:59"));
        QCOMPARE(c.task()->repeatRule(), QString("FREQ=WEEKLY;BYDAY=TU;INTERVAL=1;UNTIL=20240430T155959Z"));
    }

    void choosingATypeDropsTheEnd() {
        ZoneScope z("Asia/Shanghai");
        auto c = editing("2024-03-05 10:00", "2024-03-05 11:00");
        c->setRepeatRule(TaskController::kRepeatDaily);
        c->repeatEndRule(local("2024-03-31 23:59:59"));
        QVERIFY(c->task()->repeatRule().contains(";UNTIL="));
        // Choosing a new type writes the rule afresh without the earlier UNTIL, and the end row
        // goes back to "Never".
        c->setRepeatRule(TaskController::kRepeatWeekly);
        QCOMPARE(c->task()->repeatRule(), QString("FREQ=WEEKLY;BYDAY=TU;INTERVAL=1"));
        QCOMPARE(c->repeatEndText(), QString("Never"));
        c->repeatEndRule(local("2024-03-31 23:59:59"));
        // Never clears the rule and with it any end date.
        c->setRepeatRule(TaskController::kRepeatNever);
        QCOMPARE(c->task()->repeatRule(), QString());
        QVERIFY(!c->repeatEndDate());
        // An empty rule stays empty whatever end is chosen.
        c->repeatEndRule(local("2024-03-31 23:59:59"));
        QCOMPARE(c->task()->repeatRule(), QString());
        QVERIFY(!c->repeatEndDate());
    }

    void repeatRowsFollowTheRule() {
        ZoneScope z("Asia/Shanghai");
        auto c = editing("2024-03-03 10:00", "2024-03-03 11:00");
        c->setRepeatRule(TaskController::kRepeatWeekly);
        // Moving the start keeps the rule's weekday.
        c->chooseStart(QDate(2024, 3, 4), QTime(10, 0));
        QCOMPARE(c->task()->repeatRule(), QString("FREQ=WEEKLY;BYDAY=SU;INTERVAL=1"));
        QCOMPARE(c->repeatTypeText(), QString::fromUtf8("每周日"));
        QList<bool> on;
        // Of the five type rows only the third, the weekly one chosen above, is on.
        for (const SettingItemModel& r : c->repeatTypeItems()) on << r.onOff;
        QCOMPARE(on, (QList<bool>{false, false, true, false, false}));
    }

    // A start moved past the rule's end makes the rule impossible: it goes,
    // and the editor is told.
    // clang-format off
    void aStartPastTheEndDropsTheRule_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("dropped");
        // The end is 20 March 23:59:59, so a 10:00 start on the 19th or 20th still falls before
        // it. Only the 21st is past it; that row emits repeatRuleDropped once, empties the rule
        // and clears the end date.
        QTest::newRow("before the end") << QDate(2024, 3, 19) << false;
        QTest::newRow("on the end day") << QDate(2024, 3, 20) << false;
        QTest::newRow("after the end") << QDate(2024, 3, 21) << true;
    }
    // clang-format on
    void aStartPastTheEndDropsTheRule() {
        QFETCH(QDate, day);
        QFETCH(bool, dropped);
        ZoneScope z("Asia/Shanghai");
        auto c = editing("2024-03-05 10:00", "2024-03-05 11:00");
        c->setRepeatRule(TaskController::kRepeatDaily);
        c->repeatEndRule(local("2024-03-20 23:59:59"));
        QSignalSpy spy(c.get(), &TaskController::repeatRuleDropped);
        c->chooseStart(day, QTime(10, 0));
        QCOMPARE(spy.count(), dropped ? 1 : 0);
        QCOMPARE(c->task()->repeatRule().isEmpty(), dropped);
        QCOMPARE(c->repeatEndDate().has_value(), !dropped);
    }

    // clang-format off
    void picksTimes_data() {
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("start");  // the start picker, else the end's
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("newStart");
        QTest::addColumn<QString>("newEnd");
        // The event: 5 March 10:00 to 12:00.
        QTest::newRow("timed start sets the end an hour later")
            << false << true << QDate(2024, 3, 5) << QTime(14, 30) << true << "2024-03-05 14:30" << "2024-03-05 15:30";
        QTest::newRow("timed start on another day")
            << false << true << QDate(2024, 3, 9) << QTime(8, 0) << true << "2024-03-09 08:00" << "2024-03-09 09:00";
        QTest::newRow("all-day start sets both to midnight")
            << true << true << QDate(2024, 3, 8) << QTime() << true << "2024-03-08 00:00" << "2024-03-08 00:00";
        QTest::newRow("timed end") << false << false << QDate(2024, 3, 6) << QTime(9, 15) << true
                                   << "2024-03-05 10:00" << "2024-03-06 09:15";
        QTest::newRow("timed end equal to the start")
            << false << false << QDate(2024, 3, 5) << QTime(10, 0) << true << "2024-03-05 10:00" << "2024-03-05 10:00";
        // An end may equal the start but not come before it; a refused pick returns false and
        // changes neither time.
        QTest::newRow("timed end 10 minutes before the start")
            << false << false << QDate(2024, 3, 5) << QTime(9, 50) << false << "2024-03-05 10:00" << "2024-03-05 12:00";
        // An all-day end lands at midnight of its day while the start keeps its 10:00.
        QTest::newRow("all-day end") << true << false << QDate(2024, 3, 7) << QTime() << true << "2024-03-05 10:00"
                                     << "2024-03-07 00:00";
        QTest::newRow("all-day end a day before the start")
            << true << false << QDate(2024, 3, 4) << QTime() << false << "2024-03-05 10:00" << "2024-03-05 12:00";
    }
    // clang-format on
    void picksTimes() {
        QFETCH(bool, allDay);
        QFETCH(bool, start);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(bool, accepted);
        QFETCH(QString, newStart);
        QFETCH(QString, newEnd);
        auto c = editing("2024-03-05 10:00", "2024-03-05 12:00");
        c->setIsAllDay(allDay);
        // An invalid QTime in a row, as in the all-day rows, is passed as no time at all.
        const std::optional<QTime> t = time.isValid() ? std::optional<QTime>(time) : std::nullopt;
        QCOMPARE(start ? c->chooseStart(day, t) : c->chooseEnd(day, t), accepted);
        QCOMPARE(c->startTime(), local(newStart));
        QCOMPARE(c->endTime(), local(newEnd));
        QCOMPARE(c->isAllDay(), allDay);
    }

    // Wall-clock times the zone skips: the pickers give the first moment
    // after the gap, and the event is stored with that valid time.
    // clang-format off
    void picksTimesInADaylightSavingGap_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("start");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<qint64>("utcMs");  // the picked moment
        // Turns a UTC wall time into the epoch milliseconds the picked moment must equal.
        const auto utc = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
        };
        // Berlin jumps 02:00 -> 03:00 CEST (01:00 UTC) on 29 March 2026.
        QTest::newRow("Berlin start 02:30") << QByteArray("Europe/Berlin") << false << true << QDate(2026, 3, 29)
                                            << QTime(2, 30) << utc(2026, 3, 29, 1, 0);
        QTest::newRow("Berlin end 02:30") << QByteArray("Europe/Berlin") << false << false << QDate(2026, 3, 29)
                                          << QTime(2, 30) << utc(2026, 3, 29, 1, 0);
        // Santiago skips midnight: 00:00 -> 01:00 -03 (04:00 UTC) on 6 September 2026.
        QTest::newRow("Santiago start at midnight") << QByteArray("America/Santiago") << false << true
                                                    << QDate(2026, 9, 6) << QTime(0, 0) << utc(2026, 9, 6, 4, 0);
        // Santiago's midnight does not exist on 6 September 2026, so all-day picks on that day
        // land on the 01:00 after the gap, 04:00 UTC.
        QTest::newRow("Santiago all-day start") << QByteArray("America/Santiago") << true << true << QDate(2026, 9, 6)
                                                << QTime() << utc(2026, 9, 6, 4, 0);
        QTest::newRow("Santiago all-day end") << QByteArray("America/Santiago") << true << false << QDate(2026, 9, 6)
                                              << QTime() << utc(2026, 9, 6, 4, 0);
        // 00:30 is inside the skipped hour too, so it also moves to 01:00 local, 04:00 UTC.
        QTest::newRow("Santiago end at 00:30") << QByteArray("America/Santiago") << false << false
                                               << QDate(2026, 9, 6) << QTime(0, 30) << utc(2026, 9, 6, 4, 0);
    }
    // clang-format on
    void picksTimesInADaylightSavingGap() {
        QFETCH(QByteArray, zone);
        QFETCH(bool, allDay);
        QFETCH(bool, start);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(qint64, utcMs);
        ZoneScope scope(zone);
        QTemporaryDir dir;
        // Saving needs a store: storage opens in a temporary directory, the store and managers are
        // set up, and the task store is emptied so only this task can be found.
        Wiring::storage(StorageController::openIn(dir.path()));
        TarnvelManager::init();
        Wiring::managers();
        TarnvelManager::store(TarnvelManager::kTaskStore).clear();

        TaskController c;
        // The event first sits on the evening before the gap day, 20:00 to 21:00 local, so only
        // the pick itself touches the gap.
        const QDateTime before = QDateTime(day.addDays(-1), QTime(20, 0), Qt::LocalTime);
        c.initTask(TaskLevel::IMP_UGT, before);
        c.setEndTime(before.addSecs(3600));
        c.setIsAllDay(allDay);
        c.setName("Across the gap");
        const std::optional<QTime> t = time.isValid() ? std::optional<QTime>(time) : std::nullopt;
        QVERIFY(start ? c.chooseStart(day, t) : c.chooseEnd(day, t));
        const QDateTime picked = start ? c.startTime() : c.endTime();
        QVERIFY(picked.isValid());
        QCOMPARE(picked.toMSecsSinceEpoch(), utcMs);
        // A moved start carries the end along: one hour later when timed, equal to the start when
        // all-day.
        if (start) {
            QVERIFY(c.endTime().isValid());
            QCOMPARE(c.endTime().toMSecsSinceEpoch(), allDay ? utcMs : utcMs + 3600 * 1000);
        }
        // Saving as new and reading the record back shows the store keeps the shifted, valid time,
        // with both ends valid.
        QVERIFY(c.saveTask(true));
        const auto stored = storedTask(c.task()->objectId());
        QVERIFY(stored);
        QVERIFY(stored->startTime() && stored->startTime()->isValid());
        QVERIFY(stored->endTime() && stored->endTime()->isValid());
        QCOMPARE((start ? *stored->startTime() : *stored->endTime()).toMSecsSinceEpoch(), utcMs);

        // The task list manager is removed and the store closed so the next slot starts without
        // them.
        Get::remove<TaskListManager>();
        TarnvelManager::close();
    }

    void pickerFirstDays() {
        auto c = editing("2024-03-01 10:00", "2024-03-09 12:00");
        // The start picker opens on the start's day, 1 March, but the end picker opens on 5 March,
        // the clock's day, not the start's.
        QCOMPARE(c->firstStartPickerDay(), QDate(2024, 3, 1));
        QCOMPARE(c->firstEndPickerDay(), QDate(2024, 3, 5));
    }

    // clang-format off
    void clampsTheNameArea_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("height");
        // The height stays between 150 and 500: 200 - 80 = 120 is raised to 150, 200 + 400 = 600
        // is cut to 500, and 499.5 + 0.5 reaches the ceiling exactly.
        QTest::newRow("up 80 from 200") << 200.0 << -80.0 << 150.0;
        QTest::newRow("down 400 from 200") << 200.0 << 400.0 << 500.0;
        QTest::newRow("down 100 from 200") << 200.0 << 100.0 << 300.0;
        QTest::newRow("just above the floor") << 150.0 << 0.5 << 150.5;
        QTest::newRow("just below the ceiling") << 499.0 << 0.5 << 499.5;
        QTest::newRow("to the ceiling") << 499.5 << 0.5 << 500.0;
    }
    // clang-format on
    void clampsTheNameArea() {
        QFETCH(double, from);
        QFETCH(double, dy);
        QFETCH(double, height);
        TaskController c;
        // The starting height is set directly; the drag then adds dy and clamps the sum.
        c.setTaskNameZoneHeight(from);
        c.dragNameZone(dy);
        QCOMPARE(c.taskNameZoneHeight(), height);
    }

    // clang-format off
    void setsTheReminder_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<TaskReminder>("reminder");
        // Rows 10201 to 10211 are the eleven reminder choices in order, with 10201 for none; 10200
        // and 10212 lie outside and give NONE.
        QTest::newRow("10201 none") << 10201 << TaskReminder::NONE;
        QTest::newRow("10202 start") << 10202 << TaskReminder::START_TIME;
        QTest::newRow("10206 30 minutes") << 10206 << TaskReminder::BEFORE_MIN30;
        QTest::newRow("10211 a week") << 10211 << TaskReminder::BEFORE_WEEK1;
        QTest::newRow("10200 below") << 10200 << TaskReminder::NONE;
        QTest::newRow("10212 above") << 10212 << TaskReminder::NONE;
    }
    // clang-format on
    void setsTheReminder() {
        QFETCH(int, row);
        QFETCH(TaskReminder, reminder);
        TaskController c;
        c.initTask();
        // A reminder is chosen first, so each row under test is applied on top of an earlier
        // choice.
        c.setupReminder(TaskController::kFirstReminderId + 3);
        c.setupReminder(row);
        QCOMPARE(c.task()->reminder(), reminder);
        const QList<SettingItemModel> rows = c.taskReminderItems();
        QCOMPARE(rows.size(), 11);
        // Every row is selectable, and only the one whose id is 10201 plus the reminder's index is
        // on; the reminder text is that row's title.
        for (const SettingItemModel& r : rows) {
            QCOMPARE(r.type, SettingItemType::SELECTABLE);
            QCOMPARE(r.onOff, r.id == 10201 + toIndex(reminder));
        }
        QCOMPARE(c.reminderText(), rows[toIndex(reminder)].title);
    }

    void tagChoicesComeFromTheUser() {
        // With no user, and with a user who has no tags, the defaults Study, Work and Live are
        // offered; once the user has tags, only those are offered.
        QCOMPARE(TaskController().tagItems(), (QStringList{"Study", "Work", "Live"}));
        Wiring::user();
        User user;
        user.setObjectId("u1");
        UserController::self().setUser(user);
        QCOMPARE(TaskController().tagItems(), (QStringList{"Study", "Work", "Live"}));
        user.setTags({"Home", "Sport"});
        UserController::self().setUser(user);
        QCOMPARE(TaskController().tagItems(), (QStringList{"Home", "Sport"}));
    }

    void savesThroughTheManager() {
        QTemporaryDir dir;
        Wiring::storage(StorageController::openIn(dir.path()));
        TarnvelManager::init();
        Wiring::managers();
        TarnvelManager::store(TarnvelManager::kTaskStore).clear();

        TaskController created;
        created.initTask(TaskLevel::UGT_NO_IMP);
        created.setName("Plan the week");
        // saveTask(true) stores a new task, which is then found by its objectId with the name
        // given.
        QVERIFY(created.saveTask(true));
        const auto stored = storedTask(created.task()->objectId());
        QVERIFY(stored);
        QCOMPARE(stored->name(), QString("Plan the week"));

        TaskController edit;
        edit.takeOnTask(*stored);
        edit.setLevel(TaskLevel::IMP_UGT);
        // Saving an edit of the stored task with false updates the level in the same record.
        QVERIFY(edit.saveTask(false));
        QCOMPARE(storedTask(stored->objectId())->level(), TaskLevel::IMP_UGT);
        // deleteTask keeps the record and marks it deleted, so storedTask still finds it.
        QVERIFY(edit.deleteTask());
        QVERIFY(storedTask(stored->objectId())->deleted());

        // The same teardown as the gap test, so no manager or open store reaches the next slot.
        Get::remove<TaskListManager>();
        TarnvelManager::close();
    }
};

QTEST_MAIN(TaskControllerTest)
#include "task_controller_test.moc"
