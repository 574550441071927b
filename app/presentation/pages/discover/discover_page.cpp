/*
 * Builds the discover screen: a settings-style frame holding three groups of entries, built again
 * on each language or theme change. A tap on an entry pushes the page that buildPage makes for
 * that id over the whole window. An entry whose route gives a placeholder page is wrapped in a
 * frame with a translated title and a back button. items_ is refilled on every build, so item(id)
 * only finds rows from the latest build.
 */
#include "presentation/pages/discover/discover_page.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/calendar/calendar_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/notification_list/notification_list_page.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/pages/task_list/task_list_page.h"
#include "presentation/pages/tomato/tomato_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/main_pages.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/view_updates.h"

namespace {

// The id must be one of the ItemId cases that onTap and buildPage handle, or a tap on the row does
// nothing.
SettingItemModel entry(int id, const char* title) {
    SettingItemModel m;
    m.id = id;
    m.title = QString::fromLatin1(title);
    return m;
}

// A page without a title row of its own (a main page, or one still to
// come), given one with a way back, on the background.
class TitledPageFrame : public QWidget {
public:
    TitledPageFrame(const QString& titleKey, QWidget* page) {
        setObjectName(QStringLiteral("discoverPageFrame"));
        // The title key is translated once, here, so this frame's title does not follow later
        // language changes.
        const PageFrame frame = buildPageFrame(this, TranslationService::tr(titleKey),
                                               PageFrameLook().withMargins(16, 8, 16, 0).withSpacing(-1));
        frame.bar->backButton()->setObjectName(QStringLiteral("discoverFrameBack"));
        // Back pops the navigation with this frame as the page being left, not the wrapped page.
        connect(frame.bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
        frame.column->addWidget(page, 1);
        // Focus given to the frame passes on to the wrapped page.
        setFocusProxy(page);
    }
};

QWidget* framed(const char* titleKey, QWidget* page) {
    // A null page stays null, so a failed build never turns into an empty framed page.
    return page ? new TitledPageFrame(QString::fromLatin1(titleKey), page) : nullptr;
}

// A named route's page; a stand-in gets a title row.
QWidget* fromRoute(const char* route, const char* titleKey) {
    const PageBuilder build = AppPages::find(QString::fromLatin1(route));
    // A missing route is logged and yields null, which buildPage returns as it does for an unknown
    // id.
    if (!build) {
        Log::e(QStringLiteral("Discover page: no route %1").arg(QLatin1String(route)));
        return nullptr;
    }
    QWidget* page = build();
    // Only placeholder pages are framed; any other route page is returned unframed.
    if (qobject_cast<PlaceholderPage*>(page)) return framed(titleKey, page);
    return page;
}

}  // namespace

QList<SettingModel> DiscoverPage::groups() {
    // Every group uses the list layout and an empty second field; each header is a key that
    // rebuild translates.
    return {
        {QStringLiteral("data"), QString(), {entry(kDataStatistics, "data_statistics")}, SettingLayoutType::LIST},
        {QStringLiteral("func_list"),
         QString(),
         {entry(kTomato, "tomato_clock"), entry(kFourQuadrant, "task_four_quadrant"), entry(kTaskList, "task_list"),
          entry(kCalendar, "calendar"), entry(kSchedule, "schedule"), entry(kNote, "note")},
         SettingLayoutType::LIST},
        {QStringLiteral("other_setting"), QString(), {entry(kRemindList, "remind_list")}, SettingLayoutType::LIST},
    };
}

// Each case makes a new widget except kNote, which returns whatever MainPages::noteListPage gives.
QWidget* DiscoverPage::buildPage(int id) {
    switch (id) {
    case kTomato: return new TomatoPage(true);
    case kFourQuadrant: return new FourQuadrantPage(true);
    case kTaskList: return new TaskListPage(true);
    case kCalendar: return new CalendarPage(true);
    case kSchedule: return new SchedulePage(true);
    // Pushed over the discover page, the list shows its own way back.
    case kNote: return MainPages::noteListPage();
    case kDataStatistics: return fromRoute("/data_page", "data_statistics");
    case kRemindList: return new NotificationListPage;
    default: return nullptr;
    }
}

DiscoverPage::DiscoverPage(QWidget* parent) : RoutePage(parent) {
    setObjectName(QStringLiteral("discoverPage"));
    frame_ = new SettingsPageFrame(this);
    PageTitleBar* bar = frame_->titleBar();
    bar->backButton()->setObjectName(QStringLiteral("discoverBack"));
    connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    // Both hooks call rebuild, so the title, headings and rows are made again under the new
    // language or theme; the direct call fills the page once at construction.
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

void DiscoverPage::rebuild() {
    frame_->clear();
    // items_ is emptied together with the frame, so it never holds rows from an earlier build.
    items_.clear();
    frame_->titleBar()->setTitle(TranslationService::tr("discover"));
    for (const SettingModel& group : groups()) {
        frame_->addHeading(TranslationService::tr(group.header), SettingsPageFrame::HeadingColour::OnSurface);
        // The tap handler reads only the tapped model's id, so any row whose id is not handled in
        // onTap is ignored.
        items_ << frame_->addRows(group.items, [this](const SettingItemModel& tapped) { onTap(tapped.id); });
    }
    // The trailing stretch keeps the rows packed at the top.
    frame_->content()->addStretch(1);
}

SettingListItemWidget* DiscoverPage::item(int id) const {
    // A linear search over the rows of the latest build; null when no row has that id.
    for (SettingListItemWidget* w : items_)
        if (w->item().id == id) return w;
    return nullptr;
}

void DiscoverPage::onTap(int id) {
    // Only these eight ids navigate; any other id falls to the default case and is ignored.
    switch (id) {
    case kDataStatistics:
    case kTomato:
    case kFourQuadrant:
    case kTaskList:
    case kCalendar:
    case kSchedule:
    case kNote:
    case kRemindList:
        // Over the whole window, never inside a pane.
        AppGetNavigation::to2([id]() -> QWidget* { return buildPage(id); });
        break;
    default: break;
    }
}
