/*
 * Builds the event lists page: a tab bar over a stack of lazily filled row lists, one tab per My
 * List entry of the shared TaskListController, with the filter editor button beside the tabs and
 * the show-done and add buttons below. The controller's signals drive it: a new tab controller
 * rebuilds every tab, a show-done change restyles the button, and a lists change or a published
 * profile marks every tab out of date. Only the shown tab is queried, through one queued call per
 * burst of changes. Each query records a ReadStamp, so a page shown again with nothing changed
 * keeps its rows.
 */
#include "presentation/pages/task_list/task_list_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/models/current_user.h"
#include "data/providers/tarnvel_manager.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/task_list/task_filter_page.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/task/task_list_item.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/page_title_bar.h"

namespace {

constexpr int kTopRowHeight = 44;

QString shownTitle(const QString& key) {
    // A tag is no key and shows as itself; a tag that is a key ("daily")
    // shows translated, as every title does.
    return TranslationService::tr(key);
}

}  // namespace

// The widgets are built first, then the controller and profile signals are connected, and only
// then is setupPageData called, so any signal it emits already reaches this page.
TaskListPage::TaskListPage(bool showAppBar, QWidget* parent)
    : QWidget(parent), showAppBar_(showAppBar), controller_(TaskListController::self()) {
    setObjectName(QStringLiteral("taskListPage"));
    const TabPageFrame frame = buildTabPageFrame(this, TranslationService::tr("task_list"), showAppBar_);
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;
    if (PageTitleBar* bar = frame.bar)
        connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    auto* top = new QWidget(body);
    top->setFixedHeight(kTopRowHeight);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(8, 0, 0, 0);
    topRow->setSpacing(0);
    tabBar_ = new QTabBar(top);
    tabBar_->setObjectName(QStringLiteral("taskListTabs"));
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setDrawBase(false);
    tabBar_->setElideMode(Qt::ElideNone);
    topRow->addWidget(tabBar_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    filterButton_ = new QToolButton(top);
    filterButton_->setObjectName(QStringLiteral("taskListFilterButton"));
    filterButton_->setFixedSize(50, kTopRowHeight);
    filterButton_->setAutoRaise(true);
    filterButton_->setIcon(IconUtils::icon(QStringLiteral("add"), ViewPalette::onSurface(this), 22));
    filterButton_->setIconSize(QSize(22, 22));
    filterButton_->setAccessibleName(TranslationService::tr("all_list"));
    filterButton_->setToolTip(TranslationService::tr("all_list"));
    connect(filterButton_, &QToolButton::clicked, this, &TaskListPage::openFilterPage);
    topRow->addWidget(filterButton_);
    column->addWidget(top);

    stack_ = new QStackedWidget(body);
    column->addWidget(stack_, 1);

    auto* bottom = new QWidget(body);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 8, 16, 12);
    showDoneButton_ = new CircleButton(QString(), bottom);
    showDoneButton_->setObjectName(QStringLiteral("taskListShowDone"));
    showDoneCaption_ = new QLabel;
    showDoneCaption_->setAlignment(Qt::AlignCenter);
    QFont cf = showDoneCaption_->font();
    cf.setPixelSize(12);
    cf.setBold(true);
    showDoneCaption_->setFont(cf);
    showDoneButton_->setChild(showDoneCaption_);
    // The click only switches the controller's mode; the button itself is redrawn through
    // showDoneTasksChanged, connected below.
    connect(showDoneButton_, &QAbstractButton::clicked, this, [this] { controller_.updateShowDoneTasks(); });
    bottomRow->addWidget(showDoneButton_);
    bottomRow->addStretch(1);
    addButton_ = new CircleButton(QString(), bottom);
    addButton_->setObjectName(QStringLiteral("taskListAddButton"));
    addButton_->setColor(ViewPalette::primary(this));
    auto* face = new QLabel;
    face->setAlignment(Qt::AlignCenter);
    face->setPixmap(IconUtils::icon(QStringLiteral("add"), QColor(Qt::white), 20).pixmap(20));
    addButton_->setChild(face);
    addButton_->setAccessibleName(TranslationService::tr("add"));
    connect(addButton_, &QAbstractButton::clicked, this, &TaskListPage::openNewTask);
    bottomRow->addWidget(addButton_);
    column->addWidget(bottom);

    // Choosing a tab moves the controller's index and the stack together, and queries that tab
    // only if it is stale and the page is shown; rebuildTabs blocks this signal while it remakes
    // the tabs.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int i) {
        if (auto* tabs = controller_.tabController()) tabs->setIndex(i);
        stack_->setCurrentIndex(i);
        if (stale_.contains(i) && isVisible()) reload(i);
    });
    connect(&controller_, &TaskListController::tabControllerChanged, this, &TaskListPage::rebuildTabs);
    connect(&controller_, &TaskListController::showDoneTasksChanged, this, &TaskListPage::updateShowDoneButton);
    connect(&controller_, &TaskListController::listsChanged, this, &TaskListPage::scheduleReload);
    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] {
        // The language or the theme may have changed with it.
        retitleTabs();
        updateShowDoneButton();
        scheduleReload();
    });

    controller_.setupPageData();
    updateShowDoneButton();
}

