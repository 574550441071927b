/*
 * The focus timer's main page, with a large time label, the dial, and a row of round buttons for
 * strict mode, pair count, sounds, settings and start or stop. All state is read from
 * TomatoController::self(): refreshControls sets icons, colours and enabled states, and
 * refreshProgress sets the time text, dial scale, needle and centre text. Both run on construction
 * and again whenever the controller, the storage profile or the theme changes, while progress
 * ticks only refresh the progress. Button handlers change the controller or push pages onto the
 * page's navigator. Once shown, the page filters its top-level window's events to tell the
 * controller when the app is minimised, hidden or restored.
 */
#include "presentation/pages/tomato/tomato_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/tomato/tomato_controller.h"
#include "presentation/pages/tomato/tomato_dial.h"
#include "presentation/pages/tomato/tomato_setting_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"
#include "presentation/widgets/page_title_bar.h"

namespace {

// The label lets mouse events through, so a click on the icon reaches the button under it.
QLabel* iconLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

void setIcon(QLabel* label, const QString& name, const QColor& color, int size) {
    label->setPixmap(IconUtils::icon(name, color, size).pixmap(size, size));
}

// Returns the button and writes its icon label through `icon`; the label is the button's child.
CircleButton* circle(QWidget* parent, const QString& objectName, QLabel** icon) {
    auto* b = new CircleButton(QString(), parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    *icon = iconLabel(b);
    b->setChild(*icon);
    return b;
}

}  // namespace

TomatoPage::TomatoPage(bool showAppBar, QWidget* parent)
    : QWidget(parent), showAppBar_(showAppBar), controller_(TomatoController::self()) {
    setObjectName(QStringLiteral("tomatoPage"));
    Log::v(QStringLiteral(" tomato page"));
    const TabPageFrame frame = buildTabPageFrame(this, TranslationService::tr("tomato_clock"), showAppBar_);
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(12);
    if (PageTitleBar* bar = frame.bar) {
        bar->setObjectName(QStringLiteral("tomatoAppBar"));
        connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
        appBar_ = bar;
    }

    // Without an app bar the content gets 24 px of room at the top.
    column->addSpacing(showAppBar_ ? 0 : 24);
    column->addStretch(1);
    time_ = new QLabel(body);
    time_->setObjectName(QStringLiteral("tomatoTime"));
    time_->setAlignment(Qt::AlignCenter);
    QFont timeFont = time_->font();
    timeFont.setPixelSize(40);
    timeFont.setBold(true);
    time_->setFont(timeFont);
    column->addWidget(time_);

    dial_ = new TomatoDial(body);
    dial_->setMaximumSize(460, 460);
    auto* dialRow = new QHBoxLayout;
    dialRow->addStretch(1);
    // Stretches of 1, 6 and 1 give the dial most of the row, up to its 460 px cap.
    dialRow->addWidget(dial_, 6);
    dialRow->addStretch(1);
    column->addLayout(dialRow, 8);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(32, 0, 32, 0);
    controls->setSpacing(14);
    strict_ = circle(body, QStringLiteral("tomatoStrict"), &strictIcon_);
    strict_->setToolTip(TranslationService::tr("model_strict"));
    pairs_ = circle(body, QStringLiteral("tomatoPairs"), &pairsIcon_);
    bell_ = circle(body, QStringLiteral("tomatoBell"), &bellIcon_);
    settings_ = circle(body, QStringLiteral("tomatoSettings"), &settingsIcon_);
    settings_->setAccessibleName(TranslationService::tr("pomodoro_setting"));
    start_ = circle(body, QStringLiteral("tomatoStart"), &startIcon_);
    controls->addStretch(1);
    for (CircleButton* b : {strict_, pairs_, bell_, settings_}) controls->addWidget(b);
    controls->addSpacing(40);
    controls->addWidget(start_);
    controls->addStretch(1);
    column->addLayout(controls);
    column->addStretch(1);

    connect(strict_, &CircleButton::clicked, this, &TomatoPage::toggleStrict);
    connect(pairs_, &CircleButton::clicked, this, &TomatoPage::togglePairs);
    connect(bell_, &CircleButton::clicked, this, &TomatoPage::openBells);
    connect(settings_, &CircleButton::clicked, this, &TomatoPage::openSettings);
    connect(start_, &CircleButton::clicked, this, &TomatoPage::startOrStop);

    // A progress tick changes only the time and needle, while a controller change can also alter
    // the buttons.
    connect(&TomatoController::progressController(), &ProgressController::changed, this, &TomatoPage::refreshProgress);
    connect(&controller_, &TomatoController::changed, this, [this] {
        refreshControls();
        refreshProgress();
    });
    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] {
        refreshControls();
        refreshProgress();
    });
    followTheme(this, [this] {
        refreshControls();
        refreshProgress();
    });
    // Fills the page once before any signal has fired.
    refreshControls();
    refreshProgress();
}

