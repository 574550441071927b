/*
 * Builds the schedule screen from three stacked parts: a row of seven weekday toggles, a scrolling
 * timeline and a bottom bar of round buttons. All three are kept in step with the shared
 * ScheduleController. Clicks and the timeline's delete requests call into the controller. The
 * controller's change signals, and language and theme changes, run the three refresh methods,
 * which rebuild text, icons and state from the controller rather than patching them. Adding an
 * entry and switching delete mode need a signed-in user. Adding runs a time picker, then a text
 * dialog. The first show starts one delayed scroll of the timeline.
 */
#include "presentation/pages/schedule/schedule_page.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "core/get/get.h"
#include "domain/user_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/schedule/daily_summary_list_page.h"
#include "presentation/pages/schedule/daily_summary_page.h"
#include "presentation/pages/schedule/schedule_controller.h"
#include "presentation/pages/schedule/schedule_timeline.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/date_time_picker.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/store_failure_toast.h"
#include "timebase/clock.h"

namespace {

// One of the seven connected weekday toggles; the group's outer corners are
// rounded.
class WeekdayButton : public QAbstractButton {
public:
    // The index decides which ends are rounded: only 0 and 6 are, so the seven buttons read as one
    // segmented group. The height is the page's shared tab height.
    WeekdayButton(int index, QWidget* parent) : QAbstractButton(parent), index_(index) {
        setObjectName(QStringLiteral("scheduleWeekday%1").arg(index));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(SchedulePage::kTabsHeight);
        setMinimumWidth(40);
    }

    // The setters only store the flag and repaint; they emit nothing. refreshTabs sets them from
    // the controller.
    void setToday(bool today) {
        today_ = today;
        update();
    }
    bool isToday() const { return today_; }
    void setSelected(bool selected) {
        selected_ = selected;
        update();
    }
    bool isSelected() const { return selected_; }

    // The row adds every button with stretch 1, so the buttons share the row's width and never go
    // below the minimum of 40.
    QSize sizeHint() const override { return {56, SchedulePage::kTabsHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ViewPalette::primary(this);
        QColor border = selected_ ? primary : ViewPalette::divider(this);
        // An unselected border keeps an alpha of at least 120, so a faint divider colour still
        // outlines the button; a divider at alpha 30 is drawn at 120.
        if (!selected_) border.setAlpha(std::max(border.alpha(), 120));
        const qreal radius = 4;
        // The half-pixel inset puts the 1-pixel stroke on pixel centres, so the outline is not cut
        // off at the widget's edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        // Only the group's ends are round.
        const bool first = index_ == 0;
        const bool last = index_ == 6;
        // The path runs clockwise from the top-left: top, right, bottom, left. A rounded corner is
        // a quadratic curve with the box corner as its control point; for index 6 the top edge
        // stops 4 short of the right edge and curves down.
        path.moveTo(box.left() + (first ? radius : 0), box.top());
        path.lineTo(box.right() - (last ? radius : 0), box.top());
        if (last) path.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
        path.lineTo(box.right(), box.bottom() - (last ? radius : 0));
        if (last) path.quadTo(box.bottomRight(), QPointF(box.right() - radius, box.bottom()));
        path.lineTo(box.left() + (first ? radius : 0), box.bottom());
        if (first) path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - radius));
        path.lineTo(box.left(), box.top() + (first ? radius : 0));
        if (first) path.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
        path.closeSubpath();
        // Selection wins over hover or focus: primary at alpha 36 against onSurface at alpha 20. A
        // button with neither state gets no fill.
        if (selected_) {
            QColor fill = primary;
            fill.setAlpha(36);
            p.fillPath(path, fill);
        } else if (underMouse() || hasFocus()) {
            QColor fill = ViewPalette::onSurface(this);
            fill.setAlpha(20);
            p.fillPath(path, fill);
        }
        p.setPen(QPen(border, 1));
        p.drawPath(path);

