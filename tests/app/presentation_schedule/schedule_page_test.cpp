/*
 * Drives the schedule page widget and the timeline's static helpers on the fixture's fixed
 * Wednesday clock. The helpers connector and blend are checked as pure functions. The other tests
 * build a SchedulePage inside a 900×700 window, then click its add, delete-mode, notice and
 * weekday buttons. They read back the timeline rows' accessible names, the buttons' properties and
 * what the schedule manager has stored. The time picker's answers are registered through Get and
 * counted, so no real picker opens. A disk that refuses writes is simulated by capping the file
 * size around a single click.
 */
#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/theme/app_colors.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/pages/schedule/schedule_timeline.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/date_time_picker.h"
#include "presentation/widgets/login_message_bar.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/toast_utils.h"
#include "schedule_fixture.h"
#include "support/file_faults.h"

using scheduletest::ScheduleFixture;
using scheduletest::wednesdayAt;
using Part = ScheduleTimeline::Part;

namespace {

// A fixed opaque colour passed to connector as the current entry's colour; only its equality with
// the expected values matters.
const QColor kPrimary = QColor::fromRgba(0xFF2196F3u);
const QColor kGreen = QColor::fromRgba(AppColors::colorGreen);
// The colour of entries after the current one, as the timeline itself defines it.
const QColor kGrey = QColor::fromRgba(ScheduleTimeline::kLaterColor);

// The page is a child of the window, so destroying the window at the end of a test also deletes
// the page.
struct Shown {
    std::unique_ptr<QWidget> window;
    SchedulePage* page = nullptr;
};

// The appBar flag goes straight to the page's constructor; weekdayTabs passes true and checks that
// appBar() exists. Callers wait for the window to be exposed before clicking.
Shown showPage(bool appBar = false) {
    Shown s;
    s.window = std::make_unique<QWidget>();
    s.window->resize(900, 700);
    s.page = new SchedulePage(appBar, s.window.get());
    s.page->resize(900, 700);
    s.window->show();
    return s;
}

// Each row's accessible name, such as "05:20 Schedule - examples", in the order the timeline shows
// them.
QStringList timelineNames(const SchedulePage* page) {
    QStringList out;
    for (int i = 0; i < page->timeline()->count(); ++i) out << page->timeline()->row(i)->accessibleName();
    return out;
}

// findChildren searches recursively, so a bar anywhere under the window counts, but only while
// visible.
bool loginBarShown(QWidget* window) {
    for (auto* bar : window->findChildren<LoginMessageBar*>())
        if (bar->isVisible()) return true;
    return false;
}

}  // namespace

// Needed so QTest::addColumn can carry Connector values in the data table.
Q_DECLARE_METATYPE(ScheduleTimeline::Connector)

class SchedulePageTest : public QObject {
    Q_OBJECT
    ScheduleFixture f_;
    // Counts picker invocations, so a test can tell a skipped picker from one that answered
    // nothing; reset in init.
    int pickerCalls_ = 0;

    // The time picker answers `answer`.
    void pickTime(std::optional<QTime> answer) {
        DateTimePicker::Answers answers;
        // The answer is captured by value because the lambda outlives this call. The widget and
        // preset time passed in are ignored.
        answers.time = [this, answer](QWidget*, QTime) {
            ++pickerCalls_;
            return answer;
        };
        Get::putInstance(std::make_unique<DateTimePicker::Answers>(std::move(answers)));
    }

private slots:
    void init() {
        f_.setUp();
        pickerCalls_ = 0;
        // Fixes the default locale so locale-dependent text, such as the weekday label "Sun.", is
        // the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void cleanup() { f_.tearDown(); }

    // The line pieces into and out of each node: the one leading into the
    // current entry fades from the entry before it; the others take the
    // colour of the entry they lead to; entry 0 has none.
    // clang-format off
    void connectors_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("part");  // 0 start, 1 end
        QTest::addColumn<int>("processIndex");
        QTest::addColumn<ScheduleTimeline::Connector>("expected");
        using C = ScheduleTimeline::Connector;
        // The line into the current node fades from green to the primary colour across two parts.
        // The end part runs from green to the midpoint, and the start part from the midpoint to
        // the primary.
        const QColor greenToPrimary = ScheduleTimeline::blend(kGreen, kPrimary);
        // Columns: node position, part, current index. Entry 0 has no line above it, so both of
        // its parts are absent whatever the current index.
        QTest::newRow("entry 0, start") << 0 << 0 << 2 << C{};
        QTest::newRow("entry 0, end") << 0 << 1 << 0 << C{};
        QTest::newRow("earlier into earlier") << 1 << 0 << 2 << C{true, kGreen, kGreen};
        QTest::newRow("into the current, start") << 2 << 0 << 2 << C{true, greenToPrimary, kPrimary};
        QTest::newRow("into the current, end") << 2 << 1 << 2 << C{true, kGreen, greenToPrimary};
        QTest::newRow("into a later") << 3 << 0 << 2 << C{true, kGrey, kGrey};
        QTest::newRow("out of the current into a later") << 3 << 1 << 2 << C{true, kGrey, kGrey};
        // With the current entry at 0, every later line is grey, including the end part of node 1.
        QTest::newRow("current at 0: later lines grey") << 1 << 1 << 0 << C{true, kGrey, kGrey};
    }
    // clang-format on
    void connectors() {
        QFETCH(int, position);
        QFETCH(int, part);
        QFETCH(int, processIndex);
        QFETCH(ScheduleTimeline::Connector, expected);
        // Part 0 maps to Start and part 1 to End.
        const auto got = ScheduleTimeline::connector(position, part ? Part::End : Part::Start, processIndex, kPrimary);
        QCOMPARE(got.present, expected.present);
        // Compared as rgba values, so colours built through different colour specs still match.
        QCOMPARE(got.from.rgba(), expected.from.rgba());
        QCOMPARE(got.to.rgba(), expected.to.rgba());
    }

