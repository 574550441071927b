/*
 * Builds the personal page: the account header above the setting groups of MeController, in a
 * see-through scroll area on the personalised background. rebuild discards and recreates every
 * item widget when the group list, the stored profile, the language or the theme changes; the sync
 * state lives in MePage and is handed to a fresh SyncStatusView on every rebuild. A tap reaches
 * onTap with the item id, which resolves a route through AppPages, builds a page directly, starts
 * manualSync or acts in place. Pages open on the enclosing navigator through open, which frames
 * placeholder pages with a back button.
 */
#include "presentation/pages/me/me_page.h"

#include "core/host/host_services.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "data/service/data_service.h"
#include "domain/user_controller.h"
#include "presentation/pages/about/about_app_page.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/me/me_controller.h"
#include "presentation/pages/me/me_header_widget.h"
#include "presentation/pages/notification_sound/notification_sound_page.h"
#include "presentation/pages/recycle_bin/recycle_bin_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/pacman_indicator.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"
#include "timebase/clock.h"

namespace {

// The tutorial's path on the site that CommonWebPage::siteUrl resolves, and the document name
// passed along with it.
const QString kTutorialPath = QStringLiteral("/mvlist-docs/index.html");
const QString kTutorialDocument = QStringLiteral("tutorial");

// A page still to come, with a way back: the stand-ins have no bar of their own.
class PendingPageFrame : public QWidget {
public:
    // The back button pops the frame, not the wrapped page, from its navigator; the wrapped page
    // fills the space below the button with stretch 1 and receives the frame's focus.
    explicit PendingPageFrame(QWidget* page) {
        setObjectName(QStringLiteral("pendingPageFrame"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 8, 16, 0);
        auto* back = new QToolButton(this);
        back->setObjectName(QStringLiteral("pendingPageBack"));
        back->setText(QStringLiteral("‹"));
        back->setAutoRaise(true);
        back->setToolTip(TranslationService::tr("cancel"));
        QFont f = back->font();
        f.setPixelSize(24);
        back->setFont(f);
        connect(back, &QToolButton::clicked, this, [this] { AppGetNavigation::back2(this); });
        column->addWidget(back, 0, Qt::AlignLeft);
        column->addWidget(page, 1);
        setFocusProxy(page);
    }
};

// The grid of the first group: one line of cells, each (window width / 6)
// wide for every 80 high.
class GridLine : public QWidget {
public:
    explicit GridLine(QWidget* parent) : QWidget(parent) {
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(0, 0, 0, 0);
        row_->setSpacing(0);
    }
    // Equal stretch gives every cell the same width; the count feeds the height computation in
    // resizeEvent.
    void add(QWidget* cell) {
        row_->addWidget(cell, 1);
        ++cells_;
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const QWidget* w = window();
        const double ratio = (w && w->width() > 0 ? w->width() / 6.0 : 170.0) / 80.0;
        const int cellWidth = cells_ > 0 ? e->size().width() / cells_ : e->size().width();
        const int h = std::clamp(int(cellWidth / ratio), 60, 120);
        // A new fixed height causes another resize; the check stops that second pass from setting
        // it again.
        if (height() != h) setFixedHeight(h);
    }

private:
    QHBoxLayout* row_;
    int cells_ = 0;
};

// Bold 16 px heading for a group's translated header key, with 8 px of margin below it.
QLabel* groupHeading(const QString& key, QWidget* parent) {
    auto* label = new QLabel(TranslationService::tr(key), parent);
    label->setObjectName(QStringLiteral("meGroupHeading"));
    QFont f = label->font();
    f.setPixelSize(16);
    f.setBold(true);
    label->setFont(f);
    label->setContentsMargins(4, 0, 4, 8);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ViewPalette::onSurface(parent));
    label->setPalette(p);
    return label;
}

}  // namespace

// The leading stretch pushes the indicator to the right end; mouse transparency lets taps on the
// status reach the sync row.
SyncStatusView::SyncStatusView(MePage::SyncState state, const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("meSyncStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setState(state, text);
}

// Each call drops the previous indicator and builds one for the new state: nothing for Empty, a 30
// px pacman for Busy, a bold 14 px label with `text` for Done. In Done the label is also the
// indicator, so one deleteLater removes either kind; show() is needed for a child added after the
// view is already visible.
void SyncStatusView::setState(MePage::SyncState state, const QString& text) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (indicator_) indicator_->deleteLater();
    indicator_ = nullptr;
    label_ = nullptr;
    switch (state) {
    case MePage::SyncState::Empty: break;
    case MePage::SyncState::Busy: {
        auto* pac = new PacmanIndicator(this, 30);
        pac->setObjectName(QStringLiteral("meSyncBusy"));
        pac->setColor(ViewPalette::onSurface(this));
        indicator_ = pac;
        break;
    }
    case MePage::SyncState::Done: {
        label_ = new QLabel(text, this);
        label_->setObjectName(QStringLiteral("meSyncDone"));
        QFont f = label_->font();
        f.setPixelSize(14);
        f.setBold(true);
        label_->setFont(f);
        label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette p = label_->palette();
        p.setColor(QPalette::WindowText, ViewPalette::onSurface(this));
        label_->setPalette(p);
        indicator_ = label_;
        break;
    }
    }
    if (indicator_) {
        row->addWidget(indicator_, 0, Qt::AlignRight | Qt::AlignVCenter);
        indicator_->show();
    }
}

