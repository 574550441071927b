/*
 * Unit tests for the Task model, run against a manual clock frozen at kNow and a fixed US English
 * default locale, so every default time, completion day and formatted text is reproducible. Each
 * slot builds tasks through Task::init, which takes an optional level and a TaskInit of optional
 * overrides, then checks the stored JSON fields, the access list, completion-day bookkeeping and
 * the level and repeat texts. init installs the clock and clears the signed-in user before every
 * test function, and cleanup undoes both so no global state leaks into the next one. Data-driven
 * slots pair a _data table with a body that fetches its columns by name.
 */
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include "core/translations/translation_service.h"
#include "data/models/current_user.h"
#include "data/models/task.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Saturday 28 March 2026, 14:25:31.250 local time (the day before the
// spring daylight-saving change in Berlin).
const QDateTime kNow(QDate(2026, 3, 28), QTime(14, 25, 31, 250));
// Both constants are milliseconds for use with addMSecs; kDay is 86,400,000, so
// kNow.addMSecs(-kDay) is the same clock time on the previous calendar day.
constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kDay = 24 * 60 * kMinute;

// Formats the date offset days from kNow as yyyy-MM-dd, the string form completedDates holds;
// day(-1) is the date before kNow and day(0) is kNow's own date.
QString day(int offset) { return kNow.date().addDays(offset).toString("yyyy-MM-dd"); }

}  // namespace

// clock_ is also installed as the global timebase::Clock, so a test can move "now" forward while a
// task is alive, as setCompletedAt does.
class TaskTest : public QObject {
    Q_OBJECT