    void halfwayBlend() {
        // Pins the exact rgba of two blends, so any change to the mixing formula fails here.
        QCOMPARE(ScheduleTimeline::blend(kGreen, kGrey).rgba(), 0xFF598A5Bu);
        QCOMPARE(ScheduleTimeline::blend(kGreen, QColor::fromRgba(AppColors::colorRed)).rgba(), 0xFFA07943u);
    }

    // Signed out, adding and delete mode ask for a sign-in; the notice
    // switch works on the default in memory.
    void signedOutAsksToSignIn() {
        // Signed out, the page shows the in-memory default with its four entries.
        Shown s = showPage();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        QCOMPARE(s.page->timeline()->count(), 4);
        QTest::mouseClick(s.page->addButton(), Qt::LeftButton);
        // The picker is never asked, because a sign-in is requested before it.
        QCOMPARE(pickerCalls_, 0);
        QVERIFY(loginBarShown(s.window.get()));
        QTest::mouseClick(s.page->deleteModeButton(), Qt::LeftButton);
        QVERIFY(!s.page->controller().deleting());
        // Delete mode did not switch on, so no row has a delete button.
        QVERIFY(!s.page->timeline()->deleteButton(0));

        QVERIFY(!s.page->noticeButton()->property("noticeOn").toBool());
        // Signed out, the notice switch still toggles the in-memory default.
        QTest::mouseClick(s.page->noticeButton(), Qt::LeftButton);
        QVERIFY(s.page->noticeButton()->property("noticeOn").toBool());
        // Every tab shows the default.
        QTest::mouseClick(s.page->weekdayButton(5), Qt::LeftButton);
        QVERIFY(s.page->weekdayButton(5)->property("selected").toBool());
        // Tab 5 shows the same default, with the notice still on.
        QCOMPARE(s.page->timeline()->count(), 4);
        QVERIFY(s.page->noticeButton()->property("noticeOn").toBool());
    }

