/*
 * Builds the search screen: a bar with a close button and the search field above a stacked body
 * that shows the history, the results list or an empty-result row. The controller owns the query,
 * the history and the submit flag; the field's return key and the history chips feed it, and its
 * bodyChanged signal drives rebuildBody, which reads the field's text and runs the search. Presses
 * on the field, caught by the event filter, clear the submit flag so the history returns; the
 * field takes focus once, after the first show.
 */
#include "presentation/pages/task_search/task_search_page.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/task_search/task_search_controller.h"
#include "presentation/pages/task_search/task_search_history_widget.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/task/task_list_item.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

constexpr int kFieldHeight = 40;

void styleField(QLineEdit* field) {
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: %3px;"
                                        " padding: 0 14px 0 6px; font-size: 15px; }")
                             .arg(ViewPalette::card(field).name(QColor::HexArgb), ViewPalette::onSurface(field).name())
                             .arg(kFieldHeight / 2));
}

}  // namespace

TaskSearchPage::TaskSearchPage(QWidget* parent) : QWidget(parent), controller_(new TaskSearchController(this)) {
    setObjectName(QStringLiteral("taskSearchPage"));
    // The history is loaded before the history widget is built, so its first rebuild already has
    // the entries.
    controller_->onInit();

    const PageFrame frame = buildPageFrame(this, QString(), PageFrameLook::pane());

    auto* bar = new QWidget(frame.body);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    back_ = new QToolButton(bar);
    back_->setObjectName(QStringLiteral("back"));
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setIconSize(QSize(22, 22));
    back_->setToolTip(TranslationService::tr("cancel"));
    back_->setAccessibleName(TranslationService::tr("cancel"));
    connect(back_, &QToolButton::clicked, this, [this] { AppGetNavigation::back2(this); });
    row->addWidget(back_);
    field_ = new QLineEdit(bar);
    field_->setObjectName(QStringLiteral("taskSearchField"));
    field_->setFixedHeight(kFieldHeight);
    field_->setPlaceholderText(TranslationService::tr("search_hint"));
    field_->setAccessibleName(TranslationService::tr("search_hint"));
    field_->setClearButtonEnabled(true);
    // The leading action only carries the search icon; the icon itself is set by the paint lambda
    // so it follows the theme.
    auto* searchIcon = field_->addAction(QIcon(), QLineEdit::LeadingPosition);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    frame.column->addWidget(bar);

    body_ = new QStackedWidget(frame.body);
    history_ = new TaskSearchHistoryWidget(controller_, body_);
    results_ = new LazyRowList(TaskListItem::kCellHeight, body_);
    results_->setObjectName(QStringLiteral("taskSearchResults"));
    nothing_ = new QWidget(body_);
    nothing_->setObjectName(QStringLiteral("taskSearchNothing"));
    auto* nothingRow = new QHBoxLayout(nothing_);
    auto* nothingIcon = new QLabel(nothing_);
    auto* nothingText = new QLabel(TranslationService::tr("nothing_event"), nothing_);
    nothingText->setObjectName(QStringLiteral("nothingText"));
    nothingRow->addStretch(1);
    nothingRow->addWidget(nothingIcon);
    nothingRow->addWidget(nothingText);
    nothingRow->addStretch(1);
    body_->addWidget(history_);
    body_->addWidget(results_);
    body_->addWidget(nothing_);
    frame.column->addWidget(body_, 1);

    connect(field_, &QLineEdit::returnPressed, this, [this] { controller_->submit(field_->text()); });
    connect(history_, &TaskSearchHistoryWidget::chipTapped, this, [this](const QString& text) {
        // The field is filled first, because rebuildBody searches the field's text, not the text
        // the signal carries.
        field_->setText(text);
        controller_->showResultsFor(text);
    });
    connect(controller_, &TaskSearchController::bodyChanged, this, &TaskSearchPage::rebuildBody);

    const auto paint = [this, searchIcon, nothingIcon] {
        const QColor color = ViewPalette::onSurface(this);
        back_->setIcon(IconUtils::icon(QStringLiteral("close"), color, 22));
        searchIcon->setIcon(IconUtils::icon(QStringLiteral("search"), color, 20));
        nothingIcon->setPixmap(IconUtils::icon(QStringLiteral("mood_bad"), color, 22).pixmap(22));
        styleField(field_);
    };
    paint();
    followTheme(this, paint);
    followLanguage(this, [this, nothingText] {
        field_->setPlaceholderText(TranslationService::tr("search_hint"));
        nothingText->setText(TranslationService::tr("nothing_event"));
        back_->setToolTip(TranslationService::tr("cancel"));
    });
    // Starts on the history, since the submit flag begins false.
    rebuildBody();
}

QWidget* TaskSearchPage::shownBody() const { return body_->currentWidget(); }

bool TaskSearchPage::eventFilter(QObject* watched, QEvent* event) {
    // A tap on the field brings the history back.
    if (watched == field_ && event->type() == QEvent::MouseButtonPress) controller_->setIsSubmit(false);
    return QWidget::eventFilter(watched, event);
}

void TaskSearchPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (focusedOnce_) return;
    focusedOnce_ = true;
    QPointer<QLineEdit> field(field_);
    // Deferred to the event loop so the focus lands after the page is fully shown; the QPointer
    // skips it if the field is destroyed first.
    QTimer::singleShot(0, field_, [field] {
        if (field) field->setFocus(Qt::OtherFocusReason);
    });
}

void TaskSearchPage::rebuildBody() {
    const QString text = field_->text();
    // An empty field shows the history even with the flag on, e.g. pressing return on a cleared
    // field: submit adds nothing to the history but sets the flag, and this branch still shows the
    // history.
    if (!controller_->isSubmit() || text.isEmpty()) {
        body_->setCurrentWidget(history_);
        return;
    }
    field_->clearFocus();
    ++searches_;
    found_ = TaskSearchController::searchTask(text);
    // The revision is recorded with the results and handed to every row built from them.
    foundAt_ = TaskListItem::eventsRevision();
    if (found_.isEmpty()) {
        // Zero rows with no factory empties the list before the empty-result row is shown.
        results_->setRows(0, {});
        body_->setCurrentWidget(nothing_);
        return;
    }
    // The results are not searched again when a row changes its event; each
    // row shows its event as stored now.
    results_->setRows(int(found_.size()), [this](int index) -> QWidget* {
        // Rows are built on demand; an index outside the found list gives no widget.
        if (index < 0 || index >= found_.size()) return nullptr;
        // Each row gets its own copy of the event, so found_ is untouched by whatever the row does
        // with it; the empty callback means a row reports nothing back here.
        Task copy = found_[index];
        return TaskListItem::ofListEntry(copy, foundAt_, [] {});
    });
    body_->setCurrentWidget(results_);
}