// Empty unless the current state is Done.
QString SyncStatusView::text() const { return label_ ? label_->text() : QString(); }

MePage::MePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // `page` is created without a parent and handed to seeThroughScrollArea below. The header sits
    // above body_, whose layout content_ is the only part rebuild refills; the trailing 30 px and
    // stretch keep the groups at the top.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    header_ = new MeHeaderWidget(page);
    column->addWidget(header_);
    body_ = new QWidget(page);
    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    column->addWidget(body_);
    column->addSpacing(30);
    column->addStretch(1);
    // The desktop layout draws the background.
    outer->addWidget(new PersonalizedBackgroundContainer(seeThroughScrollArea(page, nullptr), false));

    MeController& me = MeController::self();
    connect(&me, &MeController::listChanged, this, [this] { rebuild(); });
    // The profile connection exists only when a StorageController is registered; without one,
    // profile changes do not rebuild the page.
    if (StorageController* storage = Get::find<StorageController>())
        connect(storage, &StorageController::profileChanged, this, [this] { rebuild(); });
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

void MePage::rebuild() {
    // Everything in content_ is cleared and items_ emptied first, so item() never returns a widget
    // of an earlier build. Groups are separated by 30 px, none before the first, and a heading
    // appears only for a non-empty header key.
    clearLayout(content_);
    items_.clear();
    bool first = true;
    for (const SettingModel& group : MeController::self().list()) {
        if (!first) content_->addSpacing(30);
        first = false;
        if (!group.header.isEmpty()) content_->addWidget(groupHeading(group.header, body_));
        auto tap = [this](const SettingItemModel& tapped) { onTap(tapped.id); };
        // A grid group becomes one GridLine; the index passed to each item widget restarts at 0 in
        // every group, grid or list.
        if (group.layoutType == SettingLayoutType::GRID) {
            auto* grid = new GridLine(body_);
            int index = 0;
            for (const SettingItemModel& it : group.items) {
                auto* cell = new SettingListItemWidget(index++, it, tap, SettingLayoutType::GRID, {}, nullptr, grid);
                items_ << cell;
                grid->add(cell);
            }
            content_->addWidget(grid);
            continue;
        }
        int index = 0;
        for (const SettingItemModel& it : group.items) {
            QWidget* trailing = nullptr;
            if (it.id == MeController::kSync) {
                // The sync row's status is rebuilt from the page's saved state and text, so a busy
                // indicator or the last success text survives a rebuild; syncStatus_ is a QPointer
                // and clears itself when the old view is destroyed.
                syncStatus_ = new SyncStatusView(syncState_, syncText_);
                trailing = syncStatus_;
            }
            auto* row = new SettingListItemWidget(index++, it, tap, SettingLayoutType::LIST, {}, trailing, body_);
            row->setFixedHeight(SettingListItemWidget::kRowHeight);
            items_ << row;
            content_->addWidget(row);
        }
    }
}

// Linear search over the current build; the first widget with the id wins, null when no shown item
// has it.
SettingListItemWidget* MePage::item(int id) const {
    for (SettingListItemWidget* w : items_)
        if (w->item().id == id) return w;
    return nullptr;
}

// State and text are stored before the view is touched, so a later rebuild picks them up; the view
// is updated only if one exists, and the signal is emitted even when nothing changed.
void MePage::setSyncState(SyncState state, const QString& text) {
    syncState_ = state;
    syncText_ = text;
    if (syncStatus_) syncStatus_->setState(state, text);
    emit syncStateChanged(state);
}

// E.g. a translated "share_content" of "Try it" with a valid download URL gives "Try it " followed
// by the URL; an invalid or empty URL leaves the text alone.
QString MePage::shareText() {
    const QString text = TranslationService::tr("share_content");
    const QUrl link = AppConfig::current().downloadUrl;
    if (!link.isValid() || link.isEmpty()) return text;
    return text + QLatin1Char(' ') + link.toString();
}

void MePage::open(std::function<QWidget*()> build) {
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    // Pages go to the navigator this page sits in; outside any navigator the id kNavigatorId is
    // used.
    const std::optional<int> id = nav ? nav->id() : std::optional<int>(kNavigatorId);
    AppGetNavigation::to2(
        [build = std::move(build)]() -> QWidget* {
            QWidget* page = build();
            // Only placeholder pages get the frame with a back button; any other page is pushed as
            // built.
            if (qobject_cast<PlaceholderPage*>(page)) return new PendingPageFrame(page);
            return page;
        },
        id);
}

