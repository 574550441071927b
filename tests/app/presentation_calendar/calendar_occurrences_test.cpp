/*
 * Checks how CalendarOccurrences turns stored appointments into dated occurrences, marks them
 * done, picks a start for a new event and writes the agenda's time line. The data-driven cases
 * build one appointment with entry() and expand it over an inclusive day range. starts() then
 * turns the result into wall-clock strings for comparison. ZoneScope switches the process time
 * zone for a single case, and init() resets the language before each test so the English agenda
 * text can be matched. Cases with an empty zone run in the test's own zone, whose offset the data
 * expects to go from +1 to +2 on 29 March 2026.
 */
#include <QTest>
#include <ctime>

#include "core/translations/translation_service.h"
#include "presentation/pages/calendar/calendar_occurrences.h"
#include "support/test_values.h"

namespace {

// Runs a case in another zone and puts the test's own back afterwards.
class ZoneScope {
public:
    // Saves the current TZ before changing it; an empty zone leaves everything as it is, and tzset
    // makes the C library reread TZ so local-time conversions use the new zone.
    explicit ZoneScope(const QByteArray& zone) : old_(qgetenv("TZ")) {
        if (zone.isEmpty()) return;
        changed_ = true;
        qputenv("TZ", zone);
        tzset();
    }
    // Restores only when the constructor changed the zone, so a case without a zone never touches
    // TZ.
    ~ZoneScope() {
        if (!changed_) return;
        qputenv("TZ", old_);
        tzset();
    }

private:
    // The TZ value seen at construction, written back on destruction.
    QByteArray old_;
    bool changed_ = false;
};

using testsupport::local;
// Parses a yyyy-MM-dd day; text in any other form gives an invalid QDate.
QDate day(const QString& text) { return QDate::fromString(text, Qt::ISODate); }

// The end is the start plus the minutes, e.g. 22:00 with 120 gives 00:00 the next day; an empty or
// blank rule is treated as no repetition by the cases below.
TaskAppointment entry(const QString& start, int minutes, const QString& rule, bool allDay = false) {
    TaskAppointment a;
    a.objectId = QStringLiteral("ev1");
    a.startTime = local(start);
    a.endTime = a.startTime.addSecs(qint64(minutes) * 60);
    a.isAllDay = allDay;
    a.subject = QStringLiteral("Event");
    a.recurrenceRule = rule;
    return a;
}

// Formats in local time without an offset, so the cases compare wall-clock times in the zone of
// the case.
QStringList starts(const QList<CalendarOccurrence>& list) {
    QStringList out;
    for (const CalendarOccurrence& o : list) out << o.start.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return out;
}

}  // namespace

class CalendarOccurrencesTest : public QObject {
    Q_OBJECT

private slots:
    // Agenda text such as "All Day" depends on the language, so each test starts from English.
    void init() { TranslationService::setLanguage(QStringLiteral("en")); }

