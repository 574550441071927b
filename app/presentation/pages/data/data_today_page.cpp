/*
 * Builds the today view of the data tab as a column of cards filled from the data controller: the
 * overview tiles, the quadrant pies, the focus card, the repeat counts and the schedule. rebuild()
 * empties the column and builds each card afresh. focusCard() is the only place that sets the
 * target bar, target label and ring pointers that the accessors hand out. Tiles that open a list
 * capture a pointer to a controller getter and call it only when tapped, taking the list together
 * with listsReadAt() so the opened page can tell whether the events changed since. resizeEvent
 * keeps the ring's side tied to the window width.
 */
#include "presentation/pages/data/data_today_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/translations/translation_service.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/data/data_item_widget.h"
#include "presentation/pages/data/data_page.h"
#include "presentation/pages/data/four_quadrant_pie_widget.h"
#include "presentation/pages/data/task_list_by_data_page.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/pages/tomato/tomato_list_page.h"
#include "presentation/widgets/app_card.h"
#include "presentation/widgets/charts/progress_ring.h"
#include "presentation/widgets/charts/rounded_progress_bar.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/view_palette.h"

namespace {

constexpr int kTileCardHeight = 130;
constexpr int kFocusCardHeight = 210;

QString number(int n) { return QString::number(n); }

// A tap that opens the events of one figure, as they were at the last refresh.
std::function<void()> openTasks(QWidget* from, const char* titleKey, const EventList& (DataController::*list)() const) {
    // The getter runs at tap time, not at build time, so the list opened matches the controller's
    // state when tapped. The list and readAt are read one after the other so they describe the
    // same refresh.
    return [from, titleKey, list] {
        const QString title = trKey(titleKey);
        const DataController& data = DataController::self();
        const EventList tasks = (data.*list)();
        const std::uint64_t readAt = data.listsReadAt();
        DataPage::open(from,
                       [title, tasks, readAt]() -> QWidget* { return new TaskListByDataPage(title, tasks, readAt); });
    };
}

}  // namespace

DataTodayPage::DataTodayPage(QWidget* parent) : DataCardsPage(parent) {
    setObjectName(QStringLiteral("dataTodayPage"));
    rebuild();
}

// A fifth of the width, capped at 100: a 400-wide window gives 80, and a 600-wide one gives 120,
// which is cut to 100.
int DataTodayPage::ringSide(int windowWidth) { return std::min(100, windowWidth / 5); }

void DataTodayPage::rebuild() {
    // Out of the tree at once (lookups see only the new cards), deleted once
    // the event that asked for the rebuild has been handled.
    clearLayout(column_);
    // The old widgets are only scheduled for deletion, so these pointers are cleared first. Until
    // focusCard sets them again, the accessors return nullptr rather than widgets on their way
    // out.
    targetBar_ = nullptr;
    targetText_ = nullptr;
    ring_ = nullptr;
    column_->addWidget(overviewCard());
    column_->addWidget(new FourQuadrantPieWidget(doubles(data_.quadrantTodoCounts()), data_.todayQuadrantDoneCounts(),
                                                 trKey("todo_list"), trKey("done_list"), body_));
    column_->addWidget(focusCard());
    column_->addWidget(repeatCard());
    column_->addWidget(scheduleCard());
    // The stretch takes the spare height, so the cards keep their own heights and stay at the top.
    column_->addStretch(1);
}

QWidget* DataTodayPage::overviewCard() {
    DataController& d = data_;
    // Four tiles open the matching event list; the discipline days tile has no tap action and only
    // shows its number.
    QWidget* row = DataItemWidget::row({
        new DataItemWidget(trKey("todo_list"), number(d.todayTodoCount()),
                           openTasks(this, "todo_list", &DataController::todayTodoTasks)),
        new DataItemWidget(trKey("today_done"), number(d.todayDoneCount()),
                           openTasks(this, "today_done", &DataController::todayDoneTasks)),
        new DataItemWidget(trKey("all_backlog"), number(d.allBacklogCount()),
                           openTasks(this, "all_backlog", &DataController::allBacklogTasks)),
        new DataItemWidget(trKey("all_tasks"), number(d.totalTaskCount()),
                           openTasks(this, "all_tasks", &DataController::allTasks)),
        new DataItemWidget(trKey("discipline_days"), number(d.disciplineDays())),
    });
    return new AppCard(trKey("overview"), row, kTileCardHeight, body_);
}

