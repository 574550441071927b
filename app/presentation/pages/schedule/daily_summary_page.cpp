/*
 * Builds the page for one daily summary: a title bar with a back button, plus a done button on
 * today's page only, over a stacked area that shows a wave indicator until the editor is added.
 * Today's page waits for the controller's createDailySummary before adding the editor, so text
 * loaded afterwards never replaces typing. A stored summary gets its editor at once, read-only and
 * without a toolbar. Done stores the normalized document through the controller, starts sending it
 * in the background and goes back.
 */
#include "presentation/pages/schedule/daily_summary_page.h"

#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/schedule/schedule_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/my_quill/my_quill_editor.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"
#include "presentation/widgets/wave_indicator.h"

// forScreen registers a ScheduleController when none exists, so this page also works when opened
// before any schedule page.
DailySummaryPage::DailySummaryPage(std::optional<QString> summaryText, QWidget* parent)
    : RoutePage(parent), summaryText_(std::move(summaryText)), controller_(&ScheduleController::forScreen()) {
    setObjectName(QStringLiteral("dailySummaryPage"));
    const PageFrame frame = buildPageFrame(this, TranslationService::tr("today_summary"),
                                           PageFrameLook().withBarMargins(12, 6, 12, 6));
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;
    bar_ = frame.bar;
    bar_->setObjectName(QStringLiteral("dailySummaryAppBar"));
    bar_->backButton()->setObjectName(QStringLiteral("dailySummaryBack"));
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    // done_ stays null on a stored summary's page; refreshLook, refreshDone and onDone all check
    // for that.
    if (isToday()) {
        done_ = new QToolButton(bar_);
        done_->setObjectName(QStringLiteral("dailySummaryDone"));
        done_->setAutoRaise(true);
        done_->setIconSize(QSize(22, 22));
        bar_->setTrailing(done_);
        connect(done_, &QToolButton::clicked, this, &DailySummaryPage::onDone);
    }

    auto* area = new QWidget(body);
    stack_ = new QStackedLayout(area);
    auto* waiting = new QWidget(area);
    auto* waitingLayout = new QVBoxLayout(waiting);
    loading_ = new WaveIndicator(waiting);
    loading_->setObjectName(QStringLiteral("dailySummaryLoading"));
    waitingLayout->addWidget(loading_, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);
    column->addWidget(area, 1);

    followLanguage(this, [this] {
        bar_->setTitle(TranslationService::tr("today_summary"));
        refreshLook();
    });
    followTheme(this, [this] { refreshLook(); });
    refreshLook();
    refreshDone();
    // Done depends on the controller holding today's summary, so its state is worked out again on
    // each change.
    if (controller_) connect(controller_, &ScheduleController::dailySummaryChanged, this, [this] { refreshDone(); });

    if (isToday()) {
        loadToday();
    } else {
        showEditor(summaryText_);
    }
}

// Both pointers are checked again after the await, because the page or the controller may be
// deleted while createDailySummary runs.
QCoro::Task<> DailySummaryPage::loadToday() {
    QPointer<DailySummaryPage> self(this);
    QPointer<ScheduleController> controller = controller_;
    if (!controller) co_return;
    co_await controller->createDailySummary();
    if (!self || !controller) co_return;
    const auto& summary = controller->dailySummary();
    // A missing summary or an empty text both give nullopt, which opens an empty editor.
    showEditor(summary && !summary->summary().isEmpty() ? std::optional<QString>(summary->summary()) : std::nullopt);
}

void DailySummaryPage::showEditor(const std::optional<QString>& text) {
    // Guards against a second call, so only one editor is added and ready is emitted once.
    if (editor_) return;
    editor_ = new MyQuillEditor(text);
    editor_->setObjectName(QStringLiteral("dailySummaryEditor"));
    if (!isToday()) {
        // Nothing typed in a stored summary would be kept.
        editor_->textEdit()->setReadOnly(true);
        editor_->toolbar()->hide();
    }
    stack_->addWidget(editor_);
    stack_->setCurrentWidget(editor_);
    if (isToday()) {
        // Typing goes to the editor at once, also when the page is shown
        // only after this (a summary read without waiting).
        setFocusProxy(editor_->textEdit());
        // Focus is set from the event loop, after the editor has become the stack's current
        // widget.
        QTimer::singleShot(0, editor_->textEdit(), [edit = editor_->textEdit()] { edit->setFocus(); });
    }
    refreshDone();
    emit ready();
}

void DailySummaryPage::refreshDone() {
    if (!done_) return;
    // Off while the editor is missing, could not read its text, or no summary of today has been
    // read, so an unreadable stored text is never overwritten.
    done_->setEnabled(editor_ && !editor_->loadFailed() && controller_ && controller_->dailySummary());
}

void DailySummaryPage::refreshLook() {
    loading_->setColor(ViewPalette::primary(this));
    if (!done_) return;
    done_->setIcon(IconUtils::icon(QStringLiteral("done_outline"), ViewPalette::primary(this), 22));
    done_->setToolTip(TranslationService::tr("done"));
    done_->setAccessibleName(TranslationService::tr("done"));
}

void DailySummaryPage::onDone() {
    // onDone is public and may be called without the button, so every condition behind the
    // button's enabled state is checked again here.
    if (!done_ || !done_->isEnabled() || !editor_ || editor_->loadFailed() || !controller_) return;
    // The empty editor is stored too: a document holding one line break.
    const QString text = editor_->delta().normalized().toJsonQString();
    // Refused: the page stays with the text, and Done tries again.
    if (showStoreFailure(controller_->storeSummary(text), this)) return;
    Log::d(QStringLiteral("DailySummaryPage: today's summary is stored (%1 characters)").arg(text.size()));
    // Not awaited: the controller sends it and lists the summaries again
    // after this page has gone.
    controller_->sendSummary();
    // Going back right after starting sendSummary is allowed, because the controller finishes
    // sending and refreshes the summary list without this page.
    AppGetNavigation::back2(this);
}