        // Today's label is larger (16 against 14 points) and bold, whether or not it is selected.
        // Only selection changes its colour.
        QFont f = font();
        f.setPointSize(today_ ? 16 : 14);
        f.setBold(today_);
        p.setFont(f);
        p.setPen(selected_ ? primary : ViewPalette::onSurface(this));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    // Painting reads underMouse(), so entering or leaving only needs a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    int index_;
    bool today_ = false;
    bool selected_ = false;
};

// The label is transparent for mouse events, so clicks fall through to the button that holds it.
// It is returned without a parent, so whoever places it owns it.
QWidget* iconFace(const QString& identifier, const QColor& color, int size = 22) {
    auto* l = new QLabel;
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(IconUtils::icon(identifier, color, size).pixmap(size));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A self-evaluation choice: its icon, a gap of 10 and its title, bold at
// 12 points in its colour.
class EvaluationChoice : public QWidget {
public:
    // The fixed size is the page's menu width and item height, which the page also uses to place
    // the menu above its button.
    EvaluationChoice(QWidgetAction* action, QMenu* menu, SelfEvaluationType type)
        : QWidget(menu), action_(action), menu_(menu), type_(type) {
        setObjectName(QStringLiteral("scheduleEvaluation_%1").arg(toName(type)));
        setFixedSize(SchedulePage::kMenuWidth, SchedulePage::kMenuItemHeight);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(ScheduleController::selfValuationTitle(type));
    }

protected:
    // The icon sits 16 from the left and is centred vertically. The title starts at 16 + 22 + 10 =
    // 48 and stops 8 short of the right edge, so at width 150 it has 94 pixels and is elided
    // beyond that.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (underMouse() || hasFocus()) {
            QColor hover = ViewPalette::primary(this);
            hover.setAlpha(40);
            p.fillRect(rect(), hover);
        }
        const QColor color = ScheduleController::selfValuationColor(type_);
        const int icon = 22;
        IconUtils::icon(ScheduleController::selfValuationIconName(type_), color, icon)
            .paint(&p, QRect(16, (height() - icon) / 2, icon, icon));
        QFont f = font();
        f.setPointSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(color);
        const QRect text(16 + icon + 10, 0, width() - (16 + icon + 10) - 8, height());
        p.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(f).elidedText(ScheduleController::selfValuationTitle(type_), Qt::ElideRight, text.width()));
    }
    // Hovering takes keyboard focus, so mouse and keys share one highlight.
    void enterEvent(QEnterEvent*) override {
        setFocus(Qt::MouseFocusReason);
        update();
    }
    void leaveEvent(QEvent*) override { update(); }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    // A release only chooses while the pointer is still inside, so dragging off the item cancels
    // the choice.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) choose();
    }
    // Return, Enter and Space choose the item; other keys get QWidget's default handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            choose();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    // The menu closes before the action is triggered. The action is held in a QPointer and checked
    // after close(), so trigger() is skipped if the action was destroyed in between.
    void choose() {
        QPointer<QWidgetAction> action = action_;
        menu_->close();
        if (action) action->trigger();
    }
    QPointer<QWidgetAction> action_;
    QMenu* menu_;
    SelfEvaluationType type_;
};

// Also false when no UserController is registered.
bool signedIn() {
    const auto* users = Get::find<UserController>();
    return users && users->isSignedIn();
}

}  // namespace

