/*
 * Builds and runs one event row: the constructor lays out the check button, the two chips and the
 * name, and showTask fills them from task_. Each tap or tick first calls refresh, which rereads
 * the record by id from the task store and sets gone_ when none is found; the row also refreshes
 * on the manager's eventsChanged. toggleDone writes the flipped completion through save and, on
 * success, refreshes and runs the change callback. ofListEntry compares the store's revision to
 * decide whether a new row must reread its event.
 */
#include "presentation/widgets/task/task_list_item.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/theme/app_style.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/task/done_earlier_text.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"

namespace {

// Without an open database the answer is StoreWrite::closed() and the task manager is never
// reached.
StoreWrite save(const Task& task) {
    if (!TarnvelManager::database()) return StoreWrite::closed();
    return TaskListManager::instance().updateTask(task);
}

// A chip with a 10-pixel font; showTask sets its text and colours.
QLabel* chip(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setPixelSize(10);
    label->setFont(f);
    return label;
}

// HexArgb keeps the alpha, which the repeat chip's 8% tint relies on.
QString chipStyle(const QColor& background, const QColor& foreground) {
    return QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 1px 5px; }")
        .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb));
}

}  // namespace

// The check button takes no focus, so Space reaches the row's keyPressEvent. The row subscribes to
// eventsChanged only if a database is open when it is built; a row built earlier refreshes only on
// a tap or tick.
TaskListItem::TaskListItem(const Task& task, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), task_(task), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("taskListItem"));
    setFixedHeight(kCellHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(task.name());
    setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 11);
    row->setSpacing(10);
    check_ = new SelectIconButton(task.isCompleted(), this);
    check_->setFocusPolicy(Qt::NoFocus);
    check_->setAccessibleName(TranslationService::tr("done"));
    connect(check_, &QAbstractButton::clicked, this, &TaskListItem::toggleDone);
    row->addWidget(check_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    level_ = chip(this);
    line->addWidget(level_);
    line->addStretch(1);
    repeat_ = chip(this);
    line->addWidget(repeat_);
    column->addLayout(line);

    // An event without a name shows an empty text: it is still listed.
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("taskListItemName"));
    name_->setWordWrap(true);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = name_->font();
    f.setPixelSize(16);
    name_->setFont(f);
    // A fixed height keeps a long name from growing past the row's fixed height.
    name_->setFixedHeight(43);
    // Plain text, so a name is never read as markup.
    name_->setTextFormat(Qt::PlainText);
    column->addWidget(name_);
    row->addLayout(column, 1);
    showTask();

    if (TarnvelManager::database())
        connect(&TaskListManager::instance(), &TaskListManager::eventsChanged, this, &TaskListItem::refresh);
}

// Example: a list read at revision 5 with the store now at 7 makes the row reread and copies the
// stored event into `copy`; if the event is gone, refresh leaves task_ alone and `copy` keeps its
// value.
TaskListItem* TaskListItem::ofListEntry(Task& copy, std::uint64_t readAt, std::function<void()> onChanged) {
    auto* row = new TaskListItem(copy, std::move(onChanged));
    if (eventsRevision() != readAt) {
        row->refresh();
        copy = row->task();
    }
    return row;
}

std::uint64_t TaskListItem::eventsRevision() {
    if (!TarnvelManager::database()) return 0;
    return TarnvelManager::store(TarnvelManager::kTaskStore).revision();
}

// With marking off, as in the recycle bin's own list, only gone events are struck out.
bool TaskListItem::isStruckOut() const { return gone_ || (marksRecycleBin_ && task_.deleted()); }

void TaskListItem::setMarksRecycleBin(bool marks) {
    marksRecycleBin_ = marks;
    showTask();
}

// Without a database nothing changes, gone_ included; a read that finds nothing keeps the last
// task_ on show, struck out and with the check disabled.
void TaskListItem::refresh() {
    if (!TarnvelManager::database()) return;
    const auto stored =
        TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readTaskWithId(task_.objectId());
    gone_ = !stored;
    if (stored) task_ = *stored;
    showTask();
}

