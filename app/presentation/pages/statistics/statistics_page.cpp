/*
 * Builds the statistics page: a title bar with a back button and a Today/All switch, above a
 * scrolling column that holds two cards. On opening it registers a fresh StatisticsController,
 * keeps it through a QPointer and reads counts only through controller(). rebuild() empties the
 * column, recomputes shownFigures_ and shownRows_ through the static focusFigures and eventRows,
 * and then builds the focus card and the events card from those lists. It runs at construction,
 * when the controller emits changed, when the language or theme changes, and when the segment
 * changes.
 */
#include "presentation/pages/statistics/statistics_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/statistics/statistics_controller.h"
#include "core/get/get.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/app_card.h"
#include "presentation/widgets/charts/rounded_progress_bar.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/segmented_switch.h"
#include "presentation/widgets/text_fit.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Figures are bold and in the theme's primary colour; the caption size is also used for the event
// labels and their "finished/total" texts.
constexpr int kFigurePixelSize = 30;
constexpr int kCaptionPixelSize = 16;

// For example, pair(3, 8) gives "3/8". It is used for today's focus count against the daily target
// and for every event row.
QString pair(int finished, int total) { return QStringLiteral("%1/%2").arg(finished).arg(total); }

// The controller's constructor runs onInit, so the counts reflect the moment the page opens, and
// self() then returns the instance just registered.
StatisticsController* freshController() {
    // Each opening counts anew.
    Get::put<StatisticsController>();
    return &StatisticsController::self();
}

// This is the denominator of today's focus-count figure. It is read again on every rebuild, so a
// changed target shows after the next rebuild.
int dailyTarget() { return StorageController::self().profile()->pomodoroConfig.dailyTargetCount; }

}  // namespace

// controller_ is set in the initialiser list, before the body runs, so the first rebuild below can
// already read it.
StatisticsPage::StatisticsPage(QWidget* parent) : QWidget(parent), controller_(freshController()) {
    setObjectName(QStringLiteral("statisticsPage"));
    const PageFrame frame = buildPageFrame(this, QString(), {});
    QWidget* page = frame.body;
    QVBoxLayout* column = frame.column;
    bar_ = frame.bar;
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    switch_ = new SegmentedSwitch({trKey("today_data"), trKey("all_data")}, bar_);
    bar_->setCenter(switch_);
    // Index 0 maps to Today and any other index to All, matching the label order given to the
    // switch.
    connect(switch_, &SegmentedSwitch::currentChanged, this,
            [this](int index) { setSegment(index == 0 ? Segment::Today : Segment::All); });

    body_ = new QWidget;
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(16, 8, 16, 24);
    column_->setSpacing(12);
    // A stretch factor of 1 lets the scroll area take all the height left under the title bar.
    column->addWidget(seeThroughScrollArea(body_, page), 1);

    // The controller emitted changed inside its constructor, before this connect, so that emission
    // is never seen here; this first rebuild covers it.
    rebuild();
    connect(controller_.data(), &StatisticsController::changed, this, &StatisticsPage::rebuild);
    // The switch labels are retranslated first; rebuild then recreates the cards, whose titles and
    // captions are looked up again.
    followLanguage(this, [this] {
        retranslate();
        rebuild();
    });
    followTheme(this, [this] { rebuild(); });
}

StatisticsController& StatisticsPage::controller() const {
    // A QPointer becomes null once its object is destroyed. In that case the currently registered
    // controller is used instead.
    return controller_ ? *controller_ : StatisticsController::self();
}

void StatisticsPage::retranslate() { switch_->setLabels({trKey("today_data"), trKey("all_data")}); }

void StatisticsPage::setSegment(Segment segment) {
    // Moving the switch below keeps it in step when the segment is set from code. If that emits
    // currentChanged, the re-entered call returns here.
    if (segment == segment_) return;
    segment_ = segment;
    switch_->setCurrentIndex(segment == Segment::Today ? 0 : 1);
    rebuild();
}

QList<StatisticsPage::Figure> StatisticsPage::focusFigures(const StatisticsController& c, Segment segment,
                                                           int dailyTarget) {
    // Today shows today's work minutes, today's count against the daily target and today's stopped
    // records. For example, 125 minutes, 3 records and a target of 8 give "2h5m", "3/8" and the
    // interrupt count.
    if (segment == Segment::Today)
        return {
            {StatisticsController::durationText(c.tomatoTodayWorkDuration()), trKey("focus_duration")},
            {pair(c.tomatoTodayCount(), dailyTarget), trKey("pomodoro_count")},
            {QString::number(c.tomatoTodayInterruptCount()), trKey("interrupt_count")},
        };
    // All time replaces the target with the plain record count and the interrupt count with the
    // days since first launch.
    return {
        {StatisticsController::durationText(c.tomatoAllWorkDuration()), trKey("focus_duration")},
        {QString::number(c.tomatoAllCount()), trKey("pomodoro_count")},
        {QString::number(c.companyDayCount()), trKey("accompany_days")},
    };
}

