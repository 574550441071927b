#include <QScrollBar>
#include <QMenu>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "calendar_fixture.h"
#include "core/get/get.h"
#include "presentation/pages/calendar/calendar_agenda.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/pages/calendar/calendar_month_view.h"
#include "presentation/pages/calendar/calendar_page.h"
#include "presentation/pages/calendar/calendar_press.h"
#include "presentation/pages/calendar/calendar_week_view.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/toast_utils.h"

using calendartest::CalendarFixture;
using calendartest::local;
using Outcome = CalendarTick::Outcome;

namespace {

constexpr int kNavigatorId = 4343;

// A light page in place of the editor, noting what it was opened with.
struct OpenedEditors {
    QStringList opened;  // the event's name, or "new yyyy-MM-dd HH:mm +offset"
    void install() {
        Get::putInstance(std::make_unique<TaskDetailsOpener::Editor>(TaskDetailsOpener::Editor{
            [this](std::optional<Task> task, auto, std::optional<QDateTime> start) -> QWidget* {
                if (task)
                    opened << task->name();
                else
                    opened << QStringLiteral("new ") +
                                  (start ? start->toString(QStringLiteral("yyyy-MM-dd HH:mm t")) : "-");
                return new QWidget;
            }}));
    }
};

QDate day(const QString& text) { return QDate::fromString(text, Qt::ISODate); }

QString toastText() {
    LoadingOverlay* t = ToastUtils::toastOverlay();
    return t ? t->message() : QString();
}

}  // namespace

Q_DECLARE_METATYPE(CalendarTick::Outcome)

class CalendarPageTest : public QObject {
    Q_OBJECT
    CalendarFixture f_;
    OpenedEditors editors_;
    std::unique_ptr<QWidget> window_;
    Navigator* nav_ = nullptr;
    CalendarPage* page_ = nullptr;

    // The page on a navigator of its own in a window `height` high, shown.
    CalendarPage& open(int height = 900) {
        window_ = std::make_unique<QWidget>();
        window_->resize(1000, height);
        page_ = new CalendarPage(false);
        nav_ = new Navigator(kNavigatorId, page_, window_.get());
        nav_->resize(1000, height);
        window_->show();
        settle();
        return *page_;
    }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    CalendarAgendaItem* agendaItem(const QString& name) const {
        for (CalendarAgendaItem* item : page_->agenda()->items())
            if (item->subject() == name) return item;
        return nullptr;
    }
    // A press held until it is a long press, then let go.
    void longPress(QWidget* target, const QPoint& at) {
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        f_.clock->advance(CalendarPress::kHoldMs);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }
    QPoint slotPoint(const QDate& date, const QTime& time) const {
        CalendarWeekView* week = page_->weekView();
        const int column = int(week->firstDay().daysTo(date));
        const int x = int(CalendarWeekView::kGutter + (column + 0.5) * week->dayWidth());
        const int y = (time.hour() * 60 + time.minute()) * CalendarWeekView::kHourHeight / 60 + 3;
        return {x, y};
    }

private slots:
    void init() {
        f_.setUp();
        editors_ = {};
        editors_.install();
    }
    void cleanup() {
        window_.reset();
        page_ = nullptr;
        nav_ = nullptr;
        f_.tearDown();
    }

    // The agenda's check button: a repeating event ticks and unticks the
    // tapped day only; a one-off event is marked as its list row marks it
    // (today), and one done on an earlier day only says so.
    // clang-format off
    void tickFromAgenda_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("toast");

