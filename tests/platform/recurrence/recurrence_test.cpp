/*
 * Exercises the recurrence library through Qt Test, covering several behaviours: writing rules to
 * their stored text, reading text back, describing a rule for the editor, reducing a stored rule
 * to the editor's form, expanding occurrences over a range, testing a single day, and checking
 * whether an event fits between its repeats. Most slots are data-driven: each _data method
 * declares columns and adds rows, and Qt runs the matching slot once per row, pulling the values
 * back with QFETCH. Zone-dependent slots build a ZoneScope first, so TZ is switched for that row
 * and restored when the slot returns. Slots without one run in whatever zone the process already
 * has.
 */
#include <QTest>
#include <ctime>

#include "recurrence/recurrence_rule.h"
#include "recurrence/repeat_description.h"
#include "recurrence/rule_expansion.h"
#include "recurrence/rule_fit.h"
#include "recurrence/rule_reader.h"
#include "support/test_values.h"

using namespace recurrence;

// QTest::addColumn and QFETCH carry values as QVariant, so every custom type used as a column must
// be registered with the meta-type system here, at namespace scope.
Q_DECLARE_METATYPE(recurrence::RecurrenceRule)
Q_DECLARE_METATYPE(recurrence::ReadError)
Q_DECLARE_METATYPE(recurrence::Fit)
Q_DECLARE_METATYPE(recurrence::Frequency)
Q_DECLARE_METATYPE(recurrence::Weekday)

namespace {

// Switches the process's local zone for one test row.
class ZoneScope {
public:
    // qgetenv returns an empty array both for an unset TZ and for an empty one, so hadOld_ records
    // which it was; the destructor can then put back exactly the previous state. tzset makes the C
    // library re-read TZ; without it, local-time conversions would keep using the zone cached
    // before the change.
    explicit ZoneScope(const QByteArray& zone) : old_(qgetenv("TZ")), hadOld_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // Restores or unsets TZ and calls tzset again, so the next row, or the next slot, sees the
    // original zone rather than this row's zone.
    ~ZoneScope() {
        if (hadOld_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Previous TZ value, only meaningful when hadOld_ is true.
    QByteArray old_;
    // Whether TZ was set at all before this scope, which decides between restoring and unsetting.
    bool hadOld_;
};

using testsupport::local;

// Formats each time to the minute, in the time's own spec, so comparisons against the rows'
// expected lists ignore seconds. For example, a start at 10:00:00 becomes "2024-03-04 10:00".
QStringList localTexts(const QList<QDateTime>& times) {
    QStringList out;
    for (const QDateTime& t : times) out << t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return out;
}

// Reads a rule for rows that expect the text to be valid. On failure it warns with the text and
// message, and falls back to a default-constructed rule, so the row goes on and fails on its own
// comparison rather than crashing on an empty optional.
RecurrenceRule read(const QString& text) {
    const ReadResult r = readRule(text);
    if (!r.ok()) qWarning() << "rule not read:" << text << r.message;
    return r.rule.value_or(RecurrenceRule{});
}

}  // namespace

// Qt Test runs these private slots in declaration order. For each slot that has a _data partner,
// it first builds the row table, then calls the slot once per row. capsTheExpansion has no partner
// and runs once.
class RecurrenceTest : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void writesTheStoredForm_data() {
        // Rows pair a rule built in code with its expected stored text. The expected part order is
        // FREQ, BYDAY, BYMONTHDAY, BYMONTH, INTERVAL, then UNTIL or COUNT, then WKST; the interval
        // is written even when it is 1.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<RecurrenceRule>("rule");
        QTest::addColumn<QString>("text");
        const QByteArray sh = "Asia/Shanghai";
        // The editor's four repeat types for an event starting on Tuesday 5 March.
        QTest::newRow("daily") << sh << RecurrenceRule::daily() << "FREQ=DAILY;INTERVAL=1";
        QTest::newRow("weekly") << sh << RecurrenceRule::weekly({Weekday::Tuesday}) << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1";
        QTest::newRow("weekly on Sunday") << sh << RecurrenceRule::weekly({Weekday::Sunday})
                                          << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1";
        QTest::newRow("monthly") << sh << RecurrenceRule::monthly(5) << "FREQ=MONTHLY;BYMONTHDAY=5;INTERVAL=1";
        QTest::newRow("yearly") << sh << RecurrenceRule::yearly(3, 5) << "FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=3;INTERVAL=1";
        // Weekdays given as Saturday, Monday, Sunday, Monday are written deduplicated and sorted
        // with Sunday first: SU,MO,SA.
        QTest::newRow("several weekdays, Sunday first, once each")
            << sh << RecurrenceRule::weekly({Weekday::Saturday, Weekday::Monday, Weekday::Sunday, Weekday::Monday})
            << "FREQ=WEEKLY;BYDAY=SU,MO,SA;INTERVAL=1";
        QTest::newRow("interval") << sh << RecurrenceRule::daily(12) << "FREQ=DAILY;INTERVAL=12";
        // local gives minute precision, so addSecs(59) reaches the last second of the day.
        // 2024-01-31 23:59:59 at UTC+8 is written in UTC as 20240131T155959Z.
        QTest::newRow("end in UTC+8") << sh
                                      << RecurrenceRule::monthly(31).withUntil(local("2024-01-31 23:59").addSecs(59))
                                      << "FREQ=MONTHLY;BYMONTHDAY=31;INTERVAL=1;UNTIL=20240131T155959Z";
        // New York is on summer time (UTC-4) in July, so 23:59:59 local on 4 July becomes
        // 03:59:59Z on 5 July.
        QTest::newRow("end in New York")
            << QByteArray("America/New_York")
            << RecurrenceRule::daily().withUntil(local("2024-07-04 23:59").addSecs(59))
            << "FREQ=DAILY;INTERVAL=1;UNTIL=20240705T035959Z";
        // Berlin is at UTC+2 after the spring change, so 23:59:59 on 2 April becomes 21:59:59Z.
        QTest::newRow("end in summer time, Berlin")
            << QByteArray("Europe/Berlin")
            << RecurrenceRule::weekly({Weekday::Tuesday}).withUntil(local("2024-04-02 23:59").addSecs(59))
            << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1;UNTIL=20240402T215959Z";
        // Berlin is at UTC+1 before the spring change, so 23:59:59 on 5 March becomes 22:59:59Z.
        // The offset comes from the date of the end, not from the current date.
        QTest::newRow("end in winter time, Berlin")
            << QByteArray("Europe/Berlin") << RecurrenceRule::yearly(3, 5).withUntil(local("2030-03-05 23:59").addSecs(59))
            << "FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=3;INTERVAL=1;UNTIL=20300305T225959Z";
        // The count is set after the end, and only COUNT appears in the text; the two never appear
        // together.
        QTest::newRow("count in place of the end")
            << sh << RecurrenceRule::weekly({Weekday::Friday}).withUntil(local("2024-01-31 10:00")).withCount(5)
            << "FREQ=WEEKLY;BYDAY=FR;INTERVAL=1;COUNT=5";
        // Built field by field, since none of the factory helpers set ordinals or a week start.
        RecurrenceRule lastFriday;
        lastFriday.frequency = Frequency::Monthly;
        lastFriday.byDay = {{Weekday::Friday, -1}, {Weekday::Monday, 2}};
        lastFriday.weekStart = Weekday::Sunday;
        // Ordinal days are sorted by weekday like plain ones, so Monday comes before Friday. A
        // positive ordinal is written without a plus sign, and WKST is written last. Rows that
        // never set weekStart write no WKST.
        QTest::newRow("ordinals and week start") << sh << lastFriday << "FREQ=MONTHLY;BYDAY=2MO,-1FR;INTERVAL=1;WKST=SU";
    }
    // clang-format on
    void writesTheStoredForm() {
        // QFETCH names must match the column names declared in the _data slot, and the types must
        // match too.
        QFETCH(QByteArray, zone);
        QFETCH(RecurrenceRule, rule);
        QFETCH(QString, text);
        // The zone must be switched before text() runs, because an UNTIL is converted from local
        // time to UTC when it is written.
        ZoneScope z(zone);
        QCOMPARE(rule.text(), text);
    }