void MePage::openRoute(const QString& route) {
    // An unknown route is logged as an error and opens nothing.
    const PageBuilder build = AppPages::find(route);
    if (!build) {
        Log::e(QStringLiteral("Personal page: no route %1").arg(route));
        return;
    }
    open(build);
}

void MePage::openWebPage(const char* titleKey, const QString& path, const QString& document) {
    const QUrl url = CommonWebPage::siteUrl(path);
    const QString title = TranslationService::tr(titleKey);
    // Title and URL are resolved when the item is tapped, not when the page is built.
    open([title, url, document]() -> QWidget* {
        auto* web = new CommonWebPage(title, url, document);
        // The web page's back request pops it from its navigator; the connection's context is the
        // page itself, so it ends with the page.
        QObject::connect(web, &CommonWebPage::backRequested, web, [web] { AppGetNavigation::back2(web); });
        return web;
    });
}

// Ids not listed are ignored. Routed items resolve through AppPages, while the recycle bin,
// reminder sound and about pages are built directly.
void MePage::onTap(int id) {
    switch (id) {
    case MeController::kThemeStyle: openRoute(QStringLiteral("/me/theme_settings_page")); break;
    case MeController::kLanguage: openRoute(QStringLiteral("/me/language_page")); break;
    case MeController::kRemindList: openRoute(QStringLiteral("/me/notification_list_page")); break;
    // The recycle bin has no route of its own.
    case MeController::kRecycleBin: open([]() -> QWidget* { return new RecycleBinPage; }); break;
    case MeController::kStatistics: openRoute(QStringLiteral("/data_page")); break;
    case MeController::kMorningEveningReminder: openRoute(QStringLiteral("/me/reminder_page")); break;
    case MeController::kPersonalizedSkin: openRoute(QStringLiteral("/me/personalized_background_page")); break;
    // The reminder-sound picker has no route of its own.
    case MeController::kReminderSound: open([]() -> QWidget* { return new NotificationSoundPage; }); break;
    case MeController::kQuadrantSetting: openRoute(QStringLiteral("/me/four_quadrant_setting_page")); break;
    case MeController::kTaskListSetting: openRoute(QStringLiteral("/me/task_list_setting_page")); break;
    case MeController::kTagsManager: openRoute(QStringLiteral("/me/tags_page")); break;
    case MeController::kSync: manualSync(); break;
    case MeController::kFeedback: openRoute(QStringLiteral("/me/feedback_page")); break;
    case MeController::kTutorial: openWebPage("tutorial", kTutorialPath, kTutorialDocument); break;
    case MeController::kEvaluate: {
        // Offered only where the platform has a store.
        const QString key = QString::fromLatin1(hostabi::keys::kStoreReview);
        // The review is requested only when the host reports the store review service available;
        // otherwise the tap does nothing.
        if (HostServices::invoke(key, QStringLiteral("isAvailable")).value.toBool())
            HostServices::invoke(key, QStringLiteral("requestReview"));
        break;
    }
    case MeController::kMakeFriends: openRoute(QStringLiteral("/me/make_friend_page")); break;
    case MeController::kShare:
        // No share sheet here: the text goes to the clipboard.
        QApplication::clipboard()->setText(shareText());
        ToastUtils::showToast(TranslationService::tr("copied"), ToastUtils::kDefaultToastMs, this);
        break;
    case MeController::kAbout: open([]() -> QWidget* { return new AboutAppPage; }); break;
    default: break;
    }
}

QCoro::Task<void> MePage::manualSync() {
    // Signed out, the tap shows the login bar instead of syncing; while a sync is busy another tap
    // is ignored. The state before the run is saved so a failure can restore it.
    if (!UserController::self().user()) {
        MainTabController::showLoginBar(this);
        co_return;
    }
    if (syncState_ == SyncState::Busy) {
        Log::d(QStringLiteral("Personal page: a synchronisation runs already; the tap is ignored"));
        co_return;
    }
    // The guard tells whether the page was destroyed while the sync was awaited.
    QPointer<MePage> self(this);
    const SyncState before = syncState_;
    const QString beforeText = syncText_;
    setSyncState(SyncState::Busy);
    const bool ok = co_await DataService::forceSyncParseData();
    // Once the page is gone, nothing is touched after the await.
    if (!self) co_return;
    if (ok) {
        // The date is the local date of the app clock when the sync completes, formatted
        // yyyy-MM-dd and joined to the translated "synchronized" with a space.
        const QString day = timebase::Clock::instance().now().toLocalTime().date().toString(
            QStringLiteral("yyyy-MM-dd"));
        setSyncState(SyncState::Done, day + QLatin1Char(' ') + TranslationService::tr("synchronized"));
    } else {
        // The day of an earlier success stays true; this run changed nothing.
        setSyncState(before, beforeText);
        ToastUtils::showToast(TranslationService::tr("unknown_error"), ToastUtils::kDefaultToastMs, this);
    }
}