TomatoPage::~TomatoPage() {
    // The window can outlive the page, so its filter is removed; watchedWindow_ is a guarded
    // pointer and is null once the window is gone.
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

void TomatoPage::refreshProgress() {
    const double elapsed = TomatoController::progressController().elapsedSeconds();
    time_->setText(controller_.shownTimeText());
    const double total = controller_.totalCycleDuration();
    // The total cycle seconds become the scale's minutes, and the ranges come from the same work
    // and rest seconds and pair count.
    dial_->setScale(total / 60, TomatoDial::rangesFor(controller_.workDuration(), controller_.restDuration(),
                                                      controller_.groupCountOfTask()));
    // Called after setScale so the needle is clamped to the new maximum.
    dial_->setNeedle(elapsed / 60);
    QString center;
    if (!controller_.isCounting()) {
        center = TranslationService::tr("pomodoro_task");
    } else {
        const QString name = controller_.task() ? controller_.task()->name() : QString();
        // A running cycle with no task, or with an unnamed one, shows a prompt to choose a task
        // afterwards.
        center = name.isEmpty() ? TranslationService::tr("choose_task_after_pomodoro_over") : name;
    }
    dial_->setCenterText(center);
}

void TomatoPage::refreshControls() {
    const QColor primary = ViewPalette::primary(this);
    const QColor plain = ViewPalette::onSurface(this);
    const QColor strictColor = controller_.mode() == TomatoMode::STRICT ? primary : plain;
    // Kept so strictIconColorName can report the colour in use.
    strictColor_ = strictColor.name();
    setIcon(strictIcon_, QStringLiteral("center_focus_weak"), strictColor, 24);
    static const char* const counts[] = {"one_k", "two_k", "three_k", "four_k"};
    const int n = controller_.groupCountOfTask();
    // Counts 1 to 4 pick their own icon, so 3 gives "three_k", and any other count falls back to
    // the first.
    pairsIconName_ = QString::fromLatin1(n >= 1 && n <= 4 ? counts[n - 1] : counts[0]);
    setIcon(pairsIcon_, pairsIconName_, plain, 24);
    setIcon(bellIcon_, QStringLiteral("headphones"), controller_.isHasBell() ? primary : plain, 24);
    setIcon(settingsIcon_, QStringLiteral("settings"), plain, 20);
    start_->setColor(primary);
    setIcon(startIcon_, controller_.isCounting() ? QStringLiteral("pause") : QStringLiteral("play_arrow"), Qt::white,
            26);
    start_->setAccessibleName(TranslationService::tr(controller_.isCounting() ? "stop" : "tomato_clock"));
    // While counting, the mode and the pairs stay as the cycle has them.
    strict_->setEnabled(!controller_.isCounting());
    pairs_->setEnabled(!controller_.isCounting());
}

QString TomatoPage::strictIconColorName() const { return strictColor_; }
QString TomatoPage::pairsIconName() const { return pairsIconName_; }

void TomatoPage::toggleStrict() {
    // The buttons are disabled while counting, but the slots can still be called directly, so each
    // one checks again.
    if (controller_.isCounting()) return;
    controller_.setMode(controller_.mode() == TomatoMode::STRICT ? TomatoMode::NORMAL : TomatoMode::STRICT);
}

void TomatoPage::togglePairs() {
    if (controller_.isCounting()) return;
    controller_.toggleGroupCountOfTask();
}

void TomatoPage::open(std::function<QWidget*()> build) {
    // On the navigator this page is in; the timer's own for a page outside one.
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    // A page that isn't inside a navigator opens on the navigator with kNavigatorId.
    const std::optional<int> id = nav ? nav->id() : std::optional<int>(kNavigatorId);
    AppGetNavigation::to2(build, id);
}

// Nothing opens while no builder is found for the route.
void TomatoPage::openBells() {
    // The background-sound page registers its route when it lands.
    if (PageBuilder bells = AppPages::find(QStringLiteral("/bells_page"))) open(bells);
}

void TomatoPage::openSettings() {
    open([] { return new TomatoSettingPage; });
}

void TomatoPage::startOrStop() {
    if (controller_.isCounting()) {
        // Stopping never needs an account.
        AppDialog::Options o;
        // Stopping is tied to the dialog's cancel action; the guarded pointer skips the call if
        // the controller is gone by then.
        o.onCancel = [c = QPointer<TomatoController>(&controller_)] {
            if (c) c->stop();
        };
        dialog_ = AppWidgets::showAppDialog(TranslationService::tr("stop"), TranslationService::tr("no"),
                                            TranslationService::tr("stop_this_pomodoro"), std::move(o), this);
        return;
    }
    // Starting needs a signed-in user, and otherwise only the login bar is shown.
    if (!CurrentUser::isSignedIn()) {
        MainTabController::showLoginBar(this);
        return;
    }
    AppDialog::Options o;
    // Cancel starts a cycle with no task, while confirm turns on task selection and opens the
    // four-quadrant page to pick one.
    o.onCancel = [c = QPointer<TomatoController>(&controller_)] {
        if (c) c->startTomato(std::nullopt);
    };
    o.onConfirm = [self = QPointer<TomatoPage>(this)] {
        if (!self) return;
        TomatoBridge::setSelectingTomatoTask(true);
        self->open([] { return new FourQuadrantPage(true); });
    };
    dialog_ = AppWidgets::showAppDialog(TranslationService::tr("not_yet"), TranslationService::tr("task_four_quadrant"),
                                        TranslationService::tr("first_choose_task"), std::move(o), this);
}

void TomatoPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    // Showing again in the same window changes nothing, but after a move to another window the
    // filter follows the page.
    if (top == watchedWindow_) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    top->installEventFilter(this);
}

bool TomatoPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_) {
        auto* w = watchedWindow_.data();
        switch (event->type()) {
        case QEvent::WindowStateChange: {
            // Old and new minimised flags are compared so that only real changes pause or resume.
            const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(
                Qt::WindowMinimized);
            const bool minimized = w->windowState().testFlag(Qt::WindowMinimized);
            if (minimized && !wasMinimized) controller_.onAppPaused();
            // Leaving the minimised state resumes only while the window is visible.
            if (!minimized && wasMinimized && w->isVisible()) controller_.onAppResumed();
            break;
        }
        // Hiding always pauses, and showing resumes unless the window is still minimised.
        case QEvent::Hide: controller_.onAppPaused(); break;
        case QEvent::Show:
            if (!w->windowState().testFlag(Qt::WindowMinimized)) controller_.onAppResumed();
            break;
        default: break;
        }
    }
    // The filter only watches and never swallows an event.
    return QWidget::eventFilter(watched, event);
}
