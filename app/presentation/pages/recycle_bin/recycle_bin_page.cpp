#include "presentation/pages/recycle_bin/recycle_bin_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_queries.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/editor_page_frame.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/task/task_list_item.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_updates.h"

RecycleBinPage::RecycleBinPage(QWidget* parent) : QWidget(parent), controller_(TaskListController::self()) {
    setObjectName(QStringLiteral("recycleBinPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new EditorPageFrame(QStringLiteral("recycle_bin"), this);
    outer->addWidget(frame_);
    connect(frame_, &EditorPageFrame::backRequested, this, [this] { AppGetNavigation::back2(this); });
    list_ = new LazyRowList(TaskListItem::kCellHeight, frame_);
    list_->setObjectName(QStringLiteral("recycleBinList"));
    frame_->body()->addWidget(list_, 1);
    // After the frame's own: the count stays in the title.
    followLanguage(this, [this] { updateTitle(); });
    reload();
}

QString RecycleBinPage::titleFor(int count) {
    const QString title = TranslationService::tr("recycle_bin");
    return count == 0 ? title : title + QStringLiteral("(%1)").arg(count);
}

QString RecycleBinPage::title() const { return frame_->titleLabel()->text(); }

SwipeActionRow* RecycleBinPage::row(int index) const { return qobject_cast<SwipeActionRow*>(list_->rowWidget(index)); }

void RecycleBinPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Shown again after the editor closed: the bin may have changed.
    reload();
}

void RecycleBinPage::reload() {
    events_ = controller_.getListByFilter(QString::fromLatin1(TaskQueries::kDeleted));
    // The rows of events still in the bin stay: each follows its event.
    list_->setRows(
        int(events_.size()), [this](int index) { return buildRow(index); },
        // Read as a built row reads it: the shown events stay readable
        // when one is removed elsewhere meanwhile.
        [this](int index) { return index < events_.size() ? events_[index].objectId() : QString(); });
    updateTitle();
}

void RecycleBinPage::updateTitle() { frame_->titleLabel()->setText(titleFor(count_)); }

QWidget* RecycleBinPage::buildRow(int index) {
    if (index < 0 || index >= events_.size()) return nullptr;
    const Task& task = events_[index];
    QPointer<RecycleBinPage> self(this);
    auto* item = new TaskListItem(task, [self] {
        if (!self) return;
        // Done or not, the event stays in the bin.
        self->reload();
        self->count_ = int(self->events_.size());
        self->updateTitle();
    });
    item->setMarksRecycleBin(false);
    auto* row = new SwipeActionRow(item);
    // The row outlives reloads of the list: its actions take the event as
    // the row shows it now, not as it was when the row was built.
    QPointer<TaskListItem> shown(item);
    row->setAction(SwipeActionRow::Side::Start,
                   {QStringLiteral("restore_from_trash"), TranslationService::tr("restore"), QString(),
                    QColor::fromRgba(AppColors::colorGreen), [self, shown] {
                        if (self && shown) self->restore(shown->task());
                    }});
    row->setAction(SwipeActionRow::Side::End,
                   {QStringLiteral("delete_forever"), QString(), TranslationService::tr("delete2"),
                    QColor::fromRgba(AppColors::colorRed), [self, shown] {
                        if (self && shown) self->deleteForGood(shown->task());
                    }});
    return row;
}

void RecycleBinPage::restore(const Task& task) {
    act([this, task] { return controller_.restoreTask(task); }, "recovery_fail_text");
}

void RecycleBinPage::deleteForGood(const Task& task) {
    act([this, task] { return controller_.deleteTask2(task); }, "unknown_error");
}

void RecycleBinPage::act(const std::function<StoreWrite()>& step, const char* failureKey) {
    ToastUtils::showLoading(this);
    const StoreWrite done = step();
    // Dismissed whatever the outcome: a failed step must not leave the
    // window blocked.
    ToastUtils::dismiss();
    // The bin says which of its actions failed, in its own words.
    if (!done) {
        ToastUtils::showToast(TranslationService::tr(failureKey), ToastUtils::kDefaultToastMs, this);
        return;
    }
    reload();
    count_ = int(events_.size());
    updateTitle();
    // The calendar shows restored events again.
    controller_.updateTaskSubject();
}