    // The picker, then the dialog: confirming adds the entry in time order;
    // the field keeps the last text; cancelling or dismissing adds nothing.
    void addingAnEntry() {
        f_.signIn();
        Shown s = showPage();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));

        // A picker that returns nothing cancels the add before the dialog opens.
        pickTime(std::nullopt);
        QTest::mouseClick(s.page->addButton(), Qt::LeftButton);
        QCOMPARE(pickerCalls_, 1);
        QVERIFY(!s.page->planDialog());

        pickTime(QTime(12, 0));
        QTest::mouseClick(s.page->addButton(), Qt::LeftButton);
        AppDialog* dialog = s.page->planDialog();
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>("schedulePlanField");
        QVERIFY(field);
        // The field starts empty; it is only filled with text from an earlier confirmed add.
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field, "Lunch");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!s.page->planDialog());
        // Lunch at 12:00 is shown between 07:00 and 20:00, although storage appends it.
        QCOMPARE(timelineNames(s.page), (QStringList{"05:20 Schedule - examples", "06:20 Morning exercise",
                                                     "07:00 To learn English", "12:00 Lunch", "20:00 Read"}));

        pickTime(QTime(21, 30));
        QTest::mouseClick(s.page->addButton(), Qt::LeftButton);
        dialog = s.page->planDialog();
        field = dialog->findChild<QLineEdit*>("schedulePlanField");
        // The field remembers the last confirmed text, Lunch, when the dialog reopens.
        QCOMPARE(field->text(), QStringLiteral("Lunch"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!s.page->planDialog());
        // Cancelling leaves the five rows untouched.
        QCOMPARE(s.page->timeline()->count(), 5);

        // An empty text is an entry too.
        QTest::mouseClick(s.page->addButton(), Qt::LeftButton);
        dialog = s.page->planDialog();
        // The picker still answers 21:30 from the earlier pickTime; clearing the remembered text
        // makes an entry with empty content.
        dialog->findChild<QLineEdit*>("schedulePlanField")->clear();
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(s.page->timeline()->count(), 6);
        // Storage appends, so the empty entry is last there even though the timeline sorts by
        // time.
        QCOMPARE(f_.storedFor(ScheduleWeekly::WED)->items().last().content, QString());
    }

    // Delete mode shows a delete button per row; each deletes its row at
    // once, down to an empty timeline under which the bar stays.
    void deleteMode() {
        f_.signIn();
        Shown s = showPage();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        QTest::mouseClick(s.page->deleteModeButton(), Qt::LeftButton);
        QVERIFY(s.page->controller().deleting());
        QVERIFY(s.page->deleteModeButton()->property("deleting").toBool());
        // The delete buttons appear only after the timeline rebuilds, hence the retrying check.
        QTRY_VERIFY(s.page->timeline()->deleteButton(1) && s.page->timeline()->deleteButton(1)->isVisible());
        // Row 1 is 06:20 Morning exercise.
        QTest::mouseClick(s.page->timeline()->deleteButton(1), Qt::LeftButton);
        QTRY_COMPARE(timelineNames(s.page),
                     (QStringList{"05:20 Schedule - examples", "07:00 To learn English", "20:00 Read"}));
        // Deletes row 0 three times, leaving 2, 1 and then 0 rows.
        for (int left = 3; left > 0; --left) {
            QTRY_VERIFY(s.page->timeline()->deleteButton(0) && s.page->timeline()->deleteButton(0)->isVisible());
            QTest::mouseClick(s.page->timeline()->deleteButton(0), Qt::LeftButton);
            QTRY_COMPARE(s.page->timeline()->count(), left - 1);
        }
        QVERIFY(f_.storedFor(ScheduleWeekly::WED)->items().isEmpty());
        // With no entries left, the add button stays visible.
        QVERIFY(s.page->addButton()->isVisible());
        QTest::mouseClick(s.page->deleteModeButton(), Qt::LeftButton);
        QVERIFY(!s.page->controller().deleting());
    }

    // A change the disk refuses is told, and the timeline shows what is
    // stored: no added entry, the deleted one still there, the reminder as
    // it was. With room again the same change is stored.
    void refusedChangesAreTold_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("add an entry") << "add";
        QTest::newRow("delete an entry") << "delete";
        QTest::newRow("switch the reminder") << "notice";
    }
    void refusedChangesAreTold() {
        QFETCH(QString, action);
        f_.signIn();
        Shown s = showPage();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        // Waits until the Wednesday record exists before reading it.
        QTRY_VERIFY(f_.storedFor(ScheduleWeekly::WED));
        const QStringList before{"05:20 Schedule - examples", "06:20 Morning exercise", "07:00 To learn English",
                                 "20:00 Read"};
        QTRY_COMPARE(timelineNames(s.page), before);
        const Schedule stored = *f_.storedFor(ScheduleWeekly::WED);
        // The reminder starts off, so the notice action would switch it on.
        QVERIFY(!stored.notice());
        if (action == "delete") {
            QTest::mouseClick(s.page->deleteModeButton(), Qt::LeftButton);
            QTRY_VERIFY(s.page->timeline()->deleteButton(1) && s.page->timeline()->deleteButton(1)->isVisible());
        }
        // Only the add action uses this answer; the others never open the picker.
        pickTime(QTime(12, 0));
        // Up to the last click: the dialog is open with the text typed, which
        // it keeps for the next try.
        const auto prepare = [&] {
            // For delete and notice, everything up to the last click is already in place.
            if (action != "add") return;
            QTest::mouseClick(s.page->addButton(), Qt::LeftButton);
            QVERIFY(s.page->planDialog());
            auto* field = s.page->planDialog()->findChild<QLineEdit*>("schedulePlanField");
            QVERIFY(field);
            // On the first try the text is typed; on the retry the dialog must still hold it.
            if (field->text().isEmpty())
                QTest::keyClicks(field, "Lunch");
            else
                QCOMPARE(field->text(), QStringLiteral("Lunch"));
        };
        const auto act = [&] {
            if (action == "add")
                QTest::mouseClick(s.page->planDialog()->confirmButton(), Qt::LeftButton);
            else if (action == "delete")
                QTest::mouseClick(s.page->timeline()->deleteButton(1), Qt::LeftButton);
            else
                QTest::mouseClick(s.page->noticeButton(), Qt::LeftButton);
        };
        prepare();
        // Runs only the final click under a size limit equal to the database file's current size.
        // The checks below expect that save to be refused.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), act);
        QTRY_VERIFY(!s.page->planDialog());
        // A refused save is reported by a toast that reads "Save failed".
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
        // The stored items and reminder match the snapshot taken before the click.
        QCOMPARE(f_.storedFor(ScheduleWeekly::WED)->items(), stored.items());
        QVERIFY(!f_.storedFor(ScheduleWeekly::WED)->notice());
        QCOMPARE(timelineNames(s.page), before);
        QVERIFY(!s.page->noticeButton()->property("noticeOn").toBool());
        // Dismissed so that the later check for no toast concerns the retry alone.
        ToastUtils::toastOverlay()->dismiss();

        // The retry runs with no limit, so the same change is stored this time.
        prepare();
        if (action == "delete")
            QTRY_VERIFY(s.page->timeline()->deleteButton(1) && s.page->timeline()->deleteButton(1)->isVisible());
        act();
        QTRY_VERIFY(!s.page->planDialog());
        QVERIFY(!ToastUtils::toastOverlay());
        if (action == "add") {
            QTRY_COMPARE(timelineNames(s.page), (QStringList{"05:20 Schedule - examples", "06:20 Morning exercise",
                                                             "07:00 To learn English", "12:00 Lunch", "20:00 Read"}));
            // Five stored entries after an add, three after a delete; the default had four.
            QCOMPARE(f_.storedFor(ScheduleWeekly::WED)->items().size(), 5);
        } else if (action == "delete") {
            QTRY_COMPARE(timelineNames(s.page),
                         (QStringList{"05:20 Schedule - examples", "07:00 To learn English", "20:00 Read"}));
            QCOMPARE(f_.storedFor(ScheduleWeekly::WED)->items().size(), 3);
        } else {
            QVERIFY(s.page->noticeButton()->property("noticeOn").toBool());
            QVERIFY(f_.storedFor(ScheduleWeekly::WED)->notice());
        }
    }

    // Pressing a weekday shows that weekday's schedule; today's label is
    // the bold one.
    void weekdayTabs() {
        f_.signIn();
        Shown s = showPage(true);
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        QVERIFY(s.page->appBar());
        // Wednesday, tab 3, is marked as today and starts selected.
        QVERIFY(s.page->weekdayButton(3)->property("today").toBool());
        QVERIFY(s.page->weekdayButton(3)->property("selected").toBool());
        // Tab 0 is Sunday, labelled in the English default locale set in init.
        QCOMPARE(s.page->weekdayButton(0)->text(), QStringLiteral("Sun."));

        Schedule friday = *f_.storedFor(ScheduleWeekly::FRI);
        // The start date is a Wednesday, yet the Friday tab shows it at 18:00, going by its time
        // of day.
        friday.setItems({ScheduleItem{wednesdayAt(18, 0), "Friday drinks", 3.0}});
        QVERIFY(QCoro::waitFor(ScheduleManager::instance().updateSchedule(friday)).ok());
        QTest::mouseClick(s.page->weekdayButton(5), Qt::LeftButton);
        QTRY_COMPARE(timelineNames(s.page), QStringList{"18:00 Friday drinks"});
        QVERIFY(s.page->weekdayButton(5)->property("selected").toBool());
        QVERIFY(!s.page->weekdayButton(3)->property("selected").toBool());
        // Selecting another tab leaves the today mark on Wednesday.
        QVERIFY(s.page->weekdayButton(3)->property("today").toBool());
    }

    void sundayStartsOnTheFirstTab() {
        // Rebuilt on Sunday, 7 June 2026, at 09:00, with no user signed in.
        f_.tearDown();
        f_.setUp(QDateTime(QDate(2026, 6, 7), QTime(9, 0)));
        Shown s = showPage();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        // Sunday maps to tab 0, which is both today and selected at start.
        QVERIFY(s.page->weekdayButton(0)->property("today").toBool());
        QVERIFY(s.page->weekdayButton(0)->property("selected").toBool());
    }
};

QTEST_MAIN(SchedulePageTest)
#include "schedule_page_test.moc"