QWidget* DataTodayPage::focusCard() {
    DataController& d = data_;
    QVBoxLayout* column = nullptr;
    QWidget* content = cardContent(column);

    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    auto* label = new QLabel(trKey("today_target"), content);
    line->addWidget(label);
    targetBar_ = new RoundedProgressBar(content);
    targetBar_->setObjectName(QStringLiteral("todayTargetBar"));
    targetBar_->setValue(d.dailyTargetProgress());
    line->addWidget(targetBar_, 1);
    // Tomatoes done over the daily target: 3 done against a target of 8 gives "3/8".
    targetText_ = new QLabel(QStringLiteral("%1/%2").arg(d.todayTomatoCount()).arg(d.dailyTarget()), content);
    line->addWidget(targetText_);
    column->addLayout(line);

    ring_ = new ProgressRing;
    ring_->setObjectName(QStringLiteral("top1Ring"));
    // The ring shows a fraction of the mastery hours: 250 hours on the top event gives 0.025.
    ring_->setValue(d.topTaskHours() / kMasteryHours);
    ring_->setText(DataController::hoursText(d.topTaskHours()));
    const QWidget* w = window();
    // The ring is sized by the window's width, or by the page's own width when there is no window,
    // the same rule resizeEvent applies later.
    ring_->setSide(ringSide(w ? w->width() : width()));

    QWidget* from = this;
    auto openFocusList = [from] { DataPage::open(from, []() -> QWidget* { return new TomatoListPage; }); };
    // An empty top event name shows the translated "nothing" text instead of a blank tile.
    const QString top = d.topTaskName().isEmpty() ? trKey("nothing_event") : d.topTaskName();
    QWidget* row = DataItemWidget::row(
        {
            new DataItemWidget(trKey("today_focus_duration"), QString::number(d.todayFocusHours(), 'f', 1),
                               openFocusList, 2),
            new DataItemWidget(trKey("top1_items"), top, {}, 2),
            new DataItemWidget(trKey("top1_tomato_count"), number(d.topTaskTomatoCount()), {}, 2),
            new DataItemWidget(trKey("top1_process"), QString(), {}, 3, ring_),
        },
        Qt::AlignBottom);
    column->addWidget(row, 1);
    return new AppCard(trKey("tomato_clock"), content, kFocusCardHeight, body_);
}

QWidget* DataTodayPage::repeatCard() {
    DataController& d = data_;
    // Each repeat tile shows the count done today over the count of all events of that kind: 2 and
    // 5 give "2/5".
    auto pair = [](int today, int all) { return QStringLiteral("%1/%2").arg(today).arg(all); };
    QWidget* row = DataItemWidget::row({
        new DataItemWidget(trKey("daily"), pair(d.repeatDayCount(), d.repeatDayAllCount()),
                           openTasks(this, "daily", &DataController::repeatDayAllTasks)),
        new DataItemWidget(trKey("weekly"), pair(d.repeatWeekCount(), d.repeatWeekAllCount()),
                           openTasks(this, "weekly", &DataController::repeatWeekAllTasks)),
        new DataItemWidget(trKey("monthly"), pair(d.repeatMonthCount(), d.repeatMonthAllCount()),
                           openTasks(this, "monthly", &DataController::repeatMonthAllTasks)),
        new DataItemWidget(trKey("yearly"), pair(d.repeatYearCount(), d.repeatYearAllCount()),
                           openTasks(this, "yearly", &DataController::repeatYearAllTasks)),
    });
    return new AppCard(trKey("repeat_item"), row, kTileCardHeight, body_);
}

QWidget* DataTodayPage::scheduleCard() {
    DataController& d = data_;
    QWidget* from = this;
    // The schedule as a screen of its own, with its app bar.
    auto openSchedule = [from] { DataPage::open(from, []() -> QWidget* { return new SchedulePage(true); }); };
    QWidget* row = DataItemWidget::row({
        new DataItemWidget(trKey("today_schedule"),
                           QStringLiteral("%1/%2").arg(d.currentScheduleIndex()).arg(d.scheduleItemCount()),
                           openSchedule),
        new DataItemWidget(trKey("current_item"), d.currentScheduleContent(), openSchedule),
        new DataItemWidget(trKey("coming"), QString()),
        new DataItemWidget(trKey("coming"), QString()),
    });
    return new AppCard(trKey("schedule"), row, kTileCardHeight, body_);
}

DataItemWidget* DataTodayPage::tile(const char* titleKey) const {
    const QString title = trKey(titleKey);
    // The comparison is against the translation in the current language, so a key finds its tile
    // whatever language is shown. The two "coming" tiles share a title, and the first one wins.
    for (DataItemWidget* t : tiles())
        if (t->title() == title) return t;
    return nullptr;
}

QString DataTodayPage::targetText() const { return targetText_ ? targetText_->text() : QString(); }

void DataTodayPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Skips the update while no ring exists. Otherwise it recomputes the side on every resize, so
    // the ring follows ringSide as the window narrows or widens.
    if (ring_) {
        const QWidget* w = window();
        ring_->setSide(ringSide(w ? w->width() : width()));
    }
}
