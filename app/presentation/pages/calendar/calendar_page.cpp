/*
 * The calendar tab page: a header row with the title, a today button, previous and next arrows and
 * a week/month toggle, above a stack that holds the week timeline or the month grid with an agenda
 * under it. The page keeps the displayed date, the selected date, today and the view, and every
 * action funnels into setDisplayedDate or refreshViews. readEntries fetches the appointments of a
 * day range from the event-list controller, expandShown turns them into occurrences for the shown
 * days, and refreshViews hands both to the visible view and empties the hidden one. A read is
 * skipped while the shown days stay inside the days last read, and an expansion is skipped while
 * the shown days are unchanged. Change signals mark the page stale and queue one reload while it
 * is visible; showEvent compares a read mark to decide whether to read again.
 */
#include "presentation/pages/calendar/calendar_page.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStackedWidget>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_style.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/pages/calendar/calendar_agenda.h"
#include "presentation/pages/calendar/calendar_month_view.h"
#include "presentation/pages/calendar/calendar_week_view.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"
#include "timebase/clock.h"

namespace {

// The minute timer's interval: it is started in showEvent and stopped in hideEvent, and each
// timeout runs tickClock.
constexpr int kMinuteMs = 60 * 1000;
// The agenda's share of the page in a tall window.
constexpr double kAgendaShare = 0.3;
// The least agenda height in a tall window. For example, a month page 400 pixels high gives 30% =
// 120, and applySizes raises that to 162.
constexpr int kMinAgendaHeight = 3 * 54;

// The day comes from the app's clock, converted to local time, so it follows the local zone rather
// than the clock's own.
QDate today() { return timebase::Clock::instance().now().toLocalTime().date(); }

// Only the right chevron is drawn; the left one is the same 20-pixel pixmap mirrored horizontally.
QIcon chevron(const QColor& color, bool left) {
    const QPixmap right = IconUtils::icon(QStringLiteral("chevron_right"), color, 20).pixmap(20);
    if (!left) return QIcon(right);
    return QIcon(right.transformed(QTransform().scale(-1, 1)));
}

// The focus policy takes focus by Tab only, so a click on a header button leaves keyboard focus
// with the page, whose keyPressEvent handles the arrows.
QToolButton* flatButton(const QString& objectName, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

// The displayed and selected dates both start at today. The widgets are built before the signals
// are connected, and no events are read here: the first read happens in showEvent.
CalendarPage::CalendarPage(bool showAppBar, QWidget* parent) : QWidget(parent), showAppBar_(showAppBar) {
    setObjectName(QStringLiteral("calendarPage"));
    setFocusPolicy(Qt::StrongFocus);
    today_ = today();
    displayed_ = selected_ = today_;
    // The stored default view is read only when a storage controller is registered; otherwise
    // view_ keeps its initial value.
    if (Get::isRegistered<StorageController>()) view_ = viewForStored(StorageController::self().calendarDefaultView());

    const TabPageFrame frame = buildTabPageFrame(this, TranslationService::tr("calendar"), showAppBar_);
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;
    if (PageTitleBar* bar = frame.bar) {
        bar->setObjectName(QStringLiteral("calendarAppBar"));
        bar->backButton()->setObjectName(QStringLiteral("calendarBack"));
        connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
        appBar_ = bar;
    }

    auto* header = new QWidget(body);
    header->setObjectName(QStringLiteral("calendarHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 12, 8);
    headerRow->setSpacing(4);
    title_ = new QLabel(header);
    title_->setObjectName(QStringLiteral("calendarTitle"));
    QFont tf = title_->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title_->setFont(tf);
    headerRow->addWidget(title_);
    headerRow->addStretch(1);
    todayButton_ = flatButton(QStringLiteral("calendarToday"), header);
    connect(todayButton_, &QToolButton::clicked, this, &CalendarPage::goToday);
    previous_ = flatButton(QStringLiteral("calendarPrevious"), header);
    connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
    next_ = flatButton(QStringLiteral("calendarNext"), header);
    connect(next_, &QToolButton::clicked, this, [this] { step(1); });
    weekButton_ = flatButton(QStringLiteral("calendarWeekButton"), header);
    monthButton_ = flatButton(QStringLiteral("calendarMonthButton"), header);
    // The group is exclusive, so checking week unchecks month and the other way round;
    // refreshHeader still sets both from view_.
    auto* views = new QButtonGroup(this);
    for (QToolButton* b : {weekButton_, monthButton_}) {
        b->setCheckable(true);
        // Raised, unlike the other header buttons, so the segment borders from restyle are drawn.
        b->setAutoRaise(false);
        views->addButton(b);
    }
    connect(weekButton_, &QToolButton::clicked, this, [this] { setView(View::Week); });
    connect(monthButton_, &QToolButton::clicked, this, [this] { setView(View::Month); });
    headerRow->addWidget(todayButton_);
    headerRow->addWidget(previous_);
    headerRow->addWidget(next_);
    headerRow->addSpacing(10);
    headerRow->addWidget(weekButton_);
    headerRow->addWidget(monthButton_);
    column->addWidget(header);

    stack_ = new QStackedWidget(body);
    // Created without a parent; adding it to the stack gives it one, and the same holds for the
    // week view below.
    monthPage_ = new QWidget;
    auto* monthColumn = new QVBoxLayout(monthPage_);
    monthColumn->setContentsMargins(8, 0, 8, 0);
    monthColumn->setSpacing(4);
    month_ = new CalendarMonthView(monthPage_);
    agenda_ = new CalendarAgenda(monthPage_);
    monthColumn->addWidget(month_, 1);
    monthColumn->addWidget(agenda_);
    week_ = new CalendarWeekView;
    week_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(week_);
    stack_->addWidget(monthPage_);
    column->addWidget(stack_, 1);

    connect(month_, &CalendarMonthView::dateTapped, this, &CalendarPage::selectDate);
    connect(month_, &CalendarMonthView::entryTapped, this, [this](int entry, QDate) { openEntry(entry); });
    connect(month_, &CalendarMonthView::longPressed, this, [this](QDate day) { createAt(day); });
    connect(month_, &CalendarMonthView::stepRequested, this, &CalendarPage::step);
    connect(agenda_, &CalendarAgenda::entryTapped, this, [this](int entry, QDate) { openEntry(entry); });
    connect(agenda_, &CalendarAgenda::checkTapped, this, [this](int entry, QDate day) { tick(entry, day); });
    connect(week_, &CalendarWeekView::dateTapped, this, &CalendarPage::selectDate);
    connect(week_, &CalendarWeekView::entryTapped, this, [this](int entry, QDate) { openEntry(entry); });
    connect(week_, &CalendarWeekView::dayLongPressed, this, [this](QDate day) { createAt(day); });
    connect(week_, &CalendarWeekView::slotLongPressed, this, [this](QDate day, QTime time) { createAt(day, time); });
    connect(week_, &CalendarWeekView::stepRequested, this, &CalendarPage::step);

    // Every change of the stored events: the editor's saves and deletions,
    // ticks, the board, the recycle bin and synchronisation.
    if (auto* lists = Get::find<TaskListController>())
        connect(lists, &TaskListController::taskSubject, this, &CalendarPage::scheduleReload);
    // The store's change signal is followed only when a database is open.
    if (TarnvelManager::database())
        connect(&TaskListManager::instance(), &TaskListManager::eventsChanged, this, &CalendarPage::scheduleReload);
    // The views are refreshed too, so the agenda and the grids redraw their translated texts.
    followLanguage(this, [this] {
        refreshHeader();
        refreshViews();
    });
    // The entries' colours follow the theme; their events stay as read.
    followTheme(this, [this] {
        restyle();
        recolour();
    });

    // Created stopped: showEvent starts it, so a hidden page does no minute work.
    minuteTimer_ = timebase::Clock::instance().createTimer(this);
    connect(minuteTimer_, &timebase::ClockTimer::timeout, this, &CalendarPage::tickClock);

    restyle();
    refreshHeader();
    // Shows the widget of the stored view; the header already reflects it through refreshHeader.
    stack_->setCurrentWidget(view_ == View::Week ? static_cast<QWidget*>(week_) : monthPage_);
}

// ---- sizes and texts -----------------------------------------------------------------------

int CalendarPage::agendaHeightFor(int windowHeight, int tallHeight) {
    // A tall window gets the given height; a shorter one gets its height less the reserve. Both
    // are clamped at zero, and a zero height hides the agenda in applySizes.
    if (windowHeight > kTallWindow) return std::max(0, tallHeight);
    return std::max(0, windowHeight - kShortWindowReserve);
}

// Month view: the month of `date`. Week view: the month of its week, or both months when the week
// crosses a month end. Chinese languages use the numeric year-month form; others use locale month
// names. For example, a week from the 29th of one month to the 4th of the next in the same year
// reads as the two short month names joined by an en dash, then the year.
QString CalendarPage::titleFor(View view, const QDate& date) {
    const QString language = TranslationService::language();
    const QLocale locale(language);
    const bool chinese = language.startsWith(QLatin1String("zh"));
    auto monthTitle = [&](const QDate& d) {
        return chinese ? QStringLiteral("%1年%2月").arg(d.year()).arg(d.month())
                       : locale.standaloneMonthName(d.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                             QString::number(d.year());
    };
    if (view == View::Month) return monthTitle(date);
    const QDate first = CalendarWeekView::weekStart(date);
    const QDate last = first.addDays(6);
    if (first.month() == last.month()) return monthTitle(first);
    if (chinese) {
        return first.year() == last.year()
                   ? QStringLiteral("%1年%2月 - %3月").arg(first.year()).arg(first.month()).arg(last.month())
                   : monthTitle(first) + QStringLiteral(" - ") + monthTitle(last);
    }
    const QString a = locale.standaloneMonthName(first.month(), QLocale::ShortFormat);
    const QString b = locale.standaloneMonthName(last.month(), QLocale::ShortFormat);
    return first.year() == last.year()
               ? QStringLiteral("%1 – %2 %3").arg(a, b).arg(last.year())
               : QStringLiteral("%1 %2 – %3 %4").arg(a).arg(first.year()).arg(b).arg(last.year());
}

// Also sets the toggle's checked state from view_, so the buttons agree with a view set in code or
// read from storage.
void CalendarPage::refreshHeader() {
    title_->setText(titleFor(view_, displayed_));
    todayButton_->setText(TranslationService::tr("today"));
    todayButton_->setAccessibleName(TranslationService::tr("today"));
    previous_->setToolTip(TranslationService::tr("calendar_previous"));
    previous_->setAccessibleName(TranslationService::tr("calendar_previous"));
    next_->setToolTip(TranslationService::tr("calendar_next"));
    next_->setAccessibleName(TranslationService::tr("calendar_next"));
    weekButton_->setText(TranslationService::tr("calendar_week"));
    monthButton_->setText(TranslationService::tr("calendar_month"));
    weekButton_->setChecked(view_ == View::Week);
    monthButton_->setChecked(view_ == View::Month);
}

// The checked segment is filled with the primary colour. The week segment drops its right border
// so the two segments share one border line between them.
void CalendarPage::restyle() {
    const QColor primary = ViewPalette::primary(this);
    const QColor ink = ViewPalette::onSurface(this);
    const QColor divider = ViewPalette::divider(this);
    previous_->setIcon(chevron(ink, true));
    next_->setIcon(chevron(ink, false));
    const QString segment = QStringLiteral(
                                "QToolButton { border: 1px solid %1; padding: 4px 14px; color: %2; background: "
                                "transparent; }"
                                "QToolButton:checked { border-color: %3; color: white; background: %3; }"
                                "QToolButton:hover:!checked { background: rgba(128,128,128,30); }")
                                .arg(divider.name(QColor::HexArgb), ink.name(QColor::HexArgb),
                                     primary.name(QColor::HexArgb));
    weekButton_->setStyleSheet(segment + QStringLiteral("QToolButton { border-top-left-radius: 6px; "
                                                        "border-bottom-left-radius: 6px; border-right: none; }"));
    monthButton_->setStyleSheet(segment + QStringLiteral("QToolButton { border-top-right-radius: 6px; "
                                                         "border-bottom-right-radius: 6px; }"));
    todayButton_->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 6px; "
                                               "padding: 4px 12px; color: %2; }"
                                               "QToolButton:hover { background: rgba(128,128,128,30); }")
                                    .arg(divider.name(QColor::HexArgb), ink.name(QColor::HexArgb)));
    update();
}

// Sized from the window's height rather than the page's. The agenda takes 30% of the month page,
// at least kMinAgendaHeight, before agendaHeightFor applies the tall or short rule.
void CalendarPage::applySizes() {
    const int windowHeight = window() ? window()->height() : height();
    month_->setMaxBars(barsFor(windowHeight));
    const int tall = std::max(kMinAgendaHeight, int(monthPage_->height() * kAgendaShare));
    const int agenda = agendaHeightFor(windowHeight, tall);
    agenda_->setFixedHeight(agenda);
    agenda_->setVisible(agenda > 0);
}

// ---- what is shown -----------------------------------------------------------------------

void CalendarPage::setView(View view) {
    // Choosing the view already shown only refreshes the header and stores the view.
    if (view != view_) {
        view_ = view;
        stack_->setCurrentWidget(view_ == View::Week ? static_cast<QWidget*>(week_) : monthPage_);
        expandShown();
        refreshViews();
    }
    refreshHeader();
    storeView();
}

// Invalid dates are ignored. Expansion runs before refreshViews so the views receive occurrences
// for the new range.
void CalendarPage::setDisplayedDate(const QDate& date) {
    if (!date.isValid()) return;
    displayed_ = date;
    expandShown();
    refreshViews();
    refreshHeader();
    storeView();
}

// The month step moves from the 1st of the displayed month, so month lengths cannot skip a month.
// The selected day is clamped: a selection on the 31st stepped into a 30-day month lands on the
// 30th. The week step moves both dates by 7 days per step.
void CalendarPage::step(int steps) {
    if (steps == 0) return;
    if (view_ == View::Month) {
        const QDate first(displayed_.year(), displayed_.month(), 1);
        const QDate target = first.addMonths(steps);
        // The selection moves with the month to the same day where it exists.
        const int day = std::min(selected_.day(), target.daysInMonth());
        selected_ = QDate(target.year(), target.month(), day);
        setDisplayedDate(selected_);
    } else {
        selected_ = selected_.addDays(7 * steps);
        setDisplayedDate(displayed_.addDays(7 * steps));
    }
}

// Reads the clock again, since the day may have turned before the minute timer noticed.
void CalendarPage::goToday() {
    today_ = today();
    selectDate(today_);
}

void CalendarPage::selectDate(const QDate& date) {
    if (!date.isValid()) return;
    selected_ = date;
    setDisplayedDate(date);
}

// Month: the Monday on or before the 1st of the displayed month. Week: the start of the displayed
// date's week.
QDate CalendarPage::firstShownDay() const {
    return view_ == View::Month ? CalendarMonthView::firstShownDay(displayed_)
                                : CalendarWeekView::weekStart(displayed_);
}

// That gives 42 days in the month view and 7 in the week view.
QDate CalendarPage::lastShownDay() const {
    return firstShownDay().addDays(view_ == View::Month ? CalendarMonthView::kWeeks * 7 - 1 : 6);
}

// Nothing is stored without a storage controller.
void CalendarPage::storeView() {
    if (!Get::isRegistered<StorageController>()) return;
    StorageController& storage = StorageController::self();
    // Written on every change of view or dates; the file only when it differs.
    if (storage.calendarDefaultView() != storedFor(view_)) storage.setCalendarDefaultView(storedFor(view_));
}

// The database and the task store's revision. There is none without a database, and showEvent then
// always counts the events as stale.
std::optional<CalendarPage::ReadMark> CalendarPage::currentReadMark() {
    const auto database = TarnvelManager::database();
    if (!database) return std::nullopt;
    return ReadMark{database.get(), TarnvelManager::store(TarnvelManager::kTaskStore).revision()};
}

// Only the colours are replaced; the occurrences refer to entries by index, so they stay valid
// without a new expansion.
void CalendarPage::recolour() {
    for (TaskAppointment& entry : entries_) entry.color = AppStyle::getLabelColor(entry.level);
    refreshViews();
}

// Clearing both first days forces expandShown to read and expand again, even when the range is
// unchanged.
void CalendarPage::reload() {
    reloadQueued_ = false;
    readFirst_ = QDate();
    expandedFirst_ = QDate();
    expandShown();
    refreshViews();
}

// The stale flag and the read mark are set before reading, so a change signalled during the read
// marks the page stale again. Without a controller the list is emptied and an error logged. The
// expansion is cleared because occurrences index into entries_.
void CalendarPage::readEntries(const QDate& first, const QDate& last) {
    stale_ = false;
    readMark_ = currentReadMark();
    ++reads_;
    auto* lists = Get::find<TaskListController>();
    if (!lists) Log::e(QStringLiteral("The calendar has no event-list controller to read the events from"));
    entries_ = lists ? lists->getAppointments(first, last) : QList<TaskAppointment>();
    readFirst_ = first;
    readLast_ = last;
    expandedFirst_ = QDate();
}

// Switching from month to week inside the read days expands again without reading, since the week
// lies within the 42 days read. An unchanged range returns early.
void CalendarPage::expandShown() {
    const QDate first = firstShownDay();
    const QDate last = lastShownDay();
    if (!readFirst_.isValid() || first < readFirst_ || last > readLast_) readEntries(first, last);
    if (first == expandedFirst_ && last == expandedLast_) return;
    expandedFirst_ = first;
    expandedLast_ = last;
    occurrences_ = CalendarOccurrences::expand(entries_, first, last);
}

// The month view also fills the agenda for the selected day. In week view the month grid and
// agenda are emptied only when they still hold something, which avoids needless redraws.
void CalendarPage::refreshViews() {
    if (view_ == View::Month) {
        month_->setMonth(displayed_);
        month_->setToday(today_);
        month_->setSelectedDate(selected_);
        month_->setEntries(entries_, occurrences_);
        agenda_->showDay(selected_, today_, entries_, occurrences_);
        // The hidden view lets go of what it drew last: an old copy of
        // thousands of entries would stay with it.
        if (!week_->entries().isEmpty()) week_->setEntries({}, {});
    } else {
        week_->setWeek(displayed_);
        week_->setToday(today_);
        week_->setNow(timebase::Clock::instance().now());
        week_->setSelectedDate(selected_);
        week_->setEntries(entries_, occurrences_);
        if (agenda_->rowCount() > 0 || !agenda_->entries().isEmpty()) {
            month_->setEntries({}, {});
            agenda_->showDay(selected_, today_, {}, {});
        }
    }
}

// The stale flag is set even while hidden, so showEvent reloads on return. The queued call merges
// a burst of signals into one read.
void CalendarPage::scheduleReload() {
    stale_ = true;
    if (reloadQueued_ || !isVisible()) return;
    reloadQueued_ = true;
    // One read for a burst of changes (a save tells the board and the editor's signal).
    QMetaObject::invokeMethod(this, &CalendarPage::flushReload, Qt::QueuedConnection);
}

// Visibility is checked again because the page may have been hidden before the queued call ran.
void CalendarPage::flushReload() {
    reloadQueued_ = false;
    if (isVisible() && stale_) reload();
}

// A new day clears the expansion and expands again without reading. Views are refreshed every
// minute so the week view's current-time marker moves.
void CalendarPage::tickClock() {
    const QDate now = today();
    if (now != today_) {
        today_ = now;
        expandedFirst_ = QDate();
        expandShown();
    }
    refreshViews();
}

// ---- the user's actions --------------------------------------------------------------------

void CalendarPage::open(const std::function<QWidget*()>& build) {
    // Panes are built lazily: the editor opens on the navigator this page is in.
    if (Navigator* nav = AppGetNavigation::navigatorOf(this))
        AppGetNavigation::to2(build, nav->id());
    else
        AppGetNavigation::to2(build, kNavigatorId);
}

// Reads the stored task by the entry's object id, so a stale index or a deleted event yields
// nothing and logs a warning.
std::optional<Task> CalendarPage::eventOf(int entry) const {
    if (entry < 0 || entry >= entries_.size()) return std::nullopt;
    auto* lists = Get::find<TaskListController>();
    std::optional<Task> task = lists ? lists->readTask(entries_[entry].objectId) : std::nullopt;
    if (!task) Log::w(QStringLiteral("The calendar's event %1 is no longer stored").arg(entries_[entry].objectId));
    return task;
}

// The task is copied into the builder, which runs only when the navigator builds the pane.
void CalendarPage::openEntry(int entry) {
    const std::optional<Task> task = eventOf(entry);
    if (!task) return;
    const auto build = TaskDetailsOpener::factory();
    open([build, task = *task] { return build(task, std::nullopt, std::nullopt); });
}

// The start is 09:00 for a day cell, or the slot's hour and minute, in local wall-clock time.
void CalendarPage::createAt(const QDate& day, std::optional<QTime> slot) {
    if (!day.isValid()) return;
    const QDateTime start = CalendarOccurrences::newEventStart(day, slot);
    const auto build = TaskDetailsOpener::factory();
    open([build, start] { return build(std::nullopt, std::nullopt, start); });
}

// An index outside the current entries changes nothing.
CalendarTick::Outcome CalendarPage::tick(int entry, const QDate& day) {
    if (entry < 0 || entry >= entries_.size()) return CalendarTick::Outcome::Unchanged;
    const std::optional<Task> task = eventOf(entry);
    if (!task) {
        // Gone since it was drawn (synchronisation, another page): nothing to write.
        ToastUtils::showToast(TranslationService::tr("save_failure"), ToastUtils::kDefaultToastMs, this);
        refreshViews();
        return CalendarTick::Outcome::NotSaved;
    }
    const CalendarTick::Outcome outcome = CalendarTick::apply(*task, day, this);
    // The save tells every view; a refusal leaves the check as it was drawn.
    if (outcome != CalendarTick::Outcome::Saved) refreshViews();
    return outcome;
}

// ---- events ---------------------------------------------------------------------------------

void CalendarPage::showEvent(QShowEvent* e) {
    // Runs each time the page is shown: it catches a day change, sizes the views, starts the timer
    // and decides between a reload and a plain refresh.
    QWidget::showEvent(e);
    Log::v(QStringLiteral("calendar page, height = %1").arg(window() ? window()->height() : height()));
    // The day may have turned while the page was hidden; clearing the expansion makes expandShown
    // run again.
    const QDate now = today();
    if (now != today_) {
        today_ = now;
        expandedFirst_ = QDate();
    }
    applySizes();
    if (!minuteTimer_->isActive()) minuteTimer_->start(kMinuteMs);
    // The events are read again only when they changed while away.
    const std::optional<ReadMark> mark = currentReadMark();
    // A different database or store revision means the events changed while away.
    if (!mark || mark != readMark_) stale_ = true;
    if (stale_) {
        // If a reload is already queued, the queued flush reloads instead.
        if (!reloadQueued_) reload();
    } else {
        expandShown();
        refreshViews();
    }
    // Scrolls only on the first showing, queued so the timeline has its height. Two hours before
    // now is clamped to 0–16: at 1:00 that is 0, at 23:00 it is 16.
    if (!scrolledWeek_) {
        scrolledWeek_ = true;
        // The hours around now in view, once the timeline has its height.
        const int hour = timebase::Clock::instance().now().toLocalTime().time().hour();
        QMetaObject::invokeMethod(
            this, [this, hour] { week_->scrollToHour(std::clamp(hour - 2, 0, 16)); }, Qt::QueuedConnection);
    }
}

void CalendarPage::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Stopping here means no minute work while hidden; showEvent starts the timer again.
    minuteTimer_->stop();
}

// The agenda share and the bar count follow every resize.
void CalendarPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applySizes();
}

// Page Up and Left step back, Page Down and Right step forward, and Home goes to today; other keys
// go to QWidget.
void CalendarPage::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Left: step(-1); return;
    case Qt::Key_PageDown:
    case Qt::Key_Right: step(1); return;
    case Qt::Key_Home: goToday(); return;
    default: QWidget::keyPressEvent(e);
    }
}