    std::shared_ptr<timebase::ManualClock> clock_;

private slots:
    // QtTest calls this before each test function. Because the clock is pinned to kNow, Task::init
    // stamps created and updated times equal to kNow. The default locale is set so formatted dates
    // do not depend on the machine running the tests.
    void init() {
        clock_ = std::make_shared<timebase::ManualClock>(kNow);
        timebase::Clock::setInstance(clock_);
        CurrentUser::clear();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Runs after each test function and removes the manual clock, the signed-in user and the
    // forced locale, so a later test cannot see them.
    void cleanup() {
        timebase::Clock::setInstance(nullptr);
        CurrentUser::clear();
        QLocale::setDefault(QLocale::system());
    }

    void initDefaults() {
        const Task t = Task::init();
        QCOMPARE(t.className(), QString("Task"));
        // A locally made id is "local_" followed by a lowercase version-1 UUID with the 8, 9, a or
        // b variant digit.
        QVERIFY(QRegularExpression("^local_[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(t.objectId())
                    .hasMatch());
        QVERIFY(t.hasLocalId());
        QCOMPARE(t.name(), QString());
        QCOMPARE(t.note(), QString());
        QVERIFY(!t.picture());
        // Both stamps equal kNow exactly because the manual clock does not move during the test.
        QCOMPARE(t.createdTime(), kNow);
        QCOMPARE(t.updatedTime(), kNow);
        QVERIFY(!t.actionDate());
        QCOMPARE(t.reminder(), TaskReminder::NONE);
        QCOMPARE(t.completedDates(), QStringList());
        QCOMPARE(t.sortIndex(), 0);
        QCOMPARE(t.level(), TaskLevel::IMP_NO_UGT);
        // The level is stored as its index, so IMP_NO_UGT reads back from the raw field as 1.
        QCOMPARE(t.getInt("level"), 1);
        // With no start or end given, start is five minutes after now and end is one hour after
        // that: 14:30:31.250 and 15:30:31.250 for kNow at 14:25:31.250.
        QCOMPARE(t.startTime(), kNow.addMSecs(5 * kMinute));
        QCOMPARE(t.endTime(), kNow.addMSecs(65 * kMinute));
        QCOMPARE(t.startTime()->timeSpec(), Qt::LocalTime);
        QVERIFY(!t.isAllDay() && !t.test() && !t.deleted() && !t.pinned());
        QCOMPARE(t.getBool("isAllDay"), false);
        QCOMPARE(t.repeatRule(), QString());
        QCOMPARE(t.tags(), QStringList());
        QCOMPARE(t.tomatoes(), json::array());
        // Stored order of the keys.
        QStringList keys;
        // fields() keeps insertion order, so walking it gives the order in which Task::init writes
        // keys. The key view is converted with an explicit size.
        for (const auto& kv : t.fields()) keys << QString::fromUtf8(kv.key().data(), kv.key().size());
        // The 17 keys exclude picture and actionDate, which are only stored when given, and the
        // id. The stored key is "updateTime" even though the getter is updatedTime.
        QCOMPARE(keys, QStringList({"name", "note", "createdTime", "updateTime", "reminder", "completedDates",
                                    "sortIndex", "level", "startTime", "endTime", "isAllDay", "repeatRule", "tags",
                                    "tomatoes", "test", "deleted", "pinned"}));
        // Two new events never share an id.
        QVERIFY(Task::init().objectId() != t.objectId());
    }

    // clang-format off
    void initArguments_data() {
        QTest::addColumn<bool>("withStart");
        QTest::addColumn<bool>("withEnd");
        QTest::addColumn<QDateTime>("expectedStart");
        QTest::addColumn<QDateTime>("expectedEnd");
        // Adding 3600 seconds counts real elapsed time, so if the local zone skips an hour that
        // night the expected end is not 02:30 on the wall clock.
        const QDateTime start(QDate(2026, 3, 29), QTime(1, 30));  // before the skipped hour
        const QDateTime end(QDate(2026, 3, 29), QTime(5, 0));
        QTest::newRow("start only: one hour later, across the change") << true << false << start << start.addSecs(3600);
        QTest::newRow("start and end") << true << true << start << end;
        // With only an end given, the start still falls back to five minutes after now, and the
        // given end is kept even though it lies on a later day.
        QTest::newRow("end only") << false << true << kNow.addMSecs(5 * kMinute) << end;
        QTest::newRow("neither") << false << false << kNow.addMSecs(5 * kMinute) << kNow.addMSecs(65 * kMinute);
    }
    // clang-format on
    void initArguments() {
        QFETCH(bool, withStart);
        QFETCH(bool, withEnd);
        QFETCH(QDateTime, expectedStart);
        QFETCH(QDateTime, expectedEnd);
        // TaskInit members are optionals, so leaving one unset makes Task::init fall back to its
        // default for that value.
        TaskInit opts;
        if (withStart) opts.startTime = QDateTime(QDate(2026, 3, 29), QTime(1, 30));
        if (withEnd) opts.endTime = QDateTime(QDate(2026, 3, 29), QTime(5, 0));
        const Task t = Task::init(TaskLevel::IMP_UGT, opts);
        QCOMPARE(t.startTime(), expectedStart);
        QCOMPARE(t.endTime(), expectedEnd);
        QCOMPARE(t.level(), TaskLevel::IMP_UGT);
    }

    // Every TaskInit member is filled in here to check that each one replaces the matching
    // default.
    void initKeepsGivenValues() {
        TaskInit opts;
        // An id without the "local_" prefix makes hasLocalId false.
        opts.objectId = "00005";
        opts.name = "Write";
        opts.note = "n";
        opts.picture = parse::ParseFile{"a.png", "http://x/a.png"};
        opts.createdTime = kNow.addDays(-3);
        opts.updatedTime = kNow.addDays(-2);
        opts.actionDate = kNow.addDays(-1);
        opts.reminder = TaskReminder::BEFORE_WEEK1;
        opts.completedDates = QStringList{day(-1)};
        opts.sortIndex = 7;
        opts.isAllDay = true;
        opts.repeatRule = "FREQ=DAILY;INTERVAL=1";
        opts.tags = QStringList{"工作"};
        opts.tomatoes = json::array{json::object{{"x", 1}}};
        opts.test = true;
        opts.deleted = true;
        opts.pinned = true;
        const Task t = Task::init(TaskLevel::NO_IMP_NO_UGT, opts);
        QCOMPARE(t.objectId(), QString("00005"));
        QVERIFY(!t.hasLocalId());
        QCOMPARE(t.name(), QString("Write"));
        QCOMPARE(t.note(), QString("n"));
        QCOMPARE(t.picture(), opts.picture);
        QCOMPARE(t.createdTime(), opts.createdTime);
        QCOMPARE(t.updatedTime(), opts.updatedTime);
        QCOMPARE(t.actionDate(), opts.actionDate);
        QCOMPARE(t.reminder(), TaskReminder::BEFORE_WEEK1);
        // BEFORE_WEEK1 is stored as index 10.
        QCOMPARE(t.getInt("reminder"), 10);
        QCOMPARE(t.completedDates(), opts.completedDates);
        QCOMPARE(t.sortIndex(), 7);
        // NO_IMP_NO_UGT is stored as 3, which matches the 0 to 3 order used by levelText.
        QCOMPARE(t.getInt("level"), 3);
        QVERIFY(t.isAllDay() && t.test() && t.deleted() && t.pinned());
        QCOMPARE(t.repeatRule(), *opts.repeatRule);
        QCOMPARE(t.tags(), opts.tags);
        QCOMPARE(t.tomatoes(), opts.tomatoes);
    }

    // clang-format off
    void accessList_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    // clang-format on
    void accessList() {
        QFETCH(bool, signedIn);
        // Signing in must happen before Task::init, because the task reads the current user when
        // it is created.
        if (signedIn) CurrentUser::set(QString("userA"));
        const Task t = Task::init();
        if (!signedIn) {
            QVERIFY(!t.acl());
            // When signed out, the serialised task has no ACL key at all, not an empty one.
            QVERIFY(!t.toJson().contains("ACL"));
            return;
        }
        QVERIFY(t.acl());
        // Only the creating user gets read and write access, and public access stays off.
        QCOMPARE(t.acl()->toJson(), (json::object{{"userA", json::object{{"read", true}, {"write", true}}}}));
        QVERIFY(!t.acl()->publicReadAccess() && !t.acl()->publicWriteAccess());
    }

    // A default-constructed Task stores nothing, so every getter falls back to a default.
    void plainConstructorHasNothing() {
        const Task t;
        QCOMPARE(t.className(), QString("Task"));
        QVERIFY(t.objectId().isEmpty());
        QVERIFY(t.fields().empty());
        QVERIFY(!t.acl());
        QCOMPARE(t.level(), TaskLevel::IMP_NO_UGT);
        // level() still reports IMP_NO_UGT, but hasLevel shows that no level was stored.
        QVERIFY(!t.hasLevel());
        QCOMPARE(t.reminder(), TaskReminder::NONE);
        // The list getters return empty optionals, not empty lists.
        QVERIFY(!t.completedDates() && !t.tags() && !t.tomatoes());
    }

    // clang-format off
    void resetCopiesEveryStoredKeyAndTheAccessList_data() {
        QTest::addColumn<bool>("sourceAcl");
        QTest::newRow("source with a list") << true;
        QTest::newRow("source without one") << false;
    }
    // clang-format on
    void resetCopiesEveryStoredKeyAndTheAccessList() {
        QFETCH(bool, sourceAcl);
        // The source only gets an ACL when someone is signed in at creation.
        if (sourceAcl) CurrentUser::set(QString("owner"));
        TaskInit opts;
        // picture and actionDate are given so that every optional key is stored in the source.
        opts.picture = parse::ParseFile{"a.png", "http://x/a.png"};
        opts.actionDate = kNow;
        Task source = Task::init(TaskLevel::UGT_NO_IMP, opts);
        // "extra" is not one of the task's fields, so reset must leave it out.
        source.set("extra", "not a field of the event");
        // Reading back JSON that carries a createdAt gives the source server metadata, which the
        // copy must not inherit (see below).
        source.readJson([&] {
            json::object o = source.toJson();
            o["createdAt"] = "2026-01-01T00:00:00.000Z";
            return o;
        }());
        // Whoever is signed in now, the copy keeps the source's list.
        CurrentUser::set(QString("someoneElse"));
        const Task copy = Task::reset(source);
        QCOMPARE(copy.className(), QString("Task"));
        QCOMPARE(copy.objectId(), source.objectId());
        // In the row without a signed-in owner, both sides have no ACL and compare equal.
        QCOMPARE(copy.acl(), source.acl());
        QVERIFY(!copy.has("extra"));
        QVERIFY(!copy.createdAt());
        json::object expected = source.fields();
        expected.erase("extra");
        QCOMPARE(copy.fields(), expected);
        // 19 is the 17 default keys plus picture and actionDate.
        QCOMPARE(copy.fields().size(), std::size_t(19));  // every key but the id
    }

    // clang-format off
    void completion_data() {
        // askDay is a day offset from kNow passed to isCompletedAt. completedNow is isCompleted()
        // for today, and beforeCompleted is isBeforeCompleted().
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<int>("askDay");
        QTest::addColumn<bool>("completedAt");
        QTest::addColumn<bool>("completedNow");
        QTest::addColumn<bool>("beforeCompleted");
        const QString daily = "FREQ=DAILY;INTERVAL=1";
        // With an empty rule the task is one-off: any listed day counts as done for any asked day,
        // even a week later.
        QTest::newRow("one-off done yesterday: done today too") << "" << QStringList{day(-1)} << 0 << true << true << true;
        QTest::newRow("one-off done yesterday, asked next week") << "" << QStringList{day(-1)} << 7 << true << true << true;
        QTest::newRow("one-off never done") << "" << QStringList{} << 0 << false << false << false;
        // A rule made only of blanks is treated like an empty rule.
        QTest::newRow("blanks count as no rule") << "  \t " << QStringList{day(-1)} << 0 << true << true << true;
        // A repeating task is judged per day, so being done yesterday does not make it done today.
        QTest::newRow("repeating done yesterday only") << daily << QStringList{day(-1)} << 0 << false << false << true;
        QTest::newRow("repeating, asked for yesterday") << daily << QStringList{day(-1)} << -1 << true << false << true;
        // Across these rows, isBeforeCompleted is true exactly when some day is listed but today
        // is not, whatever the rule.
        QTest::newRow("repeating done today") << daily << QStringList{day(0)} << 0 << true << true << false;
        QTest::newRow("repeating done both days") << daily << QStringList{day(-1), day(0)} << 0 << true << true << false;
        QTest::newRow("one-off done today") << "" << QStringList{day(0)} << 0 << true << true << false;
    }
    // clang-format on
    void completion() {
        QFETCH(QString, rule);
        QFETCH(QStringList, done);
        QFETCH(int, askDay);
        QFETCH(bool, completedAt);
        QFETCH(bool, completedNow);
        QFETCH(bool, beforeCompleted);
        TaskInit opts;
        opts.repeatRule = rule;
        opts.completedDates = done;
        const Task t = Task::init(TaskLevel::IMP_UGT, opts);
        QCOMPARE(t.isCompletedAt(kNow.addDays(askDay)), completedAt);
        QCOMPARE(t.isCompleted(), completedNow);
        QCOMPARE(t.isBeforeCompleted(), beforeCompleted);
    }

    // clang-format off
    void setCompletedAt_data() {
        // absentList removes the completedDates key entirely. changed is the expected return value
        // of setCompletedAt, and after is the expected list.
        QTest::addColumn<bool>("absentList");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("mark today") << false << QStringList{} << qint64(0) << true << true << QStringList{day(0)};
        // Marking an already listed day keeps a single entry but still reports a change and sets
        // actionDate.
        QTest::newRow("mark today twice: listed once")
            << false << QStringList{day(0)} << qint64(0) << true << true << QStringList{day(0)};
        QTest::newRow("absent list is made") << true << QStringList{} << qint64(0) << true << true << QStringList{day(0)};
        // A newly marked day is appended, not sorted, so yesterday comes after today.
        QTest::newRow("mark yesterday") << false << QStringList{day(0)} << -kDay << true << true
                                        << QStringList{day(0), day(-1)};
        QTest::newRow("unmark yesterday") << false << QStringList{day(-1), day(0)} << -kDay << false << true
                                          << QStringList{day(0)};
        // Unmarking a day that is not listed still returns true and leaves the list as it was.
        QTest::newRow("unmark a day not listed") << false << QStringList{day(-1)} << qint64(0) << false << true
                                                 << QStringList{day(-1)};
        // Refusal is by instant, not by date. After the one-second advance, now is kNow+1s, so
        // kNow+60s lies in the future even though it is the same day.
        QTest::newRow("a minute ahead is refused") << false << QStringList{} << kMinute << true << false
                                                   << QStringList{};
        QTest::newRow("tomorrow is refused") << false << QStringList{day(-1)} << kDay << false << false
                                             << QStringList{day(-1)};
    }
    // clang-format on
    void setCompletedAt() {
        QFETCH(bool, absentList);
        QFETCH(QStringList, before);
        QFETCH(qint64, offsetMs);
        QFETCH(bool, done);
        QFETCH(bool, changed);
        QFETCH(QStringList, after);
        TaskInit opts;
        opts.repeatRule = "FREQ=DAILY;INTERVAL=1";
        opts.completedDates = before;
        Task t = Task::init(TaskLevel::IMP_UGT, opts);
        // Removing the key after creation tests the path where setCompletedAt has no list to start
        // from.
        if (absentList) t.unset("completedDates");
        // Moving the clock by 1000 ms makes the expected actionDate differ from kNow, so it must
        // come from the clock at the time of the change. It also puts offset 0 one second in the
        // past.
        clock_->advance(1000);  // "actionDate" must be the moment of the change
        QCOMPARE(t.setCompletedAt(kNow.addMSecs(offsetMs), done), changed);
        // A refused change on an absent list must not create the key.
        if (absentList && !changed)
            QVERIFY(!t.completedDates());
        else
            QCOMPARE(t.completedDates(), after);
        // Task::init gave no actionDate, so one exists only if setCompletedAt accepted the change.
        if (changed)
            QCOMPARE(t.actionDate(), kNow.addMSecs(1000));
        else
            QVERIFY(!t.actionDate());
    }

    // setCompleted acts on today's date from the clock: true appends day(0) and false removes only
    // that entry.
    void isCompletedSetterMarksToday() {
        // Designated initializers must follow TaskInit's member order, here completedDates before
        // repeatRule.
        Task t = Task::init(TaskLevel::IMP_UGT, {.completedDates = QStringList{day(-1)}, .repeatRule = "FREQ=DAILY"});
        t.setCompleted(true);
        QCOMPARE(t.completedDates(), (QStringList{day(-1), day(0)}));
        QVERIFY(t.isCompleted());
        t.setCompleted(false);
        QCOMPARE(t.completedDates(), QStringList{day(-1)});
        QVERIFY(!t.isCompleted());
    }

    // clang-format off
    void levelText_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("key");
        QTest::newRow("0") << 0 << "important_urgent_abbr";
        QTest::newRow("1") << 1 << "important_not_urgent_abbr";
        QTest::newRow("2") << 2 << "urgent_not_important_abbr";
        QTest::newRow("3") << 3 << "not_important_not_urgent_abbr";
    }
    // clang-format on
    void levelText() {
        QFETCH(int, level);
        QFETCH(QString, key);
        // fromIndex returns an optional level that is dereferenced here. The expected text goes
        // through the same translator, so the check does not depend on which language is active.
        QCOMPARE(Task::init(*fromIndex<TaskLevel>(level)).levelText(), TranslationService::tr(key));
    }

    // clang-format off
    void repeatTypeText_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("expected");
        const QDate sunday(2026, 3, 29);
        const QDate tuesday(2026, 3, 3);
        const QDate valentine(2027, 2, 14);
        // Only "never" and "daily" are looked up through TranslationService; the weekly, monthly
        // and yearly expectations are literal strings.
        const QString never = TranslationService::tr("never");
        const QString daily = TranslationService::tr("daily");
        QTest::newRow("empty") << "" << sunday << never;
        QTest::newRow("blanks") << "   " << sunday << never;
        QTest::newRow("daily") << "FREQ=DAILY;INTERVAL=1" << sunday << daily;
        // The interval is ignored for the type text, so every other day still reads as daily.
        QTest::newRow("every other day") << "FREQ=DAILY;INTERVAL=2" << sunday << daily;
        QTest::newRow("weekly on Sunday") << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1" << sunday << QString("每周日");
        // An explicit BYDAY wins over the weekday of the start date.
        QTest::newRow("weekly on Sunday, start moved to Tuesday")
            << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1" << tuesday << QString("每周日");
        // When several days are listed, the first one as written is used, not the earliest in the
        // week.
        QTest::newRow("weekly: the first day as written") << "FREQ=WEEKLY;BYDAY=TH,MO;INTERVAL=1" << sunday
                                                          << QString("每周四");
        // With no BYDAY the weekday comes from the start date, and with no BYMONTHDAY the day of
        // month does, for example the 3rd for tuesday.
        QTest::newRow("weekly without days: the start's") << "FREQ=WEEKLY" << tuesday << QString("每周二");
        QTest::newRow("weekly on Saturday") << "FREQ=WEEKLY;BYDAY=SA;INTERVAL=1" << sunday << QString("每周六");
        QTest::newRow("monthly on the 5th") << "FREQ=MONTHLY;BYMONTHDAY=5;INTERVAL=1" << tuesday << QString("每月5日");
        QTest::newRow("monthly without a day: the start's") << "FREQ=MONTHLY" << tuesday << QString("每月3日");
        // An UNTIL part does not change the text.
        QTest::newRow("monthly with an end") << "FREQ=MONTHLY;BYMONTHDAY=25;INTERVAL=1;UNTIL=20261231T155959Z"
                                             << tuesday << QString("每月25日");
        QTest::newRow("yearly on 14 February") << "FREQ=YEARLY;BYMONTHDAY=14;BYMONTH=2;INTERVAL=1" << tuesday
                                               << QString("每年2月14日");
        // A yearly rule with no month or day parts takes both from the start date.
        QTest::newRow("yearly from the start") << "FREQ=YEARLY;INTERVAL=1" << valentine << QString("每年2月14日");
        QTest::newRow("lower case parts") << "freq=weekly;byday=su" << tuesday << QString("每周日");
        // A bad BYDAY value, a missing FREQ and free text all fall back to "never".
        QTest::newRow("malformed") << "FREQ=WEEKLY;BYDAY=XX" << sunday << never;
        QTest::newRow("no FREQ") << "INTERVAL=1" << sunday << never;
        QTest::newRow("not a rule at all") << "every day" << sunday << never;
    }
    // clang-format on
    void repeatTypeText() {
        QFETCH(QString, rule);
        QFETCH(QDate, start);
        QFETCH(QString, expected);
        // The start is placed at 09:00 on the row's date, which is where weekly and monthly
        // defaults get their day.
        const Task t = Task::init(TaskLevel::IMP_UGT, {.repeatRule = rule, .startTime = QDateTime(start, QTime(9, 0))});
        QCOMPARE(t.getRepeatTypeText(), expected);
        // With a rule, the details text is the same.
        if (!rule.trimmed().isEmpty()) QCOMPARE(t.getRepeatDetailsText(), expected);
    }

