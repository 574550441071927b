/*
 * Lists the pending notifications in three tabs, each a scrolling column of swipeable rows. reload
 * asks NotificationUtils for the pending requests, split puts them into one list per tab ordered
 * by time, and rebuild(tab) replaces that tab's rows from the cached lists. A delete cancels the
 * request, turns a morning or evening reminder off in the profile, then reloads. A theme change
 * rebuilds rows from the cached lists without asking again; a language change only retitles the
 * page.
 */
#include "presentation/pages/notification_list/notification_list_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/get/get.h"
#include "core/notifications/custom_pending_notification_request.h"
#include "core/notifications/notification_utils.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_style.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/list_item_divider_container.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Fixed texts, the same in every language.
const QString kTabLabels[NotificationListPage::kTabCount] = {QStringLiteral("事项提醒"), QStringLiteral("早晚提醒"),
                                                             QStringLiteral("日程表")};

}  // namespace

NotificationListPage::NotificationListPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationListPage"));
    // The title starts empty; retranslate fills it.
    const PageFrame frame = buildPageFrame(this, QString(), PageFrameLook().withMargins(16, 8, 16, 0));
    QWidget* page = frame.body;
    QVBoxLayout* column = frame.column;
    frame.bar->backButton()->setObjectName(QStringLiteral("notificationListBack"));
    connect(frame.bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    heading_ = frame.bar->titleLabel();

    tabBar_ = new QTabBar(page);
    tabBar_->setObjectName(QStringLiteral("notificationListTabs"));
    // Tabs keep their natural width and scroll with buttons when they overflow; no text is elided.
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setDrawBase(false);
    tabBar_->setElideMode(Qt::ElideNone);
    tabBar_->setFixedHeight(kTabBarHeight);
    for (const QString& label : kTabLabels) tabBar_->addTab(label);
    // Left alignment stops the bar from stretching across the column.
    column->addWidget(tabBar_, 0, Qt::AlignLeft);

    stack_ = new QStackedWidget(page);
    for (int i = 0; i < kTabCount; ++i) {
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 8, 0, 24);
        layout->setSpacing(0);
        // Each tab's layout starts as a single stretch; rebuild clears it and adds the rows, then
        // a new stretch.
        layout->addStretch(1);
        // The scroll area wraps the body; bodies_ and layouts_ keep the inner widgets so rebuild
        // can refill a tab without touching the stack.
        stack_->addWidget(seeThroughScrollArea(body, stack_));
        bodies_[size_t(i)] = body;
        layouts_[size_t(i)] = layout;
    }
    // Tab i shows stack page i, because both were added in the same order.
    connect(tabBar_, &QTabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
    column->addWidget(stack_, 1);

    followLanguage(this, [this] { retranslate(); });
    // Rows read palette colours when built, so a theme change rebuilds all tabs from lists_;
    // queries_ is not counted up.
    followTheme(this, [this] {
        for (int i = 0; i < kTabCount; ++i) rebuild(Tab(i));
    });
    // No rows exist yet; the first reload runs when the page is shown.
    retranslate();
}

NotificationListPage::Tab NotificationListPage::tabOf(qint64 id) {
    // The morning and evening ids go to the reminder tab. An id inside the schedule range, both
    // ends included, goes to the schedule tab. Every other id goes to the event tab.
    if (id == NotificationUtils::kMorningReminderId || id == NotificationUtils::kEveningReminderId) return kReminderTab;
    if (id >= NotificationUtils::kScheduleItemFirstId && id <= NotificationUtils::kScheduleItemLastId)
        return kScheduleTab;
    return kEventTab;
}

std::array<NotificationListPage::Requests, NotificationListPage::kTabCount> NotificationListPage::split(
    const Requests& requests) {
    std::array<Requests, kTabCount> tabs;
    for (const notify::NotificationRequest& r : requests) tabs[size_t(tabOf(r.id))].append(r);
    for (Requests& list : tabs)
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return CustomPendingNotificationRequest::remindTimestamp(a) <
                   CustomPendingNotificationRequest::remindTimestamp(b);
        });
    return tabs;
}

void NotificationListPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Coming back to a restored window is not a new visit.
    if (!e->spontaneous()) reload();
}