    // clang-format off
    void readsBackWhatItWrites_data() {
        // Each row holds input text and the canonical text expected from reading it and writing it
        // again.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("daily") << "FREQ=DAILY;INTERVAL=1" << "FREQ=DAILY;INTERVAL=1";
        QTest::newRow("weekly") << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1" << "FREQ=WEEKLY;BYDAY=TU;INTERVAL=1";
        QTest::newRow("monthly") << "FREQ=MONTHLY;BYMONTHDAY=5;INTERVAL=1" << "FREQ=MONTHLY;BYMONTHDAY=5;INTERVAL=1";
        QTest::newRow("yearly") << "FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=3;INTERVAL=1"
                                << "FREQ=YEARLY;BYMONTHDAY=5;BYMONTH=3;INTERVAL=1";
        QTest::newRow("until") << "FREQ=WEEKLY;BYDAY=SU,MO;INTERVAL=1;UNTIL=20240131T155959Z"
                               << "FREQ=WEEKLY;BYDAY=SU,MO;INTERVAL=1;UNTIL=20240131T155959Z";
        QTest::newRow("count") << "FREQ=DAILY;INTERVAL=2;COUNT=5" << "FREQ=DAILY;INTERVAL=2;COUNT=5";
        // Names and values are read without regard to case. Blanks around parts are trimmed and
        // empty parts between separators are skipped. The weekdays come out sorted, even though
        // they were written WE,MO.
        QTest::newRow("any order and case, blanks, empty parts")
            << " interval=3 ; byday=we,mo;;freq=weekly; " << "FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=3";
        // A leading property name and colon are dropped before the parts are read.
        QTest::newRow("property name in front") << "RRULE:FREQ=YEARLY" << "FREQ=YEARLY;INTERVAL=1";
        // A part with an empty value counts as absent: INTERVAL falls back to 1, and the empty
        // BYMONTHDAY list is not written. Contrast the "empty list entry" error row, where an
        // empty item inside a list is refused.
        QTest::newRow("empty list values") << "FREQ=MONTHLY;BYMONTHDAY=;INTERVAL=" << "FREQ=MONTHLY;INTERVAL=1";
        // When both UNTIL and COUNT are given, the written form keeps only COUNT.
        QTest::newRow("count wins over until") << "FREQ=DAILY;UNTIL=20240131T155959Z;COUNT=3"
                                               << "FREQ=DAILY;INTERVAL=1;COUNT=3";
        // The explicit + on +1MO is dropped, and BYDAY is written before BYMONTHDAY regardless of
        // input order. Negative month days keep their sign.
        QTest::newRow("negative month day, ordinals") << "FREQ=MONTHLY;BYMONTHDAY=-1,15;BYDAY=+1MO,-2FR"
                                                      << "FREQ=MONTHLY;BYDAY=1MO,-2FR;BYMONTHDAY=-1,15;INTERVAL=1";
    }
    // clang-format on
    void readsBackWhatItWrites() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        ZoneScope z("Asia/Shanghai");
        const ReadResult r = readRule(text);
        // QVERIFY2 prints the reader's message, so a failing row shows why the text was refused.
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.rule->text(), written);
        // Reading the canonical text once more must give the same text, so the written form is a
        // fixed point of read-then-write.
        QCOMPARE(readRule(written).rule->text(), written);
    }

    // clang-format off
    void readsTheEndInTheLocalZone_data() {
        // Rows give an UNTIL value in one of three forms and the local wall-clock end it must
        // become in the row's zone.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("localEnd");
        // 15:59:59Z plus the 8 hours of Shanghai is 23:59:59 on the same day.
        QTest::newRow("UTC instant, Shanghai") << QByteArray("Asia/Shanghai") << "20240131T155959Z" << "2024-01-31 23:59:59";
        // New York is at UTC-5 in winter, so 04:59:59Z on 1 February is 23:59:59 on 31 January.
        QTest::newRow("UTC instant, New York") << QByteArray("America/New_York") << "20240201T045959Z"
                                               << "2024-01-31 23:59:59";
        // Without a trailing Z, the date-time is taken as local wall-clock time and keeps its
        // clock reading.
        QTest::newRow("local date-time") << QByteArray("America/New_York") << "20240131T120000" << "2024-01-31 12:00:00";
        // A date without a time means the whole of that day, so the end is its last second,
        // 23:59:59 local.
        QTest::newRow("date only: end of that day") << QByteArray("Asia/Shanghai") << "20240131" << "2024-01-31 23:59:59";
    }
    // clang-format on
    void readsTheEndInTheLocalZone() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, until);
        QFETCH(QString, localEnd);
        ZoneScope z(zone);
        const ReadResult r = readRule(QStringLiteral("FREQ=DAILY;UNTIL=") + until);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // The end is compared after conversion to local time, so the check does not depend on
        // which spec the reader stores.
        QCOMPARE(r.rule->until.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), localEnd);
    }

    // clang-format off
    void refusesMalformedRules_data() {
        // Three error kinds are kept apart. Empty covers text with no parts, Unsupported covers
        // well-formed parts the library does not handle, and Malformed covers everything else.
        QTest::addColumn<QString>("text");
        QTest::addColumn<ReadError>("error");
        QTest::newRow("empty") << "" << ReadError::Empty;
        // Only separators and blanks count as empty, since every part is skipped.
        QTest::newRow("only separators") << " ; ;" << ReadError::Empty;
        QTest::newRow("no FREQ") << "INTERVAL=1" << ReadError::Malformed;
        QTest::newRow("empty FREQ") << "FREQ=" << ReadError::Malformed;
        QTest::newRow("unknown FREQ") << "FREQ=FORTNIGHTLY" << ReadError::Malformed;
        QTest::newRow("part without value") << "FREQ=DAILY;INTERVAL" << ReadError::Malformed;
        QTest::newRow("part without name") << "=DAILY" << ReadError::Malformed;
        QTest::newRow("interval 0") << "FREQ=DAILY;INTERVAL=0" << ReadError::Malformed;
        QTest::newRow("negative interval") << "FREQ=DAILY;INTERVAL=-2" << ReadError::Malformed;
        QTest::newRow("interval not a number") << "FREQ=DAILY;INTERVAL=1x" << ReadError::Malformed;
        // A number too large for an int is refused rather than wrapped.
        QTest::newRow("huge interval") << "FREQ=DAILY;INTERVAL=99999999999" << ReadError::Malformed;
        // A repeated part is refused, even with different values.
        QTest::newRow("part twice") << "FREQ=DAILY;FREQ=WEEKLY" << ReadError::Malformed;
        QTest::newRow("bad weekday") << "FREQ=WEEKLY;BYDAY=XX" << ReadError::Malformed;
        QTest::newRow("ordinal 0") << "FREQ=MONTHLY;BYDAY=0MO" << ReadError::Malformed;
        QTest::newRow("empty list entry") << "FREQ=WEEKLY;BYDAY=MO,,TU" << ReadError::Malformed;
        QTest::newRow("month day 32") << "FREQ=MONTHLY;BYMONTHDAY=32" << ReadError::Malformed;
        QTest::newRow("month day 0") << "FREQ=MONTHLY;BYMONTHDAY=0" << ReadError::Malformed;
        QTest::newRow("month 13") << "FREQ=YEARLY;BYMONTH=13" << ReadError::Malformed;
        QTest::newRow("count 0") << "FREQ=DAILY;COUNT=0" << ReadError::Malformed;
        // 2023 is not a leap year, so 29 February does not exist.
        QTest::newRow("no such day") << "FREQ=DAILY;UNTIL=20230229" << ReadError::Malformed;
        // Hour 24 and minute 60 are both out of range.
        QTest::newRow("no such time") << "FREQ=DAILY;UNTIL=20240131T246000Z" << ReadError::Malformed;
        QTest::newRow("short date") << "FREQ=DAILY;UNTIL=2024" << ReadError::Malformed;
        // An unknown part name is Malformed. Known but unhandled parts, like the next three rows,
        // are Unsupported.
        QTest::newRow("unknown part") << "FREQ=DAILY;X-COLOUR=RED" << ReadError::Malformed;
        QTest::newRow("hourly") << "FREQ=HOURLY" << ReadError::Unsupported;
        QTest::newRow("by hour") << "FREQ=DAILY;BYHOUR=9" << ReadError::Unsupported;
        QTest::newRow("by set position") << "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-1" << ReadError::Unsupported;
    }
    // clang-format on
    void refusesMalformedRules() {
        QFETCH(QString, text);
        QFETCH(ReadError, error);
        const ReadResult r = readRule(text);
        QVERIFY(!r.ok());
        QCOMPARE(r.error, error);
        // Every refusal carries a non-empty message for display, whatever its kind.
        QVERIFY(!r.message.isEmpty());
    }

    // clang-format off
    void describesTheRepeat_data() {
        // Rows give rule text, a start time, and the fields the editor's description should show.
        // The weekday is only checked for weekly rules.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<Weekday>("weekday");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        // 2024-03-04 is a Monday.
        const QString mon = QStringLiteral("2024-03-04 10:00");
        // The rule's weekday wins over the start's: the start is a Monday, yet the description
        // shows Sunday. Day and month still come from the start, 4 March.
        QTest::newRow("weekly on Sunday, start moved to Monday")
            << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1" << mon << Frequency::Weekly << Weekday::Sunday << 4 << 3;
        // The first weekday is taken in the order written, WE before MO, not in the sorted order
        // text() would produce.
        QTest::newRow("first weekday as written") << "FREQ=WEEKLY;BYDAY=WE,MO" << mon << Frequency::Weekly
                                                  << Weekday::Wednesday << 4 << 3;
        // A weekly rule without BYDAY falls back to the start's weekday, here Monday.
        QTest::newRow("weekly without days: the start's") << "FREQ=WEEKLY" << mon << Frequency::Weekly
                                                          << Weekday::Monday << 4 << 3;
        // For monthly rules the day comes from BYMONTHDAY, 5, while the month still comes from the
        // start, March.
        QTest::newRow("monthly on the 5th") << "FREQ=MONTHLY;BYMONTHDAY=5;INTERVAL=1" << mon << Frequency::Monthly
                                            << Weekday::Monday << 5 << 3;
        QTest::newRow("yearly on 14 February") << "FREQ=YEARLY;BYMONTHDAY=14;BYMONTH=2;INTERVAL=1" << mon
                                               << Frequency::Yearly << Weekday::Monday << 14 << 2;
        // A yearly rule with no parts takes both day and month from the start, 4 March.
        QTest::newRow("yearly without parts: the start's") << "FREQ=YEARLY" << mon << Frequency::Yearly
                                                           << Weekday::Monday << 4 << 3;
    }
    // clang-format on
    void describesTheRepeat() {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(Frequency, frequency);
        QFETCH(Weekday, weekday);
        QFETCH(int, day);
        QFETCH(int, month);
        // read falls back to a default rule on bad text, so a broken row fails on these
        // comparisons instead of aborting.
        const RepeatDescription d = describe(read(text), local(start));
        QCOMPARE(d.frequency, frequency);
        // firstWeekday is only meaningful for weekly repeats, so other rows leave their weekday
        // column unchecked.
        if (frequency == Frequency::Weekly) QCOMPARE(d.firstWeekday, weekday);
        QCOMPARE(d.day, day);
        QCOMPARE(d.month, month);
    }

    // clang-format off
    void rewritesTheEndInTheEditorsForm_data() {
        // Rows pair a stored rule with the text expected after reducing it to the editor's form
        // and setting the end to the last second of 31 March in Shanghai, which is
        // 20240331T155959Z.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("rewritten");
        // Setting an end on the editor's form removes the COUNT.
        QTest::newRow("count replaced by the end") << "FREQ=WEEKLY;BYDAY=FR;INTERVAL=1;COUNT=5"
                                                   << "FREQ=WEEKLY;BYDAY=FR;INTERVAL=1;UNTIL=20240331T155959Z";
        // Ordinals are dropped and the bare weekdays deduplicated: 1TH and TH both become TH,
        // giving MO,TH.
        QTest::newRow("weekdays kept, ordinals dropped") << "FREQ=WEEKLY;BYDAY=1TH,MO,TH"
                                                         << "FREQ=WEEKLY;BYDAY=MO,TH;INTERVAL=1;UNTIL=20240331T155959Z";
        // A monthly rule with no month day gets the 1st.
        QTest::newRow("monthly without a day: the 1st") << "FREQ=MONTHLY;BYMONTHDAY="
                                                        << "FREQ=MONTHLY;BYMONTHDAY=1;INTERVAL=1;UNTIL=20240331T155959Z";
        // Of several months and days, the first of each is kept: month 6 and day 2. The interval
        // of 2 survives, and the old date-only end is replaced.
        QTest::newRow("yearly keeps the first day and month")
            << "FREQ=YEARLY;BYMONTH=6,7;BYMONTHDAY=2,3;INTERVAL=2;UNTIL=20200101"
            << "FREQ=YEARLY;BYMONTHDAY=2;BYMONTH=6;INTERVAL=2;UNTIL=20240331T155959Z";
    }
    // clang-format on
    void rewritesTheEndInTheEditorsForm() {
        QFETCH(QString, stored);
        QFETCH(QString, rewritten);
        ZoneScope z("Asia/Shanghai");
        // local gives minutes only, so 59 seconds are added to reach 23:59:59.
        const QDateTime end = local("2024-03-31 23:59").addSecs(59);
        QCOMPARE(editorForm(read(stored)).withUntil(end).text(), rewritten);
        // A rule already in editor form must pass through editorForm unchanged. A null QDateTime
        // clears the end, so the expected text is the rewritten one minus its UNTIL part.
        QCOMPARE(editorForm(read(rewritten)).withUntil(QDateTime()).text(),
                 QString(rewritten).remove(QStringLiteral(";UNTIL=20240331T155959Z")));
    }

    // clang-format off
    void expandsOccurrences_data() {
        // Each row gives a zone, rule text, start, and a range from..to, plus the expected
        // occurrences as local minute texts. The end of the range is exclusive, as the "range
        // before the start" row shows.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        const QByteArray sh = "Asia/Shanghai";
        const QByteArray ny = "America/New_York";
        const QByteArray be = "Europe/Berlin";
        // From 4 March every third day gives 7, 10, and so on up to 31 March, then 3, 6 and 9
        // April. The range far from the start checks that the phase is kept.
        QTest::newRow("daily every third day, range far from the start")
            << sh << "FREQ=DAILY;INTERVAL=3" << "2024-03-04 10:00" << "2024-04-01 00:00" << "2024-04-10 00:00"
            << QStringList{"2024-04-03 10:00", "2024-04-06 10:00", "2024-04-09 10:00"};
        QTest::newRow("weekly on several days")
            << sh << "FREQ=WEEKLY;BYDAY=MO,WE,FR;INTERVAL=1" << "2024-03-04 08:30" << "2024-03-04 00:00"
            << "2024-03-12 00:00"
            << QStringList{"2024-03-04 08:30", "2024-03-06 08:30", "2024-03-08 08:30", "2024-03-11 08:30"};
        // Weeks are counted from the start's week, so the active weeks begin 4 March, 18 March, 1
        // April and 15 April. The weeks of 25 March and 8 April are skipped.
        QTest::newRow("every other week on two days, range later")
            << sh << "FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=2" << "2024-03-04 08:30" << "2024-04-01 00:00"
            << "2024-04-20 00:00"
            << QStringList{"2024-04-01 08:30", "2024-04-03 08:30", "2024-04-15 08:30", "2024-04-17 08:30"};
        // Months without a 31st are skipped, not moved to their last day: February, April and June
        // give nothing.
        QTest::newRow("monthly on the 31st skips shorter months")
            << sh << "FREQ=MONTHLY;BYMONTHDAY=31;INTERVAL=1" << "2024-01-31 09:00" << "2024-01-01 00:00"
            << "2024-09-01 00:00"
            << QStringList{"2024-01-31 09:00", "2024-03-31 09:00", "2024-05-31 09:00", "2024-07-31 09:00",
                           "2024-08-31 09:00"};
        QTest::newRow("yearly on 29 February only in leap years")
            << sh << "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2;INTERVAL=1" << "2024-02-29 09:00" << "2024-01-01 00:00"
            << "2033-01-01 00:00" << QStringList{"2024-02-29 09:00", "2028-02-29 09:00", "2032-02-29 09:00"};
        QTest::newRow("last Friday of the month")
            << sh << "FREQ=MONTHLY;BYDAY=-1FR" << "2024-01-26 18:00" << "2024-01-01 00:00" << "2024-04-01 00:00"
            << QStringList{"2024-01-26 18:00", "2024-02-23 18:00", "2024-03-29 18:00"};
        // With interval 2 and count 3, the occurrences are 1, 3 and 5 March, and the count is
        // reached long before the range ends.
        QTest::newRow("count")
            << sh << "FREQ=DAILY;INTERVAL=2;COUNT=3" << "2024-03-01 10:00" << "2024-01-01 00:00"
            << "2025-01-01 00:00" << QStringList{"2024-03-01 10:00", "2024-03-03 10:00", "2024-03-05 10:00"};
        // The count runs from the start, not from the range. Of 1 to 5 March, only 4 and 5 fall
        // inside a range beginning 4 March.
        QTest::newRow("count, range after the first occurrences")
            << sh << "FREQ=DAILY;COUNT=5" << "2024-03-01 10:00" << "2024-03-04 00:00" << "2024-03-31 00:00"
            << QStringList{"2024-03-04 10:00", "2024-03-05 10:00"};
        // A Monday start that misses the Sunday pattern still uses up one of the three counted
        // occurrences, leaving two Sundays.
        QTest::newRow("count counts a start off the pattern")
            << sh << "FREQ=WEEKLY;BYDAY=SU;COUNT=3" << "2024-03-04 10:00" << "2024-03-01 00:00"
            << "2024-05-01 00:00" << QStringList{"2024-03-04 10:00", "2024-03-10 10:00", "2024-03-17 10:00"};
        // The end 23:59:59 of 31 January at UTC+8, written in UTC: the whole
        // last day is in, even an occurrence late in its evening.
        QTest::newRow("last day of a UTC end, UTC+8")
            << sh << "FREQ=DAILY;INTERVAL=1;UNTIL=20240131T155959Z" << "2024-01-29 23:30" << "2024-01-29 00:00"
            << "2024-02-05 00:00" << QStringList{"2024-01-29 23:30", "2024-01-30 23:30", "2024-01-31 23:30"};
        // A weekly rule ends on the same inclusive local last day: the Wednesday 31 January at
        // 08:00 is kept.
        QTest::newRow("weekly to the last day of a UTC end, UTC+8")
            << sh << "FREQ=WEEKLY;BYDAY=WE;INTERVAL=1;UNTIL=20240131T155959Z" << "2024-01-17 08:00"
            << "2024-01-01 00:00" << "2024-03-01 00:00"
            << QStringList{"2024-01-17 08:00", "2024-01-24 08:00", "2024-01-31 08:00"};
        // 07:00 in Shanghai is 23:00 UTC of the day before: the end is the
        // morning of 4 March locally and must let that morning's occurrence in.
        QTest::newRow("UTC end, Shanghai")
            << sh << "FREQ=DAILY;INTERVAL=1;UNTIL=20240303T230000Z" << "2024-03-01 07:00" << "2024-03-01 00:00"
            << "2024-03-10 00:00"
            << QStringList{"2024-03-01 07:00", "2024-03-02 07:00", "2024-03-03 07:00", "2024-03-04 07:00"};
        // One second earlier, the end falls before 4 March 07:00 local (23:00Z on 3 March), so
        // that occurrence drops out. The end is inclusive to the second.
        QTest::newRow("UTC end one second early, Shanghai")
            << sh << "FREQ=DAILY;INTERVAL=1;UNTIL=20240303T225959Z" << "2024-03-01 07:00" << "2024-03-01 00:00"
            << "2024-03-10 00:00" << QStringList{"2024-03-01 07:00", "2024-03-02 07:00", "2024-03-03 07:00"};
        // 20:00 in New York is 01:00 UTC of the next day.
        QTest::newRow("UTC end, New York")
            << ny << "FREQ=DAILY;INTERVAL=1;UNTIL=20240303T005959Z" << "2024-03-01 20:00" << "2024-03-01 00:00"
            << "2024-03-10 00:00" << QStringList{"2024-03-01 20:00"};
        // New York switched to summer time on 10 March, so 23:59:59 on 15 March is 03:59:59Z on 16
        // March, and Friday 15 March at 20:00 is kept.
        QTest::newRow("end of day, New York")
            << ny << "FREQ=WEEKLY;BYDAY=FR;UNTIL=20240316T035959Z" << "2024-03-01 20:00" << "2024-03-01 00:00"
            << "2024-04-01 00:00" << QStringList{"2024-03-01 20:00", "2024-03-08 20:00", "2024-03-15 20:00"};
        // The occurrence stays at 09:00 local on both sides of the change on 31 March, rather than
        // shifting by the lost hour.
        QTest::newRow("wall-clock time kept over the spring change, Berlin")
            << be << "FREQ=DAILY;INTERVAL=1" << "2024-03-29 09:00" << "2024-03-29 00:00" << "2024-04-02 00:00"
            << QStringList{"2024-03-29 09:00", "2024-03-30 09:00", "2024-03-31 09:00", "2024-04-01 09:00"};
        // 02:30 does not exist on 31 March in Berlin, and that day's occurrence is expected at
        // 03:30. The next day returns to 02:30.
        QTest::newRow("hour skipped by the spring change, Berlin")
            << be << "FREQ=DAILY" << "2024-03-30 02:30" << "2024-03-30 00:00" << "2024-04-02 00:00"
            << QStringList{"2024-03-30 02:30", "2024-03-31 03:30", "2024-04-01 02:30"};
        // On 27 October 02:30 happens twice in Berlin; a single occurrence is expected, shown as
        // 02:30.
        QTest::newRow("wall-clock time kept over the autumn change, Berlin")
            << be << "FREQ=WEEKLY;BYDAY=SU" << "2024-10-20 02:30" << "2024-10-01 00:00" << "2024-11-04 00:00"
            << QStringList{"2024-10-20 02:30", "2024-10-27 02:30", "2024-11-03 02:30"};
        // 09:00 in Berlin is 08:00 UTC before 31 March and 07:00 UTC after.
        QTest::newRow("UTC end after the spring change, Berlin")
            << be << "FREQ=DAILY;UNTIL=20240401T070000Z" << "2024-03-29 09:00" << "2024-03-29 00:00"
            << "2024-04-10 00:00"
            << QStringList{"2024-03-29 09:00", "2024-03-30 09:00", "2024-03-31 09:00", "2024-04-01 09:00"};
        // 07:59:59Z on 30 March is 08:59:59 in Berlin (UTC+1), just before that day's 09:00, so
        // only 29 March remains.
        QTest::newRow("UTC end before the spring change, Berlin")
            << be << "FREQ=DAILY;UNTIL=20240330T075959Z" << "2024-03-29 09:00" << "2024-03-29 00:00"
            << "2024-04-10 00:00" << QStringList{"2024-03-29 09:00"};
        // A start that misses the pattern is still the first occurrence. Sundays follow from
        // there.
        QTest::newRow("start off the pattern comes first")
            << sh << "FREQ=WEEKLY;BYDAY=SU;INTERVAL=1" << "2024-03-04 10:00" << "2024-03-01 00:00"
            << "2024-03-18 00:00" << QStringList{"2024-03-04 10:00", "2024-03-10 10:00", "2024-03-17 10:00"};
        // An end before the start still leaves the start as the one occurrence.
        QTest::newRow("end before the start leaves the start")
            << sh << "FREQ=DAILY;UNTIL=20240101T000000Z" << "2024-03-04 10:00" << "2024-03-01 00:00"
            << "2024-03-18 00:00" << QStringList{"2024-03-04 10:00"};
        // The range ends exactly at the start, and the start is not returned, so the end of the
        // range is exclusive.
        QTest::newRow("range before the start") << sh << "FREQ=DAILY" << "2024-03-04 10:00" << "2024-02-01 00:00"
                                                << "2024-03-04 10:00" << QStringList{};
        // A date-only end means the end of 10 March, so a range starting 11 March is empty.
        QTest::newRow("range after the end") << sh << "FREQ=DAILY;UNTIL=20240310" << "2024-03-04 10:00"
                                             << "2024-03-11 00:00" << "2024-04-01 00:00" << QStringList{};
        // No day ever matches 30 February, yet expansion over 76 years must finish without being
        // truncated, returning the start alone.
        QTest::newRow("30 February never comes")
            << sh << "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30" << "2024-03-04 10:00" << "2024-01-01 00:00"
            << "2100-01-01 00:00" << QStringList{"2024-03-04 10:00"};
    }
    // clang-format on
    void expandsOccurrences() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, rule);
        QFETCH(QString, start);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        ZoneScope z(zone);
        // expand takes the rule, the start, and the range bounds. This call passes no limit
        // argument, so the default cap applies.
        const Expansion e = expand(read(rule), local(start), local(from), local(to));
        QCOMPARE(localTexts(e.starts), expected);
        // None of these rows may hit the cap. truncated would mean occurrences were left out of
        // the list.
        QVERIFY(!e.truncated);
        // Every returned time must be in local-time spec, not UTC or a fixed offset, so that
        // callers keep the wall-clock behaviour shown in the Berlin rows.
        for (const QDateTime& t : e.starts) QCOMPARE(t.timeSpec(), Qt::LocalTime);
    }

    // Rules of plain days and weeks are expanded by day arithmetic; libical
    // is the judge, over ranges around daylight-saving changes.
    void plainRulesAgreeWithLibical_data() {
        // Row names are the rule texts themselves, so a failure names the rule directly.
        QTest::addColumn<QString>("rule");
        for (const char* rule : {"FREQ=DAILY", "FREQ=DAILY;INTERVAL=3", "FREQ=DAILY;INTERVAL=7",
                                 "FREQ=DAILY;UNTIL=20241030T120000Z", "FREQ=WEEKLY", "FREQ=WEEKLY;INTERVAL=2",
                                 "FREQ=WEEKLY;BYDAY=MO,TH;INTERVAL=1", "FREQ=WEEKLY;BYDAY=SU,WE;INTERVAL=2",
                                 "FREQ=WEEKLY;BYDAY=SU,SA;INTERVAL=3;WKST=SU", "FREQ=WEEKLY;BYDAY=MO;INTERVAL=2;WKST=TH",
                                 "FREQ=WEEKLY;BYDAY=TU,FR;UNTIL=20241101T000000Z"})
            QTest::newRow(rule) << QString::fromLatin1(rule);
    }
    // Compares against detail::expandByLibical in Berlin. The starts fall just before the autumn
    // change, in the hour the spring change skips, and near midnight. Offsets from -10 to 170
    // days, with ranges of 1, 7 or 42 days, give 60 comparisons per rule. For example, 2 October
    // plus 170 days is 21 March 2025, and with 42 days the range covers the spring change.
    void plainRulesAgreeWithLibical() {
        QFETCH(QString, rule);
        ZoneScope z("Europe/Berlin");
        const RecurrenceRule r = read(rule);
        // 2024-03-30 02:30 makes the next day's occurrence fall in the skipped hour.
        for (const char* start : {"2024-10-02 02:30", "2024-10-05 09:00", "2024-10-06 23:45", "2024-03-30 02:30"}) {
            const QDateTime s = local(start);
            // A negative offset puts the range partly before the start, so the occurrence before
            // the start must not appear.
            for (int offset : {-10, 0, 3, 20, 170}) {
                const QDateTime from = s.addDays(offset);
                for (int days : {1, 7, 42}) {
                    const QDateTime to = from.addDays(days);
                    const QStringList expected = localTexts(detail::expandByLibical(r, s, from, to).starts);
                    QCOMPARE(localTexts(expand(r, s, from, to).starts), expected);
                }
            }
        }
    }

    // The fifth argument of expand sets a limit. truncated is set only when more occurrences
    // remained than were returned, not when the limit is merely reached.
    void capsTheExpansion() {
        ZoneScope z("Europe/Berlin");
        const RecurrenceRule daily = RecurrenceRule::daily();
        const QDateTime start = local("2024-01-01 09:00");
        // A year of daily occurrences against a limit of 10 gives 10 results and truncated set.
        Expansion e = expand(daily, start, start, local("2024-12-31 00:00"), 10);
        QCOMPARE(e.starts.size(), 10);
        QVERIFY(e.truncated);
        // Without a limit argument, a century of daily occurrences stops at kMaxOccurrences.
        e = expand(daily, start, start, local("2124-01-01 00:00"));
        QCOMPARE(e.starts.size(), kMaxOccurrences);
        QVERIFY(e.truncated);
        // Exactly as many as asked for is not a truncation.
        e = expand(daily, start, start, local("2024-01-11 00:00"), 10);
        QCOMPARE(e.starts.size(), 10);
        QVERIFY(!e.truncated);
    }

    // clang-format off
    void tellsWhetherItOccursOnADay_data() {
        // Each row gives a rule, a start and a calendar date, and expects whether occursOn reports
        // an occurrence on that date in New York.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("occurs");
        const QString mon = QStringLiteral("2024-03-04 10:00");
        QTest::newRow("Monday and Wednesday: a Monday") << "FREQ=WEEKLY;BYDAY=MO,WE" << mon << QDate(2024, 5, 6) << true;
        QTest::newRow("Monday and Wednesday: a Wednesday") << "FREQ=WEEKLY;BYDAY=MO,WE" << mon << QDate(2024, 5, 8) << true;
        QTest::newRow("Monday and Wednesday: a Tuesday") << "FREQ=WEEKLY;BYDAY=MO,WE" << mon << QDate(2024, 5, 7) << false;
        QTest::newRow("on the 15th: the 15th") << "FREQ=MONTHLY;BYMONTHDAY=15" << mon << QDate(2024, 6, 15) << true;
        QTest::newRow("on the 15th: the 5th") << "FREQ=MONTHLY;BYMONTHDAY=15" << mon << QDate(2024, 6, 5) << false;
        QTest::newRow("yearly in November: January")
            << "FREQ=YEARLY;BYMONTHDAY=4;BYMONTH=11" << mon << QDate(2025, 1, 4) << false;
        QTest::newRow("yearly in November: 4 November")
            << "FREQ=YEARLY;BYMONTHDAY=4;BYMONTH=11" << mon << QDate(2025, 11, 4) << true;
        // From 4 March every other day gives 6 and 8 March, so 7 March is off.
        QTest::newRow("every other day: off day") << "FREQ=DAILY;INTERVAL=2" << mon << QDate(2024, 3, 7) << false;
        QTest::newRow("every other day: on day") << "FREQ=DAILY;INTERVAL=2" << mon << QDate(2024, 3, 8) << true;
        QTest::newRow("before the start") << "FREQ=DAILY" << mon << QDate(2024, 3, 3) << false;
        // The start's own day counts, even though the rule names the 20th.
        QTest::newRow("the start's day") << "FREQ=MONTHLY;BYMONTHDAY=20" << mon << QDate(2024, 3, 4) << true;
        // A count of 3 from 4 March covers 4, 5 and 6 March, so 7 March is past it.
        QTest::newRow("after the count") << "FREQ=DAILY;COUNT=3" << mon << QDate(2024, 3, 7) << false;
        // A date-only end includes its whole day, so 10 March occurs and 11 March does not.
        QTest::newRow("the end day") << "FREQ=DAILY;UNTIL=20240310" << mon << QDate(2024, 3, 10) << true;
        QTest::newRow("after the end day") << "FREQ=DAILY;UNTIL=20240310" << mon << QDate(2024, 3, 11) << false;
    }
    // clang-format on
    void tellsWhetherItOccursOnADay() {
        QFETCH(QString, rule);
        QFETCH(QString, start);
        QFETCH(QDate, day);
        QFETCH(bool, occurs);
        ZoneScope z("America/New_York");
        QCOMPARE(occursOn(read(rule), local(start), day), occurs);
    }

    // clang-format off
    void checksTheFit_data() {
        // Each row gives a zone, a rule, an event start and end, and the expected Fit. An event
        // whose length reaches the gap to its next occurrence is TooLong.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<RecurrenceRule>("rule");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Fit>("fit");
        const QByteArray sh = "Asia/Shanghai";
        const QByteArray be = "Europe/Berlin";
        const RecurrenceRule daily = RecurrenceRule::daily();
        const RecurrenceRule weekly = RecurrenceRule::weekly({Weekday::Tuesday});
        const RecurrenceRule monthly = RecurrenceRule::monthly(31);
        const RecurrenceRule yearly = RecurrenceRule::yearly(2, 29);
        // An event exactly as long as the daily gap, 24 hours, is already too long. The length
        // must be strictly shorter.
        QTest::newRow("daily, 24 hours") << sh << daily << "2024-03-05 10:00" << "2024-03-06 10:00" << Fit::TooLong;
        QTest::newRow("daily, 23:59") << sh << daily << "2024-03-05 10:00" << "2024-03-06 09:59" << Fit::Fits;
        // Interval 2 doubles the gap to 48 hours, so 47:59 fits.
        QTest::newRow("every second day, 47:59") << sh << RecurrenceRule::daily(2) << "2024-03-05 10:00"
                                                 << "2024-03-07 09:59" << Fit::Fits;
        // Only 23 real hours pass over the spring change in Berlin, but 24 wall-clock hours, and
        // the result is TooLong. The length is measured in wall-clock time.
        QTest::newRow("daily over the spring change, 24 wall hours")
            << be << daily << "2024-03-30 12:00" << "2024-03-31 12:00" << Fit::TooLong;
        // 24:30 real hours pass over the autumn change, but 23:30 on the wall clock, and the event
        // fits.
        QTest::newRow("daily over the autumn change, 23:30 wall hours")
            << be << daily << "2024-10-26 12:00" << "2024-10-27 11:30" << Fit::Fits;
        // Each of the four basic rules gets the same three rows: a zero-length event, an end date
        // before the start, and an end date equal to the start.
        for (const auto& [name, rule] : {std::pair{"daily", daily}, std::pair{"weekly", weekly},
                                         std::pair{"monthly", monthly}, std::pair{"yearly", yearly}}) {
            QTest::newRow(qPrintable(QStringLiteral("all-day at one midnight, %1").arg(name)))
                << sh << rule << "2024-03-05 00:00" << "2024-03-05 00:00" << Fit::Fits;
            // An end on the day before the event's start gives EndsBeforeStart, whatever the
            // event's length.
            QTest::newRow(qPrintable(QStringLiteral("end date before the start, %1").arg(name)))
                << sh << rule.withUntil(local("2024-03-04 23:59")) << "2024-03-05 00:00" << "2024-03-05 01:00"
                << Fit::EndsBeforeStart;
            // An end equal to the start leaves a single occurrence, and the event fits.
            QTest::newRow(qPrintable(QStringLiteral("end date at the start, %1").arg(name)))
                << sh << rule.withUntil(local("2024-03-05 10:00")) << "2024-03-05 10:00" << "2024-03-05 11:00"
                << Fit::Fits;
        }
        QTest::newRow("weekly without end, 8 days") << sh << weekly << "2024-03-05 10:00" << "2024-03-13 10:00" << Fit::Fits;
        // The end admits the second Tuesday, 12 March 10:00, so the full seven-day event touches
        // it and is too long.
        QTest::newRow("weekly to a second occurrence, 7 days")
            << sh << weekly.withUntil(local("2024-03-12 10:00")) << "2024-03-05 10:00" << "2024-03-12 10:00"
            << Fit::TooLong;
        QTest::newRow("weekly to a second occurrence, under 7 days")
            << sh << weekly.withUntil(local("2024-03-31 10:00")) << "2024-03-05 10:00" << "2024-03-12 09:59"
            << Fit::Fits;
        // The end falls a minute before the second Tuesday, so only one occurrence exists and a
        // seven-day event fits.
        QTest::newRow("weekly ending before a second occurrence, 7 days")
            << sh << weekly.withUntil(local("2024-03-12 09:59")) << "2024-03-05 10:00" << "2024-03-12 10:00"
            << Fit::Fits;
        // Tuesday to Thursday is the shortest gap, 48 hours, so an event of exactly 48 hours is
        // too long even though the next Tuesday is 7 days away.
        QTest::newRow("weekly on two days, gap of 2 days")
            << sh << RecurrenceRule::weekly({Weekday::Tuesday, Weekday::Thursday}).withCount(4) << "2024-03-05 10:00"
            << "2024-03-07 10:00" << Fit::TooLong;
        // 31 January to "31 February" = 2 March (leap year): 31 days.
        QTest::newRow("monthly from 31 January, 31 days")
            << sh << monthly << "2024-01-31 10:00" << "2024-03-02 10:00" << Fit::Fits;
        // One minute beyond 31 days, the event is too long.
        QTest::newRow("monthly from 31 January, a minute more")
            << sh << monthly << "2024-01-31 10:00" << "2024-03-02 10:01" << Fit::TooLong;
        // 15 March to 15 April counts as one calendar month on the wall clock, even though the
        // spring change removes a real hour.
        QTest::newRow("monthly over the spring change, wall-clock month")
            << be << RecurrenceRule::monthly(15) << "2024-03-15 10:00" << "2024-04-15 10:00" << Fit::Fits;
        // 29 February 2024 plus one year lands on 1 March 2025, 366 days later, and an event of
        // exactly that length fits.
        QTest::newRow("yearly from 29 February, 366 days")
            << sh << yearly << "2024-02-29 10:00" << "2025-03-01 10:00" << Fit::Fits;
        QTest::newRow("yearly from 29 February, a minute more")
            << sh << yearly << "2024-02-29 10:00" << "2025-03-01 10:01" << Fit::TooLong;
    }
    // clang-format on
    void checksTheFit() {
        QFETCH(QByteArray, zone);
        QFETCH(RecurrenceRule, rule);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(Fit, fit);
        ZoneScope z(zone);
        QCOMPARE(checkFit(rule, local(start), local(end)), fit);
        // fittingText is expected to return non-empty text for every result except Fits, and empty
        // text for Fits.
        QCOMPARE(fittingText(rule, local(start), local(end)).isEmpty(), fit != Fit::Fits);
    }
};

// Runs the tests with a non-GUI application object. The moc include that follows is needed because
// the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_GUILESS_MAIN(RecurrenceTest)
#include "recurrence_test.moc"