// The controller comes from ScheduleController::forScreen() and is held by reference, so it must
// outlive the page.
SchedulePage::SchedulePage(bool showAppBar, QWidget* parent)
    : QWidget(parent), showAppBar_(showAppBar), controller_(ScheduleController::forScreen()) {
    Log::v(QStringLiteral(" my day page"));
    setObjectName(QStringLiteral("schedulePage"));
    // The frame supplies the body, its column layout and a title bar only when showAppBar is set;
    // the back button goes through AppGetNavigation::back2.
    const TabPageFrame frame = buildTabPageFrame(this, TranslationService::tr("schedule"), showAppBar_);
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;
    if (PageTitleBar* bar = frame.bar) {
        bar->setObjectName(QStringLiteral("scheduleAppBar"));
        bar->backButton()->setObjectName(QStringLiteral("scheduleBack"));
        connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
        appBar_ = bar;
    }

    // Zero spacing makes the seven borders touch. Each button captures its own i, so a click
    // passes weekday index 0–6, the positions used by weekTitles and selectedWeeklyIndex.
    auto* tabs = new QWidget(body);
    tabs->setObjectName(QStringLiteral("scheduleWeekdays"));
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(16, 12, 16, 8);
    tabRow->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto* b = new WeekdayButton(i, tabs);
        connect(b, &QAbstractButton::clicked, this, [this, i] { onWeekdayPressed(i); });
        tabRow->addWidget(b, 1);
        weekdays_.append(b);
    }
    column->addWidget(tabs);

    // The timeline is resized to the viewport's width, there is no horizontal scrolling, and the
    // viewport stays transparent so the page background shows through.
    scroll_ = new QScrollArea(body);
    scroll_->setObjectName(QStringLiteral("scheduleTimelineScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    timeline_ = new ScheduleTimeline;
    timeline_->setAutoFillBackground(false);
    scroll_->setWidget(timeline_);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // A delete request carries the row's position straight to deleteItem. A failed store is
    // reported with showStoreFailure.
    connect(timeline_, &ScheduleTimeline::deleteRequested, this,
            [this](int i) { showStoreFailure(controller_.deleteItem(i), this); });
    column->addWidget(scroll_, 1);

    auto* bar = new QWidget(body);
    bar->setObjectName(QStringLiteral("scheduleBottomBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(20, 10, 20, 16);
    barRow->setSpacing(12);
    // The bar holds evaluation, summary and summary list on the left, then a stretch, then notice,
    // delete mode and add on the right. The buttons start empty; refreshBar gives them their
    // icons, except add, whose icon is fixed here.
    evaluation_ = new CircleButton(QString(), bar);
    evaluation_->setObjectName(QStringLiteral("scheduleEvaluation"));
    evaluationMenu_ = new QMenu(evaluation_);
    evaluationMenu_->setObjectName(QStringLiteral("scheduleEvaluationMenu"));
    evaluationMenu_->setFixedWidth(kMenuWidth);
    evaluationMenu_->setStyleSheet(QStringLiteral("QMenu { border-radius: 4px; padding: 0; }"));
    // There is one QWidgetAction per type, in the order emtpy, smile, sad. EvaluationChoice draws
    // and triggers it. triggered sets the type on the controller, whose change signal then redraws
    // the bar.
    for (SelfEvaluationType type : {SelfEvaluationType::emtpy, SelfEvaluationType::smile, SelfEvaluationType::sad}) {
        auto* a = new QWidgetAction(evaluationMenu_);
        a->setText(ScheduleController::selfValuationTitle(type));
        a->setDefaultWidget(new EvaluationChoice(a, evaluationMenu_, type));
        evaluationMenu_->addAction(a);
        connect(a, &QAction::triggered, this, [this, type] { controller_.setSelfEvaluationType(type); });
    }
    connect(evaluation_, &QAbstractButton::clicked, this, [this] {
        // Opens upward from the bar.
        const QPoint top = evaluation_->mapToGlobal(QPoint(0, 0));
        // The menu's top is placed three item heights plus 8 above the button's top; with items 50
        // high, that is 158 pixels up.
        evaluationMenu_->popup(QPoint(top.x(), top.y() - 3 * kMenuItemHeight - 8));
    });
    notice_ = new CircleButton(QString(), bar);
    notice_->setObjectName(QStringLiteral("scheduleNotice"));
    notice_->setAccessibleName(TranslationService::tr("remind"));
    // The bar's icon is not flipped here; noticeChanged runs refreshBar.
    connect(notice_, &QAbstractButton::clicked, this,
            [this] { showStoreFailure(controller_.updateNoticeState(), this); });
    deleteMode_ = new CircleButton(QString(), bar);
    deleteMode_->setObjectName(QStringLiteral("scheduleDeleteMode"));
    deleteMode_->setAccessibleName(TranslationService::tr("delete"));
    connect(deleteMode_, &QAbstractButton::clicked, this, [this] { onDeleteModePressed(); });
    add_ = new CircleButton(QString(), bar);
    add_->setObjectName(QStringLiteral("scheduleAdd"));
    add_->setAccessibleName(TranslationService::tr("input_plan"));
    add_->setChild(iconFace(QStringLiteral("add_alert"), QColor::fromRgba(AppColors::colorGreen)));
    connect(add_, &QAbstractButton::clicked, this, [this] { onAddPressed(); });
    summary_ = new CircleButton(QString(), bar);
    summary_->setObjectName(QStringLiteral("scheduleSummary"));
    connect(summary_, &QAbstractButton::clicked, this, [this] { openTodaySummary(); });
    summaryList_ = new CircleButton(QString(), bar);
    summaryList_->setObjectName(QStringLiteral("scheduleSummaryList"));
    connect(summaryList_, &QAbstractButton::clicked, this, [this] { openSummaryList(); });
    barRow->addWidget(evaluation_);
    barRow->addWidget(summary_);
    barRow->addWidget(summaryList_);
    barRow->addStretch(1);
    barRow->addWidget(notice_);
    barRow->addWidget(deleteMode_);
    barRow->addWidget(add_);
    column->addWidget(bar);

    // Item changes rebuild the rows. A process index change only repaints them through
    // setProcessIndex, since rows read the index at paint time.
    connect(&controller_, &ScheduleController::scheduleItemsChanged, this, [this] { refreshTimeline(); });
    connect(&controller_, &ScheduleController::deletingChanged, this, [this] {
        refreshTimeline();
        refreshBar();
    });
    connect(&controller_, &ScheduleController::processIndexChanged, this,
            [this](int index) { timeline_->setProcessIndex(index); });
    connect(&controller_, &ScheduleController::noticeChanged, this, [this] { refreshBar(); });
    connect(&controller_, &ScheduleController::selfEvaluationTypeChanged, this, [this] { refreshBar(); });
    connect(&controller_, &ScheduleController::selectedWeeklyIndexChanged, this, [this] { refreshTabs(); });
    connect(&controller_, &ScheduleController::todayWeekIndexChanged, this, [this] { refreshTabs(); });
    // A language change reruns all three refreshes, since titles, tooltips and the rows' time
    // texts depend on it. A theme change skips the tabs, which read the palette while painting.
    followLanguage(this, [this] {
        refreshTabs();
        refreshTimeline();
        refreshBar();
    });
    followTheme(this, [this] {
        refreshTimeline();
        refreshBar();
    });
    // The first fill does not wait for any signal.
    refreshTabs();
    refreshTimeline();
    refreshBar();
}

AppDialog* SchedulePage::planDialog() const { return planDialog_; }

QAbstractButton* SchedulePage::weekdayButton(int index) const {
    // Returns null for an index outside 0–6.
    return index >= 0 && index < weekdays_.size() ? weekdays_[index] : nullptr;
}

void SchedulePage::refreshTabs() {
    // weekdays_ only holds WeekdayButtons, which makes the static_cast hold. titles.value(i) gives
    // an empty string when the controller has fewer than seven titles. The today and selected
    // flags are mirrored as dynamic properties.
    const QStringList titles = controller_.weekTitles();
    for (int i = 0; i < weekdays_.size(); ++i) {
        auto* b = static_cast<WeekdayButton*>(weekdays_[i]);
        b->setText(titles.value(i));
        b->setAccessibleName(titles.value(i));
        b->setToday(i == controller_.todayWeekIndex());
        b->setSelected(i == controller_.selectedWeeklyIndex());
        b->setProperty("today", b->isToday());
        b->setProperty("selected", b->isSelected());
    }
}

void SchedulePage::refreshTimeline() {
    // The rows are rebuilt from scratch on every call, with the current process index and delete
    // mode.
    timeline_->setEntries(controller_.scheduleItems(), controller_.processIndex(), controller_.deleting());
}

void SchedulePage::refreshBar() {
    // Each call puts new icon widgets in every button. Notice is green and active when on, grey
    // and off otherwise. Delete mode is red while deleting and grey otherwise.
    const SelfEvaluationType type = controller_.selfEvaluationType();
    evaluation_->setChild(
        iconFace(ScheduleController::selfValuationIconName(type), ScheduleController::selfValuationColor(type)));
    evaluation_->setAccessibleName(ScheduleController::selfValuationTitle(type));
    evaluation_->setToolTip(ScheduleController::selfValuationTitle(type));
    const bool on = controller_.notice();
    notice_->setChild(iconFace(on ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"),
                               on ? QColor::fromRgba(AppColors::colorGreen) : QColor(Qt::gray)));
    notice_->setProperty("noticeOn", on);
    deleteMode_->setChild(iconFace(QStringLiteral("delete"),
                                   controller_.deleting() ? QColor::fromRgba(AppColors::colorRed) : QColor(Qt::gray)));
    deleteMode_->setProperty("deleting", controller_.deleting());
    const QColor plain = ViewPalette::onSurface(this);
    summary_->setChild(iconFace(QStringLiteral("post_add"), plain));
    summary_->setAccessibleName(TranslationService::tr("today_summary"));
    summary_->setToolTip(TranslationService::tr("today_summary"));
    summaryList_->setChild(iconFace(QStringLiteral("library_books"), plain));
    summaryList_->setAccessibleName(TranslationService::tr("summary_list"));
    summaryList_->setToolTip(TranslationService::tr("summary_list"));
}

void SchedulePage::open(std::function<QWidget*()> build) {
    // On the navigator this page is in; the schedule's own for a page
    // outside one.
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    // id stays empty when this page is on no navigator and the schedule's navigator is not found.
    std::optional<int> id;
    if (nav)
        id = nav->id();
    else if (AppGetNavigation::navigator(kNavigatorId))
        id = kNavigatorId;
    AppGetNavigation::to2(build, id);
}

void SchedulePage::openTodaySummary() {
    open([] { return new DailySummaryPage; });
}

void SchedulePage::openSummaryList() {
    open([] { return new DailySummaryListPage; });
}

void SchedulePage::onWeekdayPressed(int index) {
    // The highlighted tab follows through selectedWeeklyIndexChanged, not from this call.
    controller_.setSelectedWeeklyIndex(index);
    // Not awaited: the timeline follows once the schedule is chosen.
    controller_.updateCurSchedule();
}

// A signed-out user gets the login bar and the mode stays as it was. Otherwise the mode toggles,
// and deletingChanged rebuilds the rows with or without delete buttons.
void SchedulePage::onDeleteModePressed() {
    if (!signedIn()) {
        MainTabController::showLoginBar(this);
        return;
    }
    controller_.setDeleting(!controller_.deleting());
}

// The signed-out case shows the login bar, as delete mode does. Otherwise the user picks a time,
// seeded with the clock's current time, then types the plan in a dialog.
void SchedulePage::onAddPressed() {
    if (!signedIn()) {
        MainTabController::showLoginBar(this);
        return;
    }
    // The guard is checked after the picker returns, so nothing more runs if the page was
    // destroyed meanwhile. A cancelled picker, an empty optional, also ends here.
    QPointer<SchedulePage> guard(this);
    const auto time = DateTimePicker::pickTime(this, timebase::Clock::instance().now().time());
    if (!guard || !time) return;

    // The field starts with the last typed text. Each edit is stored in planText_, so text from a
    // cancelled dialog comes back next time.
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("schedulePlanField"));
    field->setText(planText_);
    field->setMinimumWidth(260);
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { planText_ = text; });
    AppDialog::Options options;
    options.content = field;
    const QTime picked = *time;
    // The confirm handler captures the guard and the picked time by value and reads planText_ when
    // it runs. It does nothing if the page is gone.
    options.onConfirm = [guard, picked] {
        if (guard) showStoreFailure(guard->controller_.addPlanItem(picked, guard->planText_), guard);
    };
    // planDialog_ is a QPointer, so planDialog() reads null once the dialog is destroyed.
    planDialog_ = AppWidgets::showAppDialog(TranslationService::tr("cancel"), TranslationService::tr("confirm"),
                                            TranslationService::tr("input_plan"), std::move(options), this);
    field->setFocus();
}

void SchedulePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show scrolls. scrolled_ is set before the timer starts, so later shows
    // schedule nothing.
    if (scrolled_) return;
    scrolled_ = true;
    // The single-shot timer comes from the shared clock, waits the controller's start delay and
    // deletes itself after firing.
    auto* timer = timebase::Clock::instance().createTimer(this);
    timer->setSingleShot(true);
    connect(timer, &timebase::ClockTimer::timeout, this, [this, timer] {
        scrollToStart();
        timer->deleteLater();
    });
    timer->start(ScheduleController::kStartScrollDelayMs);
}

void SchedulePage::scrollToStart() {
    // The screen height is used, with the page's height as fallback when no screen is set. The
    // controller works out the offset from the entry count, the process index and the scroll
    // maximum; an empty result leaves the scroll position unchanged.
    const int screenHeight = screen() ? screen()->geometry().height() : height();
    const auto offset = ScheduleController::startScrollOffset(int(controller_.scheduleItems().size()),
                                                              controller_.processIndex(), screenHeight,
                                                              scroll_->verticalScrollBar()->maximum());
    if (offset) scroll_->verticalScrollBar()->setValue(*offset);
}
