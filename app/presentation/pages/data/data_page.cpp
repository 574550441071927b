/*
 * Hosts the data tab: a two-tab bar above a stack with the today and total pages, the bar's
 * current index driving the stack's. Tab texts come from retranslate, run at construction and
 * again on each language change. A non-spontaneous show refreshes the shared DataController, and
 * open pushes a built page onto the navigator holding the given widget, or onto the kNavigatorId
 * one.
 */
#include "presentation/pages/data/data_page.h"

#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/data/data_today_page.h"
#include "presentation/pages/data/data_total_page.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/view_updates.h"

DataPage::DataPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dataPage"));
    const PageFrame frame = buildPageFrame(this, QString(),
                                           PageFrameLook::pane().withMargins(0, 8, 0, 0).withSpacing(4));
    QWidget* page = frame.body;
    QVBoxLayout* column = frame.column;
    tabBar_ = new QTabBar(page);
    tabBar_->setObjectName(QStringLiteral("dataTabs"));
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setElideMode(Qt::ElideNone);
    QFont f = tabBar_->font();
    f.setPixelSize(16);
    f.setBold(true);
    tabBar_->setFont(f);
    // Tabs start without text for retranslate to fill by index, so their order must match kToday
    // and kTotal.
    tabBar_->addTab(QString());
    tabBar_->addTab(QString());
    column->addWidget(tabBar_, 0, Qt::AlignHCenter);
    stack_ = new QStackedWidget(page);
    today_ = new DataTodayPage(stack_);
    total_ = new DataTotalPage(stack_);
    // The stack's order must match the tabs', since the connection below maps tab index straight
    // to page index.
    stack_->addWidget(today_);
    stack_->addWidget(total_);
    column->addWidget(stack_, 1);
    connect(tabBar_, &QTabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
    retranslate();
    followLanguage(this, [this] { retranslate(); });
}

void DataPage::retranslate() {
    tabBar_->setTabText(kToday, TranslationService::tr("today_data"));
    tabBar_->setTabText(kTotal, TranslationService::tr("all_data"));
}

void DataPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Back from a page opened over it (a figure's list, where events are
    // ticked and edited), the figures follow what changed there; a refresh
    // with nothing changed reads only the clock's figures.
    if (!event->spontaneous()) DataController::self().refreshData();
}

void DataPage::showTab(Tab tab) { tabBar_->setCurrentIndex(tab); }

DataPage::Tab DataPage::currentTab() const { return Tab(tabBar_->currentIndex()); }

void DataPage::open(QWidget* from, PageBuilder build) {
    const Navigator* nav = AppGetNavigation::navigatorOf(from);
    // Without a navigator found from `from`, the page goes to the navigator with kNavigatorId.
    const std::optional<int> id = nav ? nav->id() : std::optional<int>(kNavigatorId);
    const NavigationFuture opened = AppGetNavigation::to2(std::move(build), id);
    // A failure is only logged; the caller gets nothing back.
    if (opened.failed()) Log::e(QStringLiteral("data tab: the page could not be opened: %1").arg(opened.error()));
}
