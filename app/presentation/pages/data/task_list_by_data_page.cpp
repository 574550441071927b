/*
 * Shows one figure's events as a lazily built list of event rows, under a title bar whose back
 * button leaves the page. Tasks keeps the list as given and overlays it with per-index
 * replacements in taken_, which operator[] prefers. Each row build reads through that overlay. A
 * row's change callback copies the row's event into the overlay and redraws, so rebuilt rows show
 * edited events.
 */
#include "presentation/pages/data/task_list_by_data_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/task/task_list_item.h"

const Task& TaskListByDataPage::Tasks::operator[](qsizetype i) const {
    const auto at = taken_.constFind(i);
    // A replaced index wins; otherwise the given event at i is returned with no bounds check, so
    // callers must keep i below size().
    return at != taken_.constEnd() ? *at : given_[i];
}

TaskListByDataPage::TaskListByDataPage(const QString& title, const EventList& tasks, std::uint64_t readAt,
                                       QWidget* parent)
    : QWidget(parent), tasks_(tasks), readAt_(readAt) {
    setObjectName(QStringLiteral("taskListByDataPage"));
    const PageFrame frame = buildPageFrame(this, title, {});
    bar_ = frame.bar;
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    list_ = new LazyRowList(TaskListItem::kCellHeight, frame.body);
    list_->setObjectName(QStringLiteral("taskListByDataList"));
    frame.column->addWidget(list_, 1);
    redraw();
}

QString TaskListByDataPage::title() const { return bar_->titleLabel()->text(); }

TaskListItem* TaskListByDataPage::row(int index) const { return qobject_cast<TaskListItem*>(list_->rowWidget(index)); }

void TaskListByDataPage::redraw() {
    list_->setRows(int(tasks_.size()), [this](int index) { return buildRow(index); });
}

QWidget* TaskListByDataPage::buildRow(int index) {
    if (index < 0 || index >= tasks_.size()) return nullptr;
    // The callback can fire after the page is gone, and the QPointer lets it check for that first.
    QPointer<TaskListByDataPage> self(this);
    // The callback is made before the item exists, so it reaches the item through this shared
    // slot, which is filled just before returning.
    auto row = std::make_shared<QPointer<TaskListItem>>();
    Task entry = tasks_[index];
    auto* item = TaskListItem::ofListEntry(entry, readAt_, [self, row, index] {
        if (!self) return;
        // The row holds a copy of its event: the list takes the changed one
        // back, so the redrawn row shows it as the user left it.
        if (*row && index < self->tasks_.size()) self->tasks_.taken_.insert(index, (*row)->task());
        self->redraw();
    });
    // Read again since the list was given: the list keeps what was read.
    if (TaskListItem::eventsRevision() != readAt_) tasks_.taken_.insert(index, entry);
    *row = item;
    return item;
}