QList<StatisticsPage::Row> StatisticsPage::eventRows(const StatisticsController& c, Segment segment) {
    auto row = [](const char* key, int finished, int total) {
        // barFill gives 0 when either count is zero and caps the fill at 1. For example, 5
        // finished of 4 fills the bar fully, while the text still reads "5/4".
        return Row{trKey(key), StatisticsController::barFill(finished, total), pair(finished, total)};
    };
    if (segment == Segment::Today)
        return {
            row("today_tasks", c.todayFinishTaskCount(), c.todayTaskCount()),
            row("today_urgent_tasks", c.todayFinishUrgencyTaskCount(), c.todayUrgencyTaskCount()),
            row("today_important_tasks", c.todayFinishImportantTaskCount(), c.todayImportantTaskCount()),
        };
    return {
        row("all_tasks", c.allFinishTaskCount(), c.allTaskCount()),
        row("all_urgent_tasks", c.allFinishUrgencyTaskCount(), c.allUrgencyTaskCount()),
        row("all_important_tasks", c.allFinishImportantTaskCount(), c.allImportantTaskCount()),
    };
}

void StatisticsPage::rebuild() {
    // Old cards are thrown away and rebuilt from scratch, so no widget state carries over between
    // rebuilds.
    clearLayout(column_);
    // Both lists are stored so that shownFigures() and shownRows() report exactly what the cards
    // were built from.
    shownFigures_ = focusFigures(controller(), segment_, dailyTarget());
    shownRows_ = eventRows(controller(), segment_);
    column_->addWidget(focusCard());
    column_->addWidget(eventsCard());
    column_->addStretch(1);
}

QWidget* StatisticsPage::focusCard() {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    // One palette is built per card and shared by every figure label, so all figures take the
    // primary colour of the current theme.
    QPalette figurePalette = content->palette();
    figurePalette.setColor(QPalette::WindowText, ViewPalette::primary(this));
    for (int i = 0; i < shownFigures_.size(); ++i) {
        auto* value = new FittedLabel(shownFigures_[i].value, content);
        value->setObjectName(QStringLiteral("statisticsFigure"));
        QFont f = value->font();
        f.setPixelSize(kFigurePixelSize);
        f.setBold(true);
        value->setFont(f);
        value->setPalette(figurePalette);
        value->setAlignment(Qt::AlignHCenter);
        value->setMinimumHeight(40);
        auto* caption = new QLabel(shownFigures_[i].caption, content);
        caption->setAlignment(Qt::AlignCenter);
        QFont cf = caption->font();
        cf.setPixelSize(kCaptionPixelSize);
        caption->setFont(cf);
        // Row 0 holds the figure and row 1 its caption. Each figure gets its own column with equal
        // stretch, so the three figures share the width evenly.
        grid->addWidget(value, 0, i);
        grid->addWidget(caption, 1, i);
        grid->setColumnStretch(i, 1);
    }
    return new AppCard(trKey("pomodoro_data"), content, 150, body_);
}

QWidget* StatisticsPage::eventsCard() {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);
    // A muted track: the theme's highlight is its accent, which the fill uses.
    QColor track = ViewPalette::onSurface(this);
    track.setAlphaF(0.12);
    for (int i = 0; i < shownRows_.size(); ++i) {
        const Row& r = shownRows_[i];
        auto* label = new QLabel(r.label, content);
        QFont lf = label->font();
        lf.setPixelSize(kCaptionPixelSize);
        label->setFont(lf);
        auto* bar = new RoundedProgressBar(content);
        bar->setObjectName(QStringLiteral("statisticsBar"));
        bar->setValue(r.fill);
        bar->setColors(ViewPalette::primary(this), track);
        auto* text = new QLabel(r.text, content);
        text->setFont(lf);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Columns are label, bar and text. Only column 1 stretches, so the bar takes whatever
        // width the two labels leave.
        grid->addWidget(label, i, 0);
        grid->addWidget(bar, i, 1);
        grid->addWidget(text, i, 2);
    }
    grid->setColumnStretch(1, 1);
    return new AppCard(trKey("task_data"), content, 190, body_);
}
