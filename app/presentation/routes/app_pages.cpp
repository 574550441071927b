/*
 * Holds the application's table of named routes and finds a builder by name. The table is built
 * once, on the first call to pages(), and each builder makes a new page every time it runs. Main
 * pages come from MainPages in their form without a title bar, while the task list and schedule
 * routes pass true to get their own app bar. The tags and repeat pickers are tied to the task
 * editor found by editorHere.
 */
#include "presentation/routes/app_pages.h"

#include <QApplication>

#include "presentation/pages/about/about_app_page.h"
#include "presentation/pages/discover/discover_page.h"
#include "presentation/pages/feedback/feedback_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_setting_page.h"
#include "presentation/pages/language/language_page.h"
#include "presentation/pages/main_tab/main_tab_page.h"
#include "presentation/pages/note/note_bindings.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/pages/make_friend/make_friend_page.h"
#include "presentation/pages/notification_list/notification_list_page.h"
#include "presentation/pages/personalized_background/personalized_background_page.h"
#include "presentation/pages/personalized_feature/personalized_feature_page.h"
#include "presentation/pages/reminder/reminder_page.h"
#include "presentation/pages/schedule/daily_summary_list_page.h"
#include "presentation/pages/schedule/daily_summary_page.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/pages/statistics/statistics_page.h"
#include "presentation/pages/task_details/repeat_end_page.h"
#include "presentation/pages/task_details/repeat_type_page.h"
#include "presentation/pages/task_details/tags_page.h"
#include "presentation/pages/task_details/task_details_page.h"
#include "presentation/pages/task_list/task_filter_page.h"
#include "presentation/pages/task_list/task_list_page.h"
#include "presentation/pages/task_list/task_list_setting_page.h"
#include "presentation/pages/theme_settings/theme_settings_page.h"
#include "presentation/pages/tomato/bells_page.h"
#include "presentation/pages/tomato/tomato_setting_page.h"
#include "presentation/routes/main_pages.h"

namespace {

// The editor the user is in (the one holding the focus), else the one on
// the navigator pages were last opened on. Its pickers edit its own working
// copy, whatever other editors are open.
TaskDetailsPage* editorHere() {
    // The walk goes from the focused widget up through its parents, so focus inside any child of
    // an editor still finds that editor. With no focus widget the loop is skipped.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* editor = qobject_cast<TaskDetailsPage*>(w)) return editor;
    // This falls back to the navigator pages were last opened on, which is the root when no id is
    // remembered.
    return TaskDetailsPage::topEditorIn(AppGetNavigation::navigator(AppGetNavigation::rememberedId()));
}

}  // namespace

const std::vector<AppPages::Route>& AppPages::pages() {
    // A function-local static that is built once; the reference returned stays valid for the rest
    // of the program. find returns the first match, so a repeated name would hide the later route.
    static const std::vector<Route> table = {
        {QStringLiteral("/bells_page"), []() -> QWidget* { return new BellsPage; }},
        {QStringLiteral("/calendar_page"), [] { return MainPages::calendarPage(); }},
        {QStringLiteral("/data_page"), []() -> QWidget* { return new StatisticsPage; }},
        {QStringLiteral("/discover_page"), []() -> QWidget* { return new DiscoverPage; }},
        {QStringLiteral("/drag_four_quadrant_page"), [] { return MainPages::fourQuadrantPage(); }},
        {QStringLiteral("/main_tab_page"), []() -> QWidget* { return new MainTabPage(); }},
        {QStringLiteral("/me/feedback_page"), []() -> QWidget* { return new FeedbackPage; }},
        {QStringLiteral("/me/language_page"), []() -> QWidget* { return new LanguagePage; }},
        {QStringLiteral("/me/make_friend_page"), []() -> QWidget* { return new MakeFriendPage; }},
        {QStringLiteral("/me/notification_list_page"), []() -> QWidget* { return new NotificationListPage; }},
        {QStringLiteral("/me/personalized_background_page"),
         []() -> QWidget* { return new PersonalizedBackgroundPage; }},
        {QStringLiteral("/me/personalized_feature_page"), []() -> QWidget* { return new PersonalizedFeaturePage; }},
        {QStringLiteral("/me/reminder_page"), []() -> QWidget* { return new ReminderPage; }},
        {QStringLiteral("/me/pomodoro_setting_page"), []() -> QWidget* { return new TomatoSettingPage; }},
        {QStringLiteral("/me/four_quadrant_setting_page"), []() -> QWidget* { return new FourQuadrantSettingPage; }},
        {QStringLiteral("/me/task_list_setting_page"), []() -> QWidget* { return new TaskListSettingPage; }},
        {QStringLiteral("/me/tags_page"),
         []() -> QWidget* {
             // The tags page opens even without an editor, in that case with a null controller.
             TaskDetailsPage* editor = editorHere();
             return new TagsPage(editor ? editor->controller() : nullptr);
         }},
        {QStringLiteral("/me/theme_settings_page"), []() -> QWidget* { return new ThemeSettingsPage; }},
        {QStringLiteral("/me_page"), [] { return MainPages::mePage(); }},
        {QStringLiteral("/task/task_filter_page"), []() -> QWidget* { return new TaskFilterPage; }},
        // The repeat pickers need an open editor; without one nothing opens.
        {QStringLiteral("/task/repeat_end_page"),
         []() -> QWidget* {
             TaskDetailsPage* editor = editorHere();
             // Returning nullptr makes to2 fail with its "made no page" error, so nothing is
             // pushed.
             return editor ? new RepeatEndPage(editor->controller()) : nullptr;
         }},
        {QStringLiteral("/task/repeat_type_page"),
         []() -> QWidget* {
             TaskDetailsPage* editor = editorHere();
             return editor ? new RepeatTypePage(editor->controller()) : nullptr;
         }},
        {QStringLiteral("/task/task_details_page"),
         []() -> QWidget* { return new TaskDetailsPage(std::nullopt, std::nullopt, std::nullopt); }},
        // Pushed as a screen of its own: with its app bar.
        {QStringLiteral("/task/task_list_page"), []() -> QWidget* { return new TaskListPage(true); }},
        {QStringLiteral("/task/tomato_page"), [] { return MainPages::tomatoPage(); }},
        {QStringLiteral("/discover/schedule_page"), []() -> QWidget* { return new SchedulePage(true); }},
        {QStringLiteral("/discover/daily_summary_page"), []() -> QWidget* { return new DailySummaryPage; }},
        {QStringLiteral("/me/about_app_page"), []() -> QWidget* { return new AboutAppPage; }},
        // Its bindings register the notes controller when the route opens.
        {QStringLiteral("/note_page"),
         []() -> QWidget* {
             // This runs on every build of this route, before the page is constructed.
             NoteBindings::dependencies();
             return MainPages::notePage();
         }},
        // The notes list as a page of its own, on the background picture.
        {QStringLiteral("/NoteListPage"), []() -> QWidget* { return new NoteListPage; }},
        {QStringLiteral("/schedule_list_page"), []() -> QWidget* { return new DailySummaryListPage; }},
    };
    return table;
}

PageBuilder AppPages::find(const QString& name) {
    // This is a linear scan using exact, case-sensitive QString comparison, so "/NoteListPage" and
    // "/note_page" are different routes. An unknown name gives an empty builder, which to2 treats
    // as no page and fails.
    for (const Route& route : pages())
        if (route.name == name) return route.build;
    return {};
}
