/*
 * Types keys into a TimeField and checks the time it reports, and checks how
 * DateTimeUtils::dayText writes a date in English and in Chinese. typedTimes sends each key to
 * whichever of the hour and minute edits has focus, so focus moving between them is part of what
 * is tested. time() is optional and is empty once an edit is cleared. dayText sets the global
 * language before it formats.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "core/utils/date_time_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/time_field.h"

// A time is taken exactly as typed, and a date reads as the language writes it.
class TimeFieldTest : public QObject {
    Q_OBJECT

private slots:
    // Keys typed into a field that shows 10:18; "T" is Tab, "U" Up, "D" Down.
    // clang-format off
    void typedTimes_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("time");
        QTest::newRow("hour and minutes in a row") << "1430" << "14:30";
        QTest::newRow("Tab between") << "12T30" << "12:30";
        QTest::newRow("a single-digit hour") << "930" << "09:30";
        QTest::newRow("a hour of one digit, then Tab") << "1T5" << "01:05";
        // After "2" the hour is 2 and the minutes keep 18; the "5" that would make 25 is refused.
        QTest::newRow("an hour beyond the day is refused") << "25" << "02:18";
        QTest::newRow("Tab after a whole hour") << "14T30" << "14:30";
        // "08" fills the hour and "7" the minutes; the "5" that would make 75 is refused.
        QTest::newRow("minutes beyond the hour are refused") << "0875" << "08:07";
        QTest::newRow("the hour kept, the minutes typed") << "T45" << "10:45";
        // Up twice turns hour 10 to 12, then Tab and Down turn minute 18 to 17.
        QTest::newRow("Up and Down") << "UUTD" << "12:17";
        // Twelve Downs take the hour from 10 back past midnight to 22.
        QTest::newRow("Down past midnight") << "DDDDDDDDDDDD" << "22:18";
    }
    // clang-format on
    void typedTimes() {
        QFETCH(QString, keys);
        QFETCH(QString, time);
        QWidget window;
        auto* field = new TimeField(QTime(10, 18), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        field->setFocus();
        for (QChar c : keys) {
            // Each key goes to the edit that has focus, and the check fails if focus has left both
            // edits.
            QWidget* at = QApplication::focusWidget();
            QVERIFY(at == field->hourEdit() || at == field->minuteEdit());
            if (c == 'T')
                QTest::keyClick(at, Qt::Key_Tab);
            else if (c == 'U')
                QTest::keyClick(at, Qt::Key_Up);
            else if (c == 'D')
                QTest::keyClick(at, Qt::Key_Down);
            else
                QTest::keyClick(at, c.toLatin1());
        }
        // time() is optional, so it must hold a value before it is dereferenced.
        QVERIFY(field->time());
        QCOMPARE(field->time()->toString(QStringLiteral("HH:mm")), time);
    }

    // An emptied field is no time at all.
    void anEmptyFieldIsNoTime() {
        TimeField field(QTime(7, 5));
        QCOMPARE(*field.time(), QTime(7, 5));
        field.minuteEdit()->clear();
        // Clearing the minute edit leaves time() empty.
        QVERIFY(!field.time());
    }

    // clang-format off
    void dayText_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en" << true << "Thu 12/17/2026 10:18";
        QTest::newRow("en, a day") << "en" << false << "Thu 12/17/2026";
        QTest::newRow("zh") << "zh" << true << QString::fromUtf8("周四 2026/12/17 10:18");
    }
    // clang-format on
    void dayText() {
        QFETCH(QString, language);
        QFETCH(bool, withTime);
        QFETCH(QString, text);
        TranslationService::setLanguage(language);
        // 17 December 2026 is a Thursday: English writes weekday month/day/year, Chinese weekday
        // year/month/day, and withTime adds hours and minutes.
        QCOMPARE(DateTimeUtils::dayText(QDateTime(QDate(2026, 12, 17), QTime(10, 18)), withTime), text);
        // No date at all gives an empty string in either mode.
        QCOMPARE(DateTimeUtils::dayText(std::nullopt, withTime), QString());
    }
};

QTEST_MAIN(TimeFieldTest)
#include "time_field_test.moc"