void NotificationListPage::reload() {
    ++queries_;
    lists_ = split(NotificationUtils::checkPendingNotificationRequests());
    for (int i = 0; i < kTabCount; ++i) rebuild(Tab(i));
}

void NotificationListPage::deleteRequest(qint64 id) {
    // Removed from the cached list first, then cancelled with the platform.
    lists_[size_t(tabOf(id))].removeIf([id](const notify::NotificationRequest& r) { return r.id == id; });
    NotificationUtils::cancelNotification(id);
    if (id == NotificationUtils::kMorningReminderId || id == NotificationUtils::kEveningReminderId) {
        // Without a StorageController only the cancel happens.
        if (auto* storage = Get::find<StorageController>()) {
            auto profile = storage->profile();
            // The first stored remind is treated as the morning one and the last as the evening
            // one. An empty list leaves the profile unchanged.
            if (!profile->reminds.isEmpty()) {
                (id == NotificationUtils::kMorningReminderId ? profile->reminds.first() : profile->reminds.last())
                    .status = false;
                storage->setProfile(profile);
            }
        }
    }
    // Reloading asks again, so the rows show what is still pending after the cancel.
    reload();
}

void NotificationListPage::rebuild(Tab tab) {
    QVBoxLayout* layout = layouts_[size_t(tab)];
    QWidget* body = bodies_[size_t(tab)];
    clearLayout(layout);
    // rows_ is emptied together with the layout, so rows() never holds rows from an earlier build.
    rows_[size_t(tab)].clear();
    int index = 0;
    for (const notify::NotificationRequest& request : lists_[size_t(tab)]) {
        auto* row = new SwipeActionRow(buildRow(request, body), body);
        row->setObjectName(QStringLiteral("notificationRow%1").arg(request.id));
        row->setFixedHeight(kRowHeight);
        // The id is copied for the delete action, because lists_ may be replaced before the swipe
        // fires.
        const qint64 id = request.id;
        row->setAction(SwipeActionRow::Side::End,
                       {QStringLiteral("delete"), QString(), TranslationService::tr("delete"),
                        QColor::fromRgba(AppColors::colorRed), [this, id] { deleteRequest(id); }});
        rows_[size_t(tab)] << row;
        // The index counts from 0 within each tab and is handed to the divider container.
        layout->addWidget(new ListItemDividerContainer(index++, kRowHeight, row, body));
    }
    layout->addStretch(1);
}

QWidget* NotificationListPage::buildRow(const notify::NotificationRequest& request, QWidget* parent) {
    auto* face = new QWidget(parent);
    face->setAutoFillBackground(true);
    QPalette fp = face->palette();
    // The face is filled with the card colour, so the row is opaque over the swipe action behind
    // it.
    fp.setColor(QPalette::Window, ViewPalette::card(this));
    face->setPalette(fp);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(request.title, face);
    title->setObjectName(QStringLiteral("notificationTitle"));
    // The title is drawn as a small white badge whose background colour AppStyle picks from the
    // title text.
    title->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 4px; padding: 2px 6px;"
                                        " font-size: 10px; }")
                             .arg(AppStyle::getLevelLabelColor(request.title).name()));
    auto* when = new QLabel(CustomPendingNotificationRequest::remindText(request), face);
    when->setObjectName(QStringLiteral("notificationWhen"));
    QPalette wp = when->palette();
    wp.setColor(QPalette::WindowText, ViewPalette::onSurface(this));
    when->setPalette(wp);
    top->addWidget(title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(when, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(top);

    auto* body = new QLabel(request.body, face);
    body->setObjectName(QStringLiteral("notificationBody"));
    body->setWordWrap(true);
    QFont f = body->font();
    f.setPixelSize(16);
    body->setFont(f);
    // Two lines at most.
    body->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette bp = body->palette();
    bp.setColor(QPalette::WindowText, ViewPalette::onSurface(this));
    body->setPalette(bp);
    column->addWidget(body, 1);
    return face;
}

// Only the heading follows the language; the tab labels are fixed.
void NotificationListPage::retranslate() { heading_->setText(TranslationService::tr("remind_list")); }