        const QString mondays = "FREQ=WEEKLY;BYDAY=MO;INTERVAL=1";
        QTest::newRow("repeating: tick a past Monday") << mondays << "2026-06-01 09:00" << QStringList{}
            << "2026-06-08" << Outcome::Saved << QStringList{"2026-06-08"} << "";
        QTest::newRow("repeating: untick a past Monday, today not done") << mondays << "2026-06-01 09:00"
            << QStringList{"2026-06-01", "2026-06-08"} << "2026-06-01" << Outcome::Saved << QStringList{"2026-06-08"}
            << "";
        QTest::newRow("repeating: a future Monday is refused") << mondays << "2026-06-01 09:00" << QStringList{}
            << "2026-06-15" << Outcome::Future << QStringList{} << "Can't finish future events";
        QTest::newRow("repeating: today, later in the day") << "FREQ=DAILY;INTERVAL=1" << "2026-06-01 18:00"
            << QStringList{} << "2026-06-10" << Outcome::Saved << QStringList{"2026-06-10"} << "";
        QTest::newRow("one-off: a tick marks today") << "" << "2026-06-12 09:00" << QStringList{}
            << "2026-06-12" << Outcome::Saved << QStringList{"2026-06-10"} << "";
        QTest::newRow("one-off: done today, untick removes today") << "" << "2026-06-12 09:00"
            << QStringList{"2026-06-10"} << "2026-06-12" << Outcome::Saved << QStringList{} << "";
        QTest::newRow("one-off: done on an earlier day") << "" << "2026-06-01 09:00" << QStringList{"2026-06-01"}
            << "2026-06-01" << Outcome::DoneEarlier << QStringList{"2026-06-01"} << "2026-06-01 Done";
    }
    // clang-format on
    void tickFromAgenda() {
        QFETCH(QString, rule);
        QFETCH(QString, start);
        QFETCH(QStringList, done);
        QFETCH(QString, tapped);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, stored);
        QFETCH(QString, toast);
        const Task event = f_.add(QStringLiteral("Event"), start, 60, rule, done);
        CalendarPage& page = open();
        page.selectDate(day(tapped));
        settle();
        CalendarAgendaItem* item = agendaItem(QStringLiteral("Event"));
        QVERIFY(item);
        QCOMPARE(item->occurrence().firstDay, day(tapped));
        QCOMPARE(CalendarTick::decide(event, day(tapped)).outcome, outcome);

        QTest::mouseClick(item->checkButton(), Qt::LeftButton);
        settle();
        QCOMPARE(CalendarFixture::storedDone(event.objectId()), stored);
        QCOMPARE(toastText(), toast);
        // The agenda is drawn again from what was stored.
        item = agendaItem(QStringLiteral("Event"));
        QVERIFY(item);
        const Task now = page.eventOf(item->occurrence().entry).value();
        QCOMPARE(item->checkButton()->isSelected(), now.isCompletedAt(local(tapped + " 00:00")));
    }

    // A tick of an event that is gone from the store is not reported as
    // saved, and nothing is written back.
    void tickOfVanishedEventIsNotSaved() {
        f_.add(QStringLiteral("Event"), QStringLiteral("2026-06-10 09:00"), 60);
        CalendarPage& page = open();
        QCOMPARE(page.entries().size(), 1);
        TarnvelManager::store(TarnvelManager::kTaskStore).clear();
        QCOMPARE(page.tick(0, day("2026-06-10")), Outcome::NotSaved);
        QVERIFY(TaskListController::self().getAppointments().isEmpty());
    }

    // A long press creates at 09:00 of a day cell and at a slot's own time,
    // as the wall clock reads it.
    // clang-format off
    void longPressCreates_data() {
        QTest::addColumn<bool>("week");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("slot");  // empty: the day cell (month) or the all-day strip (week)
        QTest::addColumn<QString>("expected");

        QTest::newRow("month day cell") << false << "2026-03-14" << "" << "new 2026-03-14 09:00 CET";
        QTest::newRow("month day cell, spring change") << false << "2026-03-29" << "" << "new 2026-03-29 09:00 CEST";
        QTest::newRow("week all-day strip") << true << "2026-06-11" << "" << "new 2026-06-11 09:00 CEST";
        QTest::newRow("00:00 slot") << true << "2026-06-11" << "00:00" << "new 2026-06-11 00:00 CEST";
        QTest::newRow("14:00 slot") << true << "2026-06-11" << "14:00" << "new 2026-06-11 14:00 CEST";
        QTest::newRow("23:30 slot") << true << "2026-06-11" << "23:30" << "new 2026-06-11 23:30 CEST";
        QTest::newRow("14:00 slot, spring change") << true << "2026-03-29" << "14:00" << "new 2026-03-29 14:00 CEST";
        QTest::newRow("14:00 slot, autumn change") << true << "2026-10-25" << "14:00" << "new 2026-10-25 14:00 CET";
    }
    // clang-format on
    void longPressCreates() {
        QFETCH(bool, week);
        QFETCH(QString, date);
        QFETCH(QString, slot);
        QFETCH(QString, expected);
        CalendarPage& page = open();
        page.setView(week ? CalendarPage::View::Week : CalendarPage::View::Month);
        page.selectDate(day(date));
        settle();
        if (!week) {
            const QRectF cell = page.monthView()->cellRect(day(date));
            longPress(page.monthView(), QPoint(int(cell.center().x()), int(cell.bottom() - 4)));
        } else if (slot.isEmpty()) {
            CalendarWeekView* w = page.weekView();
            const int x = slotPoint(day(date), QTime(0, 0)).x();
            longPress(w->header(), QPoint(x, w->stripTop() + 6));
        } else {
            longPress(page.weekView()->timeline(), slotPoint(day(date), QTime::fromString(slot, "HH:mm")));
        }
        QCOMPARE(editors_.opened, QStringList{expected});
        // Opened on the navigator the calendar is in.
        QCOMPARE(nav_->depth(), 2);
    }

    // A short press is a tap: on an empty place it creates nothing; on an
    // entry it opens its event.
    void tapIsNotLongPress() {
        f_.add(QStringLiteral("Standup"), QStringLiteral("2026-06-11 14:00"), 60);
        CalendarPage& page = open();
        page.setView(CalendarPage::View::Week);
        settle();
        CalendarWeekTimeline* timeline = page.weekView()->timeline();
        QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, slotPoint(day("2026-06-12"), QTime(14, 0)));
        settle();
        QVERIFY(editors_.opened.isEmpty());
        QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, slotPoint(day("2026-06-11"), QTime(14, 10)));
        settle();
        QCOMPARE(editors_.opened, QStringList{"Standup"});
    }

    // The stored view: 1 is the week, anything else the month; a switch is
    // stored, so the next page starts with it.
    // clang-format off
    void storedView_data() {
        QTest::addColumn<int>("stored");  // -1: absent
        QTest::addColumn<bool>("week");
        QTest::newRow("absent") << -1 << false;
        QTest::newRow("week") << 1 << true;
        QTest::newRow("month") << 3 << false;
        QTest::newRow("day view") << 0 << false;
        QTest::newRow("schedule view") << 8 << false;
        QTest::newRow("out of range") << 42 << false;
    }
    // clang-format on
    void storedView() {
        QFETCH(int, stored);
        QFETCH(bool, week);
        if (stored >= 0) StorageController::self().setCalendarDefaultView(stored);
        CalendarPage& page = open();
        QCOMPARE(page.view() == CalendarPage::View::Week, week);
        QCOMPARE(page.weekButton()->isChecked(), week);
        QCOMPARE(page.monthView()->isVisible(), !week);
    }

    // A view starts on the week or month of the program's clock, whatever
    // the machine's date.
    void viewsStartOnTheClocksDay() {
        f_.clock->setNow(local(QStringLiteral("1999-03-10 10:00")));
        const CalendarWeekView week;
        QCOMPARE(week.firstDay(), day("1999-03-08"));
        const CalendarMonthView month;
        QCOMPARE(month.month(), day("1999-03-01"));
    }

    void switchingViewIsStored() {
        CalendarPage& page = open();
        QCOMPARE(page.view(), CalendarPage::View::Month);
        QTest::mouseClick(page.weekButton(), Qt::LeftButton);
        QCOMPARE(page.view(), CalendarPage::View::Week);
        QCOMPARE(StorageController::self().calendarDefaultView(), 1);
        window_.reset();
        CalendarPage& again = open();
        QCOMPARE(again.view(), CalendarPage::View::Week);
        QVERIFY(again.weekView()->isVisible());
        QTest::mouseClick(again.monthButton(), Qt::LeftButton);
        QCOMPARE(StorageController::self().calendarDefaultView(), 3);
    }

    // A repeating event is on every day of its rule in the month shown,
    // navigation included.
    void repeatingEventOnEveryMonday() {
        f_.add(QStringLiteral("Review"), QStringLiteral("2026-05-04 09:00"), 60,
               QStringLiteral("FREQ=WEEKLY;BYDAY=MO;INTERVAL=1"));
        CalendarPage& page = open();
        for (int step = 0; step < 3; ++step) {
            CalendarMonthView* month = page.monthView();
            for (QDate d = month->firstShownDay(); d <= month->lastShownDay(); d = d.addDays(1))
                QCOMPARE(month->occurrencesOn(d).size(), d.dayOfWeek() == 1 && d >= day("2026-05-04") ? 1 : 0);
            QTest::mouseClick(page.nextButton(), Qt::LeftButton);
        }
        QCOMPARE(page.displayedDate().month(), 9);
    }

    // Only the events that may show on the days shown are read: those that
    // repeat into them from long before and one that reaches into them are
    // there; one far from them comes with the step to its month, and one
    // that repeats from a later start stays out.
    void readsTheDaysShown() {
        const QString mondays = QStringLiteral("FREQ=WEEKLY;BYDAY=MO;INTERVAL=1");
        f_.add(QStringLiteral("Weekly"), QStringLiteral("2026-01-05 09:00"), 60, mondays);
        f_.add(QStringLiteral("Daily"), QStringLiteral("2025-06-01 07:00"), 30, QStringLiteral("FREQ=DAILY;INTERVAL=1"));
        f_.add(QStringLiteral("Long"), QStringLiteral("2026-05-20 10:00"), 30 * 24 * 60);
        f_.add(QStringLiteral("August"), QStringLiteral("2026-08-20 10:00"), 60);
        f_.add(QStringLiteral("Later"), QStringLiteral("2027-01-04 09:00"), 60, mondays);
        CalendarPage& page = open();
        const auto read = [&page] {
            QStringList out;
            for (const TaskAppointment& e : page.entries()) out << e.subject;
            out.sort();
            return out;
        };
        const auto shownOn = [&page](const QDate& d) {
            QStringList out;
            for (int o : page.monthView()->occurrencesOn(d))
                out << page.entries()[page.occurrences()[o].entry].subject;
            return out;
        };
        QCOMPARE(read(), (QStringList{"Daily", "Long", "Weekly"}));
        QCOMPARE(shownOn(day("2026-06-08")), (QStringList{"Long", "Daily", "Weekly"}));
        QCOMPARE(shownOn(day("2026-06-20")), QStringList{"Daily"});

        page.step(2);
        QCOMPARE(page.displayedDate().month(), 8);
        QCOMPARE(read(), (QStringList{"August", "Daily", "Weekly"}));
        QCOMPARE(shownOn(day("2026-08-20")), (QStringList{"Daily", "August"}));
        QCOMPARE(shownOn(day("2026-08-24")), (QStringList{"Daily", "Weekly"}));
        page.step(-2);
        QCOMPARE(read(), (QStringList{"Daily", "Long", "Weekly"}));
    }

    // A full day shows one bar less and the ellipsis; the agenda lists them
    // all; a bar opens its event.
    void crowdedDay() {
        for (int i = 0; i < 4; ++i)
            f_.add(QStringLiteral("E%1").arg(i), QStringLiteral("2026-06-12 %1:00").arg(9 + i, 2, 10, QLatin1Char('0')),
                   30);
        CalendarPage& page = open(900);
        CalendarMonthView* month = page.monthView();
        QCOMPARE(month->maxBars(), 3);
        QCOMPARE(month->occurrencesOn(day("2026-06-12")).size(), 4);
        QCOMPARE(month->barsShownOn(day("2026-06-12")), 2);
        QVERIFY(month->hasMoreOn(day("2026-06-12")));
        const QRectF more = month->barRect(day("2026-06-12"), 2);
        QTest::mouseClick(month, Qt::LeftButton, Qt::NoModifier, more.center().toPoint());
        settle();
        QCOMPARE(page.selectedDate(), day("2026-06-12"));
        QCOMPARE(page.agenda()->items().size(), 4);
        QVERIFY(editors_.opened.isEmpty());
        QTest::mouseClick(month, Qt::LeftButton, Qt::NoModifier,
                          month->barRect(day("2026-06-12"), 1).center().toPoint());
        settle();
        QCOMPARE(editors_.opened, QStringList{"E1"});
    }

    // A busy day makes rows only for what the agenda shows; scrolled to the
    // end it shows the day's last entry, and the rows keep their order.
    void busyDayAgenda() {
        constexpr int kEvents = 120;
        for (int i = 0; i < kEvents; ++i)
            f_.add(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')),
                   QDateTime(day("2026-06-12"), QTime(6, 0)).addSecs(i * 300).toString("yyyy-MM-dd HH:mm"), 5);
        CalendarPage& page = open(900);
        page.selectDate(day("2026-06-12"));
        settle();
        CalendarAgenda* agenda = page.agenda();
        QCOMPARE(agenda->rowCount(), kEvents);
        const QList<CalendarAgendaItem*> shown = agenda->items();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.size() < 30, qPrintable(QString::number(shown.size())));
        QCOMPARE(shown.first()->subject(), QStringLiteral("B000"));
        QVERIFY(agenda->emptyLabel()->isHidden());
        agenda->rowList()->ensureVisible(kEvents - 1);
        settle();
        QCOMPARE(agenda->items().last()->subject(), QStringLiteral("B119"));
        QVERIFY(agenda->items().size() < 30);
    }

    // The window's height sets the bars per cell and the agenda's height,
    // which never goes below zero.
    // clang-format off
    void sizesFollowTheWindow_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("agenda");  // -1: the tall share
        QTest::newRow("tall") << 900 << 3 << -1;
        QTest::newRow("641") << 641 << 3 << -1;
        QTest::newRow("640") << 640 << 2 << 140;
        QTest::newRow("600") << 600 << 2 << 100;
        QTest::newRow("500") << 500 << 2 << 0;
        QTest::newRow("420") << 420 << 2 << 0;
    }
    // clang-format on
    void sizesFollowTheWindow() {
        QFETCH(int, height);
        QFETCH(int, bars);
        QFETCH(int, agenda);
        QCOMPARE(CalendarPage::barsFor(height), bars);
        if (agenda >= 0) QCOMPARE(CalendarPage::agendaHeightFor(height, 250), agenda);
        CalendarPage& page = open(height);
        QCOMPARE(page.monthView()->maxBars(), bars);
        if (agenda < 0)
            QVERIFY(page.agenda()->height() >= 150);
        else
            QCOMPARE(page.agenda()->isVisible() ? page.agenda()->height() : 0, agenda);
    }

    // Overlapping entries of a day stand side by side; a group is as wide
    // as its most crowded moment.
    // clang-format off
    void overlapColumns_data() {
        QTest::addColumn<QList<int>>("spans");     // start, end, start, end, ... in minutes
        QTest::addColumn<QList<int>>("expected");  // column, columns, ...
        QTest::newRow("apart") << QList<int>{540, 600, 660, 720} << QList<int>{0, 1, 0, 1};
        QTest::newRow("touching") << QList<int>{540, 600, 600, 660} << QList<int>{0, 1, 0, 1};
        QTest::newRow("two overlap") << QList<int>{540, 600, 570, 630} << QList<int>{0, 2, 1, 2};
        QTest::newRow("chain reuses a column") << QList<int>{540, 600, 570, 660, 610, 700}
            << QList<int>{0, 2, 1, 2, 0, 2};
        QTest::newRow("three at once") << QList<int>{540, 720, 550, 600, 560, 610} << QList<int>{0, 3, 1, 3, 2, 3};
        QTest::newRow("later group starts over") << QList<int>{540, 600, 560, 620, 800, 860}
            << QList<int>{0, 2, 1, 2, 0, 1};
    }
    // clang-format on
    void overlapColumns() {
        QFETCH(QList<int>, spans);
        QFETCH(QList<int>, expected);
        QList<std::pair<int, int>> in;
        for (int i = 0; i + 1 < spans.size(); i += 2) in.append({spans[i], spans[i + 1]});
        QList<int> got;
        for (const auto& [column, columns] : CalendarWeekView::columnsFor(in)) got << column << columns;
        QCOMPARE(got, expected);
    }

    // The week view: timed entries in the timeline side by side, all-day
    // ones and those longer than a day in the strip.
    void weekViewPlacesEntries() {
        f_.add(QStringLiteral("A"), QStringLiteral("2026-06-11 09:00"), 60);
        f_.add(QStringLiteral("B"), QStringLiteral("2026-06-11 09:30"), 60);
        f_.add(QStringLiteral("Trip"), QStringLiteral("2026-06-09 00:00"), 2 * 1440, QString(), {}, true);
        f_.add(QStringLiteral("Night"), QStringLiteral("2026-06-12 22:00"), 240);
        CalendarPage& page = open();
        page.setView(CalendarPage::View::Week);
        settle();
        CalendarWeekView* week = page.weekView();
        QCOMPARE(week->firstDay(), day("2026-06-08"));
        QStringList pieces;
        for (const auto& p : week->timedPieces()) {
            const QString name = week->entries()[week->occurrences()[p.occurrence].entry].subject;
            pieces << QStringLiteral("%1 d%2 %3-%4 c%5/%6")
                          .arg(name)
                          .arg(p.day)
                          .arg(p.startMinute)
                          .arg(p.endMinute)
                          .arg(p.column)
                          .arg(p.columns);
        }
        QCOMPARE(pieces, (QStringList{"A d3 540-600 c0/2", "B d3 570-630 c1/2", "Night d4 1320-1440 c0/1",
                                      "Night d5 0-120 c0/1"}));
        QCOMPARE(week->bands().size(), 1);
        QCOMPARE(week->bands()[0].firstDay, 1);
        QCOMPARE(week->bands()[0].lastDay, 3);
        const QRectF a = week->pieceRect(week->timedPieces()[0]);
        const QRectF b = week->pieceRect(week->timedPieces()[1]);
        QVERIFY(a.right() <= b.left());
    }

    // Many events at one time: none is drawn narrower than the least
    // width; the last place says "+n", names the rest and opens the one
    // chosen. The first hour shown has room for its label.
    void crowdedHoursStayReadable() {
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            names << QStringLiteral("Meeting %1").arg(i);
            f_.add(names.last(), QStringLiteral("2026-06-11 09:00"), 60);
        }
        CalendarPage& page = open();
        page.setView(CalendarPage::View::Week);
        settle();
        CalendarWeekView* week = page.weekView();
        QStringList drawn;
        for (const auto& p : week->timedPieces()) {
            QCOMPARE(p.columns, 12);
            if (week->isFolded(p)) continue;
            QVERIFY(week->pieceRect(p).width() >= CalendarWeekView::kMinEntryWidth - 2);
            drawn << week->entries()[week->occurrences()[p.occurrence].entry].subject;
        }
        const QList<CalendarWeekView::Fold> folds = week->folds();
        QCOMPARE(folds.size(), 1);
        QCOMPARE(drawn.size() + folds[0].occurrences.size(), 12);
        QVERIFY(drawn.size() >= 1);
        const QRectF place = week->foldRect(folds[0]);
        QVERIFY(place.width() >= CalendarWeekView::kMinEntryWidth - 2);
        for (const QString& line : week->foldNames(folds[0]).split('\n')) QVERIFY(names.contains(line));
        QCOMPARE(week->foldAt(place.center().toPoint()), 0);
        Get::putInstance(std::make_unique<CalendarWeekView::FoldMenuChooser>(
            CalendarWeekView::FoldMenuChooser{[](QMenu* menu) { return menu->actions().last(); }}));
        week->tapTimeline(place.center().toPoint());
        Get::remove<CalendarWeekView::FoldMenuChooser>();
        QCOMPARE(editors_.opened.size(), 1);
        QCOMPARE(editors_.opened[0], week->foldNames(folds[0]).split('\n').last());
        week->scrollToHour(4);
        QCOMPARE(week->scroll()->verticalScrollBar()->value(), 4 * CalendarWeekView::kHourHeight - CalendarWeekView::kLabelRoom);
    }

    // Shown, the page reads the events once per burst of changes; hidden,
    // it reads them when it is shown again.
    void refreshesOnChanges() {
        CalendarPage& page = open();
        const int before = page.reads();
        QVERIFY(page.entries().isEmpty());
        f_.add(QStringLiteral("New"), QStringLiteral("2026-06-10 15:00"), 60);
        TaskListController::self().updateTaskSubject();
        settle();
        QCOMPARE(page.reads(), before + 1);
        QCOMPARE(page.entries().size(), 1);
        QCOMPARE(page.agenda()->items().size(), 1);

        nav_->push(new QWidget);
        settle();
        const int hidden = page.reads();
        f_.add(QStringLiteral("While away"), QStringLiteral("2026-06-10 16:00"), 60);
        settle();
        QCOMPARE(page.reads(), hidden);
        nav_->pop();
        settle();
        QCOMPARE(page.entries().size(), 2);
    }

    // The events-changed signal reaches several listeners: the board and the
    // calendar both follow a deletion.
    void eventsChangedReachesEveryListener() {
        const Task event = f_.add(QStringLiteral("Gone soon"), QStringLiteral("2026-06-10 15:00"), 60);
        CalendarPage& page = open();
        QCOMPARE(page.entries().size(), 1);
        QSignalSpy board(&FourQuadrantController::self(), &FourQuadrantController::fourQuadrantMapChanged);
        QSignalSpy changed(&TaskListManager::instance(), &TaskListManager::eventsChanged);
        QVERIFY(TaskListManager::instance().deleteTask(event));
        settle();
        QCOMPARE(changed.size(), 1);
        QVERIFY(board.size() >= 1);
        QVERIFY(page.entries().isEmpty());
    }

    // The title follows the view and the language.
    // clang-format off
    void titles_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("week");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en month") << "en" << false << "2026-06-10" << "June 2026";
        QTest::newRow("zh month") << "zh" << false << "2026-06-10" << "2026年6月";
        QTest::newRow("en week across months") << "en" << true << "2026-07-01" << "Jun – Jul 2026";
        QTest::newRow("en week across years") << "en" << true << "2026-12-31" << "Dec 2026 – Jan 2027";
        QTest::newRow("zh week across months") << "zh" << true << "2026-07-01" << "2026年6月 - 7月";
    }
    // clang-format on
    void titles() {
        QFETCH(QString, language);
        QFETCH(bool, week);
        QFETCH(QString, date);
        QFETCH(QString, expected);
        TranslationService::setLanguage(language);
        QCOMPARE(CalendarPage::titleFor(week ? CalendarPage::View::Week : CalendarPage::View::Month, day(date)),
                 expected);
    }
};

QTEST_MAIN(CalendarPageTest)
#include "calendar_page_test.moc"