    // clang-format off
    void repeatDetailsText_data() {
        QTest::addColumn<QString>("locale");
        // allDay is -1 to remove the isAllDay key, 0 for a timed task and 1 for an all-day task.
        QTest::addColumn<int>("allDay");  // -1 absent
        QTest::addColumn<bool>("withStart");
        QTest::addColumn<QString>("expected");
        // The rows below are English.
        const QString never = [] {
            const QString before = TranslationService::language();
            TranslationService::setLanguage(QStringLiteral("en"));
            const QString text = TranslationService::tr("never");
            TranslationService::setLanguage(before);
            return text;
        }();
        // All-day tasks show only weekday, month and day. Timed tasks add HH:mm, and without an
        // all-day flag or a start the text is "never".
        QTest::newRow("all-day") << "en_US" << 1 << true << "Sun Mar29";
        QTest::newRow("timed") << "en_US" << 0 << true << "Sun Mar29 09:05";
        QTest::newRow("Chinese all-day") << "zh_CN" << 1 << true << QString("周日 3月29");
        QTest::newRow("no all-day flag") << "en_US" << -1 << true << never;
        QTest::newRow("no start") << "en_US" << 0 << false << never;
    }
    // clang-format on
    void repeatDetailsText() {
        QFETCH(QString, locale);
        QFETCH(int, allDay);
        QFETCH(bool, withStart);
        QFETCH(QString, expected);
        // Dates follow the language the texts are shown in.
        const QString before = TranslationService::language();
        // The translation language is the locale's first two letters, "en" or "zh".
        TranslationService::setLanguage(locale.left(2));
        // The guard restores the language even when a failing QCOMPARE returns from the function
        // early.
        const auto restore = qScopeGuard([before] { TranslationService::setLanguage(before); });
        // No repeat rule is set, yet the details text is still a date, unlike the type text, which
        // gives "never" for an empty rule.
        Task t = Task::init(TaskLevel::IMP_UGT, {.startTime = QDateTime(QDate(2026, 3, 29), QTime(9, 5))});
        if (allDay < 0)
            t.unset("isAllDay");
        else
            t.setIsAllDay(allDay == 1);
        if (!withStart) t.unset("startTime");
        QCOMPARE(t.getRepeatDetailsText(), expected);
    }
};

// Creates a QCoreApplication without a GUI and runs each private slot as a test function.
QTEST_GUILESS_MAIN(TaskTest)
#include "task_test.moc"