LazyRowList* TaskListPage::listView(int tab) const {
    // The stack holds only the LazyRowList pages added in rebuildTabs, so the cast holds for every
    // index in range.
    return tab >= 0 && tab < stack_->count() ? static_cast<LazyRowList*>(stack_->widget(tab)) : nullptr;
}

void TaskListPage::rebuildTabs() {
    Log::v(QStringLiteral(" task list page"));
    // tabs_, lists_, stamps_ and the stack stay parallel: index i of each belongs to tab i, and
    // every tab starts with no stamp and marked stale.
    tabs_ = controller_.myList();
    // Blocked so that the removals and additions below fire no currentChanged, which would move
    // the controller's index and query half-built tabs; for the same reason the index is set on
    // both the bar and the stack by hand below.
    const QSignalBlocker block(tabBar_);
    while (tabBar_->count() > 0) tabBar_->removeTab(0);
    while (stack_->count() > 0) {
        QWidget* w = stack_->widget(0);
        stack_->removeWidget(w);
        // Hidden at once, while deleteLater leaves the deletion itself to the event loop.
        w->hide();
        w->deleteLater();
    }
    lists_.clear();
    stamps_.clear();
    stale_.clear();
    for (int i = 0; i < tabs_.size(); ++i) {
        tabBar_->addTab(shownTitle(tabs_[i].title));
        auto* list = new LazyRowList(TaskListItem::kCellHeight, stack_);
        list->setObjectName(QStringLiteral("taskListTab_%1").arg(tabs_[i].id));
        stack_->addWidget(list);
        lists_.append(EventList());
        stamps_.append(std::nullopt);
        stale_.insert(i);
    }
    // Without a tab controller the first tab is chosen; with a controller index of 2 over five
    // tabs, the third tab shows in both the bar and the stack.
    const int index = controller_.tabController() ? controller_.tabController()->index() : 0;
    tabBar_->setCurrentIndex(index);
    stack_->setCurrentIndex(index);
    // Tabs remade under a pointer that has not moved (or while the page was
    // covered) would keep the hover of the tab that stood there.
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
    QCoreApplication::sendEvent(tabBar_, &leave);
    // Every tab was just marked stale, so this only queues a query of the shown one; a hidden page
    // waits for showEvent.
    if (isVisible()) scheduleReload();
}

void TaskListPage::retitleTabs() {
    for (int i = 0; i < tabs_.size() && i < tabBar_->count(); ++i) tabBar_->setTabText(i, shownTitle(tabs_[i].title));
    filterButton_->setToolTip(TranslationService::tr("all_list"));
}

void TaskListPage::updateShowDoneButton() {
    // The full title goes to the tooltip and the accessible name, and the round button shows the
    // shortened form from showDoneCaption; the caption turns red only in HIDE_DONE_TASKS mode.
    const QString title = controller_.titleForShowDoneTasks();
    showDoneButton_->setAccessibleName(title);
    showDoneButton_->setToolTip(title);
    showDoneCaption_->setText(TaskListController::showDoneCaption(title));
    const bool hiding = controller_.showDoneTasks() == ShowDoneTasks::HIDE_DONE_TASKS;
    const QColor color = hiding ? QColor::fromRgba(AppColors::colorRed) : ViewPalette::onSurface(this);
    QPalette p = showDoneCaption_->palette();
    p.setColor(QPalette::WindowText, color);
    showDoneCaption_->setPalette(p);
    // The button's own style sheet would paint the caption otherwise.
    showDoneCaption_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name(QColor::HexArgb)));
}

void TaskListPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Shown again with nothing changed since a tab was read: its rows stay.
    const ReadStamp now = readStampNow();
    // A tab never read has an empty stamp, which never equals now, so it is always stale. A tab
    // that was read is stale once the revision, user, day or list settings have moved: the same
    // events read yesterday give a different day, and the tab is queried again.
    for (int i = 0; i < tabs_.size(); ++i)
        if (stamps_.value(i) != now) stale_.insert(i);
    queueReload();
}

TaskListPage::ReadStamp TaskListPage::readStampNow() {
    ReadStamp stamp;
    // Without an open database the revision stays 0.
    if (TarnvelManager::database()) stamp.revision = TarnvelManager::store(TarnvelManager::kTaskStore).revision();
    stamp.user = CurrentUser::objectId();
    stamp.day = DateTimeUtils::todayZero().date();
    stamp.config = StorageController::self().profile()->taskConfig;
    return stamp;
}

