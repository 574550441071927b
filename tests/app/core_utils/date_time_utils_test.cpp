/*
 * Tests DateTimeUtils' date arithmetic, day counting and localised formatting with the local zone
 * forced to Europe/Berlin, so the 2026 daylight-saving changes fall on known days. Each row
 * installs a ManualClock at its own "now", making "today" and "next" deterministic. moments
 * dispatches on an operation name, so one table covers every function taking a single date-time.
 * cleanup drops the manual clock and restores the system locale after each row.
 */
#include <QLocale>
#include <QTest>
#include <ctime>

#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "timebase/clock.h"

// Europe/Berlin in 2026: clocks jump 02:00 -> 03:00 on Sunday 29 March and
// fall back 03:00 -> 02:00 on Sunday 25 October.
namespace {

// Builds a local date-time in the process zone set in initTestCase, with the time defaulting to
// midnight.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

}  // namespace

class DateTimeUtilsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reread TZ; this must happen before any local-time conversion
        // in the tests.
        tzset();
    }
    void cleanup() {
        // Clears the manual clock so a later test never sees an earlier row's fixed "now".
        timebase::Clock::setInstance(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    // Operations of one date-time and the current moment.
    // clang-format off
    void moments_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QDateTime>("arg");
        QTest::addColumn<int>("number");
        QTest::addColumn<QDateTime>("expected");

        auto row = [](const char* name, QDateTime now, const char* op, QDateTime arg, int number, QDateTime expected) {
            QTest::newRow(name) << now << QString(op) << arg << number << expected;
        };
        const QDateTime none;
        row("todayZero", at(2026, 3, 29, 15, 4, 5, 6), "todayZero", none, 0, at(2026, 3, 29));
        row("tomorrowZero at new year", at(2026, 12, 31, 23, 59, 59, 999), "tomorrowZero", none, 0, at(2027, 1, 1));
        row("tomorrowZero before the spring change", at(2026, 3, 28, 12), "tomorrowZero", none, 0, at(2026, 3, 29));
        // reviseToEnd returns the next midnight: 28 February 2028 at 13:14 gives 29 February,
        // because 2028 is a leap year.
        row("reviseToEnd leap year", at(2026, 1, 1), "reviseToEnd", at(2028, 2, 28, 13, 14), 0, at(2028, 2, 29));
        // The autumn change day is 25 hours long, and the result is still the following midnight.
        row("reviseToEnd autumn change day", at(2026, 1, 1), "reviseToEnd", at(2026, 10, 25, 2, 30), 0, at(2026, 10, 26));

        // Only the time of day of the timestamp is used and its seconds are dropped, so 09:09:42
        // becomes 09:09; a time equal to now counts as still today.
        row("daily before the time", at(2026, 6, 10, 9, 8), "nextInstanceOfTime", at(2020, 1, 1, 9, 9, 42), 0,
            at(2026, 6, 10, 9, 9));
        row("daily exactly now", at(2026, 6, 10, 9, 9), "nextInstanceOfTime", at(2020, 1, 1, 9, 9), 0,
            at(2026, 6, 10, 9, 9));
        row("daily after the time", at(2026, 6, 10, 9, 10), "nextInstanceOfTime", at(2020, 1, 1, 9, 9), 0,
            at(2026, 6, 11, 9, 9));
        row("daily into summer time", at(2026, 3, 28, 10), "nextCanNoticeTime", at(2026, 1, 5, 9, 9), 0,
            at(2026, 3, 29, 9, 9));
        row("daily into winter time", at(2026, 10, 24, 21, 30), "nextCanNoticeTime", at(2026, 1, 5, 21, 21), 0,
            at(2026, 10, 25, 21, 21));
        // 02:30 does not exist on 29 March, so the reading lands on 03:00.
        row("daily in the skipped hour", at(2026, 3, 28, 3), "nextCanNoticeTime", at(2026, 1, 5, 2, 30), 0,
            at(2026, 3, 29, 3, 0));

        // Wednesday 25 March 2026.
        row("weekly today not passed", at(2026, 3, 25, 10), "nextCanNoticeWeekTime", at(2026, 1, 1, 11, 0), 3,
            at(2026, 3, 25, 11, 0));
        row("weekly today passed", at(2026, 3, 25, 10), "nextCanNoticeWeekTime", at(2026, 1, 1, 9, 0), 3,
            at(2026, 4, 1, 9, 0));
        row("weekly yesterday's weekday", at(2026, 3, 25, 10), "nextCanNoticeWeekTime", at(2026, 1, 1, 9, 0), 2,
            at(2026, 3, 31, 9, 0));
        row("weekly Sunday of the change", at(2026, 3, 25, 10), "nextCanNoticeWeekTime", at(2026, 1, 1, 9, 9), 7,
            at(2026, 3, 29, 9, 9));
        // 22 October is a Thursday (4) and 22:00 is past 21:21, so the next one is 29 October,
        // after the change, still at 21:21 wall-clock time.
        row("weekly across the autumn change", at(2026, 10, 22, 22), "nextCanNoticeWeekTime",
            at(2026, 1, 1, 21, 21), 4, at(2026, 10, 29, 21, 21));

        row("copyWith hour only", at(2026, 1, 1), "copyWith hour", at(2026, 5, 6, 7, 8, 9, 10), 21,
            at(2026, 5, 6, 21, 8, 9, 10));
        // Setting hour 2 on the spring change day falls into the skipped hour and gives 03:00.
        row("copyWith into the skipped hour", at(2026, 1, 1), "copyWith hour", at(2026, 3, 29, 1, 15), 2,
            at(2026, 3, 29, 3, 0));
        // resetWith sets the hour and minute and zeroes the seconds and milliseconds, keeping the
        // date.
        row("resetWith", at(2026, 1, 1), "resetWith 9:09", at(2026, 5, 6, 7, 8, 9, 10), 0, at(2026, 5, 6, 9, 9));
    }
    // clang-format on
    void moments() {
        QFETCH(QDateTime, now);
        QFETCH(QString, op);
        QFETCH(QDateTime, arg);
        QFETCH(int, number);
        QFETCH(QDateTime, expected);
        timebase::Clock::setInstance(std::make_shared<timebase::ManualClock>(now));
        QDateTime got;
        if (op == "todayZero")
            got = DateTimeUtils::todayZero();
        else if (op == "tomorrowZero")
            got = DateTimeUtils::tomorrowZero();
        else if (op == "reviseToEnd")
            got = DateTimeUtils::reviseToEnd(arg);
        else if (op == "nextInstanceOfTime")
            got = DateTimeUtils::nextInstanceOfTime(arg.toMSecsSinceEpoch());
        else if (op == "nextCanNoticeTime")
            got = DateTimeUtils::nextCanNoticeTime(arg);
        else if (op == "nextCanNoticeWeekTime")
            got = DateTimeUtils::nextCanNoticeWeekTime(arg, number);
        else if (op == "copyWith hour")
            got = DateTimeUtils::copyWith(arg, number);
        else if (op == "resetWith 9:09")
            got = DateTimeUtils::resetWith(arg, 9, 9);
        else
            QFAIL("unknown operation");
        QCOMPARE(got, expected);
        // QDateTime equality compares instants only; the ISO text also checks the wall-clock
        // reading, offset and milliseconds.
        QCOMPARE(got.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs));
    }

    // clang-format off
    void dayDifference_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("today");
        QTest::newRow("same day") << at(2026, 6, 1, 23, 59) << at(2026, 6, 1, 0, 0) << 0 << true;
        QTest::newRow("tomorrow") << at(2026, 6, 1, 23, 59) << at(2026, 6, 2, 0, 1) << 1 << false;
        QTest::newRow("yesterday") << at(2026, 6, 1, 0, 0) << at(2026, 5, 31, 23, 59) << -1 << false;
        // A 23-hour day: 47 hours from midnight to midnight are two days.
        QTest::newRow("over the spring change") << at(2026, 3, 28, 22) << at(2026, 3, 30, 8) << 2 << false;
        // Days are counted by calendar date, not by 24-hour spans: from 30 March 01:00 back to 28
        // March 23:00 is two days.
        QTest::newRow("back over the spring change") << at(2026, 3, 30, 1) << at(2026, 3, 28, 23) << -2 << false;
        QTest::newRow("over the autumn change") << at(2026, 10, 24, 10) << at(2026, 10, 26, 0, 30) << 2 << false;
        // On the 23-hour change day, 23:30 and that day's midnight are still the same day.
        QTest::newRow("on the spring change day") << at(2026, 3, 29, 23, 30) << at(2026, 3, 29, 0, 0) << 0 << true;
        // 2026 is not a leap year, so 1 January 2027 is 365 days ahead, whatever its hour.
        QTest::newRow("a year ahead") << at(2026, 1, 1) << at(2027, 1, 1, 12) << 365 << false;
    }
    // clang-format on
    void dayDifference() {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, t);
        QFETCH(int, days);
        QFETCH(bool, today);
        timebase::Clock::setInstance(std::make_shared<timebase::ManualClock>(now));
        QCOMPARE(DateTimeUtils::calculateDifference(t), days);
        QCOMPARE(DateTimeUtils::isToday(t), today);
    }

    // clang-format off
    void format_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << "en" << "yyyy-MM-dd HH:mm" << "2026-03-29 03:05";
        QTest::newRow("English weekday") << "en" << "ddd MMMdd HH:mm" << "Sun Mar29 03:05";
        QTest::newRow("English long") << "en" << "MMM d, dddd" << "Mar 29, Sunday";
        QTest::newRow("Chinese weekday") << "zh" << "ddd MMMdd HH:mm" << "周日 3月29 03:05";
        QTest::newRow("Chinese long") << "zh" << "dddd" << "星期日";
    }
    // clang-format on
    void format() {
        QFETCH(QString, language);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // The process locale stays English: dates follow the texts' language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TranslationService::setLanguage(language);
        // An absent date formats to empty text, whatever the pattern.
        QCOMPARE(DateTimeUtils::format(std::nullopt, pattern), QString());
        QCOMPARE(DateTimeUtils::format(at(2026, 3, 29, 3, 5), pattern), text);
        // Every row sets its own language before checking, so leaving Chinese active here does not
        // affect the next row.
        TranslationService::setLanguage("zh");
    }
};

// These functions need no GUI application object.
QTEST_GUILESS_MAIN(DateTimeUtilsTest)
#include "date_time_utils_test.moc"