    // The occurrences of one event over the days shown, with wall-clock
    // starts in the zone of the case.
    // clang-format off
    void expansion_data() {
        // An empty zone keeps the test's own zone.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("expected");

        // 20:00 at UTC+8 is 12:00 UTC: the 4th is before the end at 13:00 UTC,
        // though its wall-clock time is later than 13:00.
        QTest::newRow("until as an instant at UTC+8") << QByteArray("Asia/Shanghai")
            << "2026-03-02 20:00" << 60 << "FREQ=DAILY;INTERVAL=1;UNTIL=20260304T130000Z" << "2026-03-01" << "2026-03-10"
            << QStringList{"2026-03-02 20:00", "2026-03-03 20:00", "2026-03-04 20:00"};
        // The start stays at 10:00 on both sides of the change, so the UTC instant moves one hour
        // earlier.
        QTest::newRow("wall clock kept over the spring change") << QByteArray()
            << "2026-03-22 10:00" << 60 << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1" << "2026-03-16" << "2026-04-05"
            << QStringList{"2026-03-22 10:00", "2026-03-29 10:00", "2026-04-05 10:00"};
        // 02:30 on 29 March does not exist, so that occurrence moves forward by the one-hour gap
        // to 03:30, and the next day is back at 02:30.
        QTest::newRow("a skipped hour moves on by the gap") << QByteArray()
            << "2026-03-28 02:30" << 30 << "FREQ=DAILY;INTERVAL=1" << "2026-03-28" << "2026-03-30"
            << QStringList{"2026-03-28 02:30", "2026-03-29 03:30", "2026-03-30 02:30"};
        // February and April have no 31st and give no occurrence rather than a clamped day.
        QTest::newRow("the 31st skips shorter months") << QByteArray()
            << "2026-01-31 08:00" << 60 << "FREQ=MONTHLY;BYMONTHDAY=31;INTERVAL=1" << "2026-01-01" << "2026-05-31"
            << QStringList{"2026-01-31 08:00", "2026-03-31 08:00", "2026-05-31 08:00"};
        // Only leap years have the day, so 2028 shows one occurrence and 2027 below shows none.
        QTest::newRow("29 February in a leap year") << QByteArray()
            << "2024-02-29 09:00" << 60 << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;INTERVAL=1" << "2028-01-31" << "2028-03-12"
            << QStringList{"2028-02-29 09:00"};
        QTest::newRow("29 February in a common year") << QByteArray()
            << "2024-02-29 09:00" << 60 << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;INTERVAL=1" << "2027-02-01" << "2027-03-14"
            << QStringList{};
        // COUNT=3 counts the start itself: the 2nd, 3rd and 4th.
        QTest::newRow("count includes the start") << QByteArray()
            << "2026-03-02 09:00" << 60 << "FREQ=DAILY;INTERVAL=1;COUNT=3" << "2026-02-23" << "2026-04-05"
            << QStringList{"2026-03-02 09:00", "2026-03-03 09:00", "2026-03-04 09:00"};
        // The count ends on the 4th, before the range begins on the 9th.
        QTest::newRow("count used up before the range") << QByteArray()
            << "2026-03-02 09:00" << 60 << "FREQ=DAILY;INTERVAL=1;COUNT=3" << "2026-03-09" << "2026-03-15"
            << QStringList{};
        // The Wednesday start is kept even though the rule names Mondays only.
        QTest::newRow("a start off the rule is the first") << QByteArray()
            << "2026-03-04 09:00" << 60 << "FREQ=WEEKLY;BYDAY=MO;INTERVAL=1" << "2026-03-02" << "2026-03-22"
            << QStringList{"2026-03-04 09:00", "2026-03-09 09:00", "2026-03-16 09:00"};
        // An UNTIL before the start still leaves the start as the single occurrence.
        QTest::newRow("until before the start leaves the start") << QByteArray()
            << "2026-03-04 09:00" << 60 << "FREQ=DAILY;INTERVAL=1;UNTIL=20260301T000000Z" << "2026-03-02" << "2026-03-22"
            << QStringList{"2026-03-04 09:00"};
        // An unreadable FREQ shows only the start, and only when the start falls in the range, as
        // the next case shows.
        QTest::newRow("an unreadable rule shows the start only") << QByteArray()
            << "2026-03-04 09:00" << 60 << "FREQ=SOMETIMES;INTERVAL=1" << "2026-03-02" << "2026-03-22"
            << QStringList{"2026-03-04 09:00"};
        QTest::newRow("an unreadable rule outside the range") << QByteArray()
            << "2026-02-04 09:00" << 60 << "FREQ=DAILY;INTERVAL=x" << "2026-03-02" << "2026-03-22"
            << QStringList{};
        // Every second Wednesday from 31 December: 14 and 28 Jan, 11 and 25 Feb, then 11 and 25
        // Mar inside the range.
        QTest::newRow("an earlier start repeats into the range") << QByteArray()
            << "2025-12-31 07:00" << 30 << "FREQ=WEEKLY;BYDAY=WE;INTERVAL=2" << "2026-03-02" << "2026-03-31"
            << QStringList{"2026-03-11 07:00", "2026-03-25 07:00"};
        // Sunday 20:00 for 26 hours reaches the Monday the range starts with.
        QTest::newRow("an occurrence reaching into the range") << QByteArray()
            << "2026-03-01 20:00" << 26 * 60 << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1" << "2026-03-09" << "2026-03-15"
            << QStringList{"2026-03-08 20:00", "2026-03-15 20:00"};
        // Without a rule there is only the start, here a day before the range.
        QTest::newRow("no rule, before the range") << QByteArray()
            << "2026-03-01 09:00" << 60 << "" << "2026-03-02" << "2026-03-08"
            << QStringList{};
        QTest::newRow("blank rule is none") << QByteArray()
            << "2026-03-03 09:00" << 60 << "  " << "2026-03-02" << "2026-03-08"
            << QStringList{"2026-03-03 09:00"};
    }
    // clang-format on
    void expansion() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, start);
        QFETCH(int, minutes);
        QFETCH(QString, rule);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, expected);
        // Must come before entry() and day(), because local() reads the start in the zone set
        // here.
        ZoneScope z(zone);
        const QList<CalendarOccurrence> got = CalendarOccurrences::expand({entry(start, minutes, rule)}, day(first),
                                                                          day(last));
        QCOMPARE(starts(got), expected);
        for (const CalendarOccurrence& o : got) {
            // Each occurrence keeps the full duration in seconds, including the one across the
            // spring change.
            QCOMPARE(o.start.secsTo(o.end), qint64(minutes) * 60);
            // Every occurrence overlaps the range by at least one day.
            QVERIFY(o.lastDay >= day(first) && o.firstDay <= day(last));
        }
    }

    // The days an occurrence covers: an end at midnight does not take the
    // next day; an all-day entry takes its end day.
    void coveredDays() {
        // Returns a default occurrence when nothing is expanded, so a missing result fails the day
        // comparisons.
        const auto one = [](const TaskAppointment& a) {
            const auto list = CalendarOccurrences::expand({a}, day("2026-03-01"), day("2026-03-31"));
            return list.isEmpty() ? CalendarOccurrence() : list.first();
        };
        // 22:00 for 120 minutes ends exactly at midnight, which does not count the 11th.
        CalendarOccurrence o = one(entry("2026-03-10 22:00", 120, QString()));
        QCOMPARE(o.firstDay, day("2026-03-10"));
        QCOMPARE(o.lastDay, day("2026-03-10"));
        // One more minute ends at 00:01 and takes the 11th.
        o = one(entry("2026-03-10 22:00", 121, QString()));
        QCOMPARE(o.lastDay, day("2026-03-11"));
        // An all-day entry ending at 00:00 on the 12th does take the 12th, unlike a timed entry.
        TaskAppointment allDay = entry("2026-03-10 00:00", 0, QString(), true);
        allDay.endTime = local("2026-03-12 00:00");
        o = one(allDay);
        QCOMPARE(o.firstDay, day("2026-03-10"));
        QCOMPARE(o.lastDay, day("2026-03-12"));
        QVERIFY(o.covers(day("2026-03-11")));
    }

    // Each occurrence knows whether the event is done on its own day.
    void doneIsPerOccurrenceDay() {
        TaskAppointment a = entry("2026-03-02 09:00", 60, QStringLiteral("FREQ=WEEKLY;BYDAY=MO;INTERVAL=1"));
        // Dates are yyyy-MM-dd strings; the range holds Mondays 2, 9 and 16, and only the 9th
        // matches.
        a.completedDates = {QStringLiteral("2026-03-09")};
        const auto got = CalendarOccurrences::expand({a}, day("2026-03-02"), day("2026-03-22"));
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0].done, false);
        QCOMPARE(got[1].done, true);
        QCOMPARE(got[2].done, false);
    }

    // A long press creates at 09:00 on a day cell and at the slot's own time
    // otherwise, by the wall clock, on daylight-saving days too.
    // clang-format off
    void newEventStart_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("slot");  // empty: a day cell
        QTest::addColumn<QString>("expected");
        // The expected UTC offset of the result, checking that the wall time is resolved in the
        // right part of the year.
        QTest::addColumn<int>("offsetHours");

        QTest::newRow("day cell") << "2026-03-14" << "" << "2026-03-14 09:00" << 1;
        QTest::newRow("00:00 slot") << "2026-03-14" << "00:00" << "2026-03-14 00:00" << 1;
        QTest::newRow("14:00 slot") << "2026-03-14" << "14:00" << "2026-03-14 14:00" << 1;
        QTest::newRow("23:30 slot") << "2026-03-14" << "23:30" << "2026-03-14 23:30" << 1;
        QTest::newRow("day cell, spring change") << "2026-03-29" << "" << "2026-03-29 09:00" << 2;
        QTest::newRow("14:00, spring change") << "2026-03-29" << "14:00" << "2026-03-29 14:00" << 2;
        // The skipped slot gives 03:00 here, while the daily expansion above moves 02:30 to 03:30.
        QTest::newRow("skipped 02:30 slot") << "2026-03-29" << "02:30" << "2026-03-29 03:00" << 2;
        QTest::newRow("day cell, autumn change") << "2026-10-25" << "" << "2026-10-25 09:00" << 1;
        // 23:30 on 25 October is after the autumn change, back at +1.
        QTest::newRow("23:30, autumn change") << "2026-10-25" << "23:30" << "2026-10-25 23:30" << 1;
    }
    // clang-format on
    void newEventStart() {
        QFETCH(QString, date);
        QFETCH(QString, slot);
        QFETCH(QString, expected);
        QFETCH(int, offsetHours);
        // An empty slot means a day cell, passed as no time.
        const std::optional<QTime> time = slot.isEmpty()
                                              ? std::nullopt
                                              : std::optional<QTime>(QTime::fromString(slot, QStringLiteral("HH:mm")));
        const QDateTime got = CalendarOccurrences::newEventStart(day(date), time);
        QCOMPARE(got.toString(QStringLiteral("yyyy-MM-dd HH:mm")), expected);
        QCOMPARE(got.offsetFromUtc(), offsetHours * 3600);
    }

    // The agenda's time line: a day and less shows two times, more shows the
    // dates as well; an all-day entry says so.
    // clang-format off
    void agendaTimeText_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("expected");

        // Exactly a day still shows only the times; hours carry no leading zero.
        QTest::newRow("1,440 minutes") << "2026-03-14 09:00" << 1440 << false << "9:00 - 9:00";
        // One minute over a day adds month/day dates to both ends.
        QTest::newRow("1,441 minutes") << "2026-03-14 09:00" << 1441 << false << "3/14 9:00 - 3/15 9:01";
        QTest::newRow("an hour") << "2026-03-14 14:30" << 60 << false << "14:30 - 15:30";
        // 1,440 minutes from 12:00 crosses the lost hour, so the end reads 13:00 and only times
        // are shown.
        QTest::newRow("over the spring change") << "2026-03-28 12:00" << 1440 << false << "12:00 - 13:00";
        // All-day entries show the same text whatever their length.
        QTest::newRow("all day") << "2026-03-14 00:00" << 2880 << true << "All Day";
    }
    // clang-format on
    void agendaTimeText() {
        QFETCH(QString, start);
        QFETCH(int, minutes);
        QFETCH(bool, allDay);
        QFETCH(QString, expected);
        const QDateTime s = local(start);
        // The end is the start plus the seconds, so a daylight-saving change shifts its wall-clock
        // time.
        QCOMPARE(CalendarOccurrences::agendaTimeText(s, s.addSecs(qint64(minutes) * 60), allDay), expected);
    }
};

QTEST_MAIN(CalendarOccurrencesTest)
#include "calendar_occurrences_test.moc"