void TaskListPage::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Changes while hidden are queried when the page is shown again.
}

void TaskListPage::scheduleReload() {
    for (int i = 0; i < tabs_.size(); ++i) stale_.insert(i);
    queueReload();
}

void TaskListPage::queueReload() {
    // Returns when a flush is already queued, when the page is hidden, or when the shown tab is up
    // to date; a stale tab that is not shown is queried by currentChanged when it is chosen.
    if (reloadQueued_ || !isVisible() || !stale_.contains(tabBar_->currentIndex())) return;
    reloadQueued_ = true;
    // One query for a burst of changes (a row's save reloads the board and
    // calls back the row's callback).
    QMetaObject::invokeMethod(this, &TaskListPage::flushReload, Qt::QueuedConnection);
}

void TaskListPage::flushReload() {
    // The flag is cleared first, so a change that arrives during the reload can queue the next
    // flush.
    reloadQueued_ = false;
    if (isVisible()) reloadShown();
}

void TaskListPage::reloadShown() { reload(tabBar_->currentIndex()); }

void TaskListPage::reload(int tab) {
    // Out-of-range tabs are ignored, for example a currentIndex of -1 when there are no tabs.
    if (tab < 0 || tab >= tabs_.size()) return;
    stale_.remove(tab);
    ++queries_;
    // The stamp is taken before the query, so a change that lands between the two leaves the stamp
    // older than the data, and the next showEvent queries again instead of missing it.
    stamps_[tab] = readStampNow();
    lists_[tab] = controller_.getListByFilter(tabs_[tab].mark);
    // Rows are built on demand by buildRow from lists_[tab], which stays in place until the next
    // reload replaces it; the lambda keeps only the tab number.
    listView(tab)->setRows(int(lists_[tab].size()), [this, tab](int index) { return buildRow(tab, index); });
}

QWidget* TaskListPage::buildRow(int tab, int index) {
    const EventList& list = lists_[tab];
    if (index < 0 || index >= list.size()) return nullptr;
    const Task& task = list[index];
    QPointer<TaskListPage> self(this);
    // The callbacks hold a QPointer, so a row or an action that outlives this page does nothing. A
    // change made by a row marks every tab stale, not just this one.
    auto* item = new TaskListItem(task, [self] {
        if (self) self->scheduleReload();
    });
    // Each action captures its own copy of the Task, so it still names the swiped event after
    // lists_ has been replaced.
    auto* row = new SwipeActionRow(item);
    row->setAction(SwipeActionRow::Side::Start, {QStringLiteral("alarm"), TranslationService::tr("tomato_clock"),
                                                 QString(), QColor::fromRgba(AppColors::colorGreen), [self, task] {
                                                     if (self) self->openTomato(task);
                                                 }});
    row->setAction(SwipeActionRow::Side::End, {QStringLiteral("delete"), QString(), TranslationService::tr("delete"),
                                               QColor::fromRgba(AppColors::colorRed), [self, task] {
                                                   if (!self) return;
                                                   // When showStoreFailure returns true the action
                                                   // stops there; otherwise the task change signal is
                                                   // published.
                                                   if (showStoreFailure(self->controller_.deleteTask(task), self))
                                                       return;
                                                   self->controller_.updateTaskSubject();
                                               }});
    return row;
}

// fixedId is used only when the page sits in no navigator; every caller here passes the list
// pane's id.
void TaskListPage::open(const std::function<QWidget*()>& page, int fixedId) {
    // Panes are built lazily: a page opens on the navigator this page is in.
    if (Navigator* nav = AppGetNavigation::navigatorOf(this))
        AppGetNavigation::to2(page, nav->id());
    else
        AppGetNavigation::to2(page, fixedId);
}

void TaskListPage::openFilterPage() {
    open([] { return new TaskFilterPage; }, TaskListItem::kListNavigatorId);
}

void TaskListPage::openNewTask() {
    const auto build = TaskDetailsOpener::factory();
    // The factory is fetched now, but it is called with three empty optionals only when the
    // navigator builds the page.
    open([build] { return build(std::nullopt, std::nullopt, std::nullopt); }, TaskListItem::kListNavigatorId);
}

void TaskListPage::openTomato(const Task& task) {
    // While the timer is already counting, only a toast is shown: no second timer starts and no
    // page opens.
    if (TomatoBridge::isCounting()) {
        ToastUtils::showToast(TranslationService::tr("tomato_clock_starting"), ToastUtils::kDefaultToastMs, this);
        return;
    }
    TomatoBridge::startTomato(task);
    open([] { return TomatoBridge::tomatoPage(); }, TaskListItem::kListNavigatorId);
}