void TaskListItem::showTask() {
    setAccessibleName(task_.name());
    check_->setSelected(task_.isCompleted());
    check_->setEnabled(!gone_);
    // An event without a level is shown as level 1.
    const int level = task_.hasLevel() ? int(toIndex(task_.level())) : 1;
    level_->setText(AppStyle::getName(level));
    level_->setStyleSheet(chipStyle(AppStyle::getLabelColor(level), ViewPalette::onSurface(this)));
    QColor repeatBack = ViewPalette::onSurface(this);
    repeatBack.setAlphaF(0.08);
    repeat_->setText(task_.getRepeatDetailsText());
    repeat_->setStyleSheet(chipStyle(repeatBack, ViewPalette::onSurface(this)));
    name_->setText(task_.name());
    QFont f = name_->font();
    f.setStrikeOut(isStruckOut());
    name_->setFont(f);
}

void TaskListItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Only the top kHeight pixels are filled; the divider at 90.25 falls in the extra pixel row
    // kCellHeight adds, and the focus frame is inset by 1 pixel.
    p.fillRect(QRect(0, 0, width(), kHeight), ViewPalette::card(this));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ViewPalette::divider(this), 0.5));
    p.drawLine(QPointF(0, kHeight + 0.25), QPointF(width(), kHeight + 0.25));
    if (hasFocus()) {
        p.setPen(QPen(ViewPalette::primary(this), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, 0, width(), kHeight).adjusted(1, 1, -1, -1));
    }
}

void TaskListItem::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    e->accept();
}

// A tap needs a left press and a left release inside the row; releasing outside only clears
// pressed_.
void TaskListItem::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressed_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    if (rect().contains(e->position().toPoint())) tap();
}

// Enter opens, Space ticks; other keys go to the base class.
void TaskListItem::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: tap(); return;
    case Qt::Key_Space: toggleDone(); return;
    default: QWidget::keyPressEvent(e);
    }
}

// Rereads first, so a deleted event shows a toast instead of opening. While the focus timer is
// picking, the tap clears the picking flag, starts the timer for this event and goes back.
// Otherwise the editor opens on the row's navigator, or on kListNavigatorId when none is found;
// the lambda holds its own copy of task_.
void TaskListItem::tap() {
    refresh();
    if (gone_) {
        ToastUtils::showToast(TranslationService::tr("nothing_event"), ToastUtils::kDefaultToastMs, this);
        return;
    }
    if (TomatoBridge::isSelectingTomatoTask()) {
        TomatoBridge::setSelectingTomatoTask(false);
        TomatoBridge::startTomato(task_);
        AppGetNavigation::back2(this);
        return;
    }
    // Panes are built lazily: the row opens the editor where it is.
    Navigator* nav = AppGetNavigation::navigatorOf(this);
    if (!nav) {
        TaskDetailsOpener::open(task_, std::nullopt, std::nullopt, kListNavigatorId);
        return;
    }
    const auto build = TaskDetailsOpener::factory();
    AppGetNavigation::to2([build, task = task_] { return build(task, std::nullopt, std::nullopt); }, nav->id());
}

void TaskListItem::toggleDone() {
    // The stored record, not the copy the list was built with: ticking must
    // not write an older copy back over a later edit or a deletion.
    refresh();
    if (gone_) {
        ToastUtils::showToast(TranslationService::tr("nothing_event"), ToastUtils::kDefaultToastMs, this);
        return;
    }
    // An event done on an earlier day is not reopened: only the doneEarlierText toast shows.
    if (task_.isCompleted() && task_.isBeforeCompleted()) {
        ToastUtils::showToast(doneEarlierText(task_), ToastUtils::kDefaultToastMs, this);
        return;
    }
    Task changed = task_;
    changed.setCompleted(!task_.isCompleted());
    // The change may rebuild the list this row is in.
    QPointer<TaskListItem> self(this);
    // Copied so the callback still runs if saving deletes the row.
    const std::function<void()> onChanged = onChanged_;
    if (const StoreWrite saved = save(changed); !saved) {
        // Nothing was stored: the row keeps showing the stored state.
        if (self) {
            showStoreFailure(saved, self);
            self->refresh();
        }
        return;
    }
    // The row shows the stored state, then the callback runs even if the row is gone.
    if (self) self->refresh();
    if (onChanged) onChanged();
}
