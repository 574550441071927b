/*
 * Builds the screens the tour photographs, one named builder per shot. Each builder fills a blank
 * canvas widget with a page, a navigator or the whole desktop shell, after putting the stores, the
 * profile, the clock, the application configuration and the signed-in user into the state the shot
 * should show. pages() lists the builders by name and adds one entry per desktop tab. prepare() is
 * meant to run before each build: it wires the controllers on first use, seeds the board's events
 * and the notes once, and resets what earlier builds changed (the board look, the focus timer, the
 * calendar's events, the user, the clock and the theme). Fixed clocks, temporary folders and
 * once-only flags are function statics that last for the whole run.
 */
#include "tour_pages.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/constants/app_constants.h"
#include "core/get/get.h"
#include "presentation/routes/app_get_navigation.h"
#include "core/notifications/notification_utils.h"
#include "data/manager/task_list_manager.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_setting_page.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/data/data_page.h"
#include "presentation/pages/data/data_today_page.h"
#include "presentation/pages/data/data_item_widget.h"
#include "presentation/pages/data/task_list_by_data_page.h"
#include "presentation/pages/statistics/statistics_page.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/flush_bar_utils.h"
#include "presentation/widgets/my_quill/my_quill_editor.h"
#include "presentation/widgets/toast_utils.h"
#include "core/theme/theme_controller.h"
#include "data/providers/storage_controller.h"
#include "domain/user_controller.h"
#include "presentation/pages/login/login_controller.h"
#include "presentation/pages/login/login_page.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/main_tab/main_tab_page_slot.h"
#include "presentation/pages/main_tab/main_tab_page_web.h"
#include "data/manager/daily_summary_manager.h"
#include "presentation/pages/schedule/daily_summary_list_page.h"
#include "presentation/pages/schedule/daily_summary_page.h"
#include "presentation/pages/schedule/schedule_controller.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/pages/me/me_controller.h"
#include "presentation/pages/about/about_app_page.h"
#include "presentation/pages/note/note_controller.h"
#include "presentation/pages/note/note_editor_page.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/pages/note/note_page.h"
#include "presentation/pages/note/note_setting_page.h"
#include "presentation/pages/discover/discover_page.h"
#include "presentation/pages/feedback/feedback_page.h"
#include "presentation/pages/follow_douyin/follow_douyin_page.h"
#include "presentation/pages/language/language_page.h"
#include "presentation/pages/make_friend/make_friend_page.h"
#include "presentation/pages/personalized_background/personalized_background_page.h"
#include "presentation/pages/personalized_feature/personalized_feature_page.h"
#include "presentation/pages/theme_settings/theme_settings_page.h"
#include "presentation/pages/calendar/calendar_page.h"
#include "presentation/pages/notification_list/notification_list_page.h"
#include "data/manager/note_manager.h"
#include "presentation/pages/reminder/reminder_page.h"
#include "core/theme/app_style.h"
#include "core/config/app_config.h"
#include "data/models/user.h"
#include "presentation/pages/task_details/repeat_end_page.h"
#include "presentation/pages/task_details/repeat_type_page.h"
#include "presentation/pages/task_details/tags_page.h"
#include "presentation/pages/task_details/task_controller.h"
#include "presentation/pages/task_details/task_details_page.h"
#include "presentation/pages/task_details/task_reminder_page.h"
#include "presentation/pages/task_list/task_filter_page.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/pages/task_list/task_list_page.h"
#include "presentation/pages/task_list/task_list_setting_page.h"
#include "presentation/pages/recycle_bin/recycle_bin_page.h"
#include "presentation/pages/task_search/task_search_controller.h"
#include "presentation/pages/task_search/task_search_page.h"
#include <QLineEdit>
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/swipe_action_row.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "presentation/pages/tomato/tomato_controller.h"
#include "presentation/pages/tomato/tomato_list_page.h"
#include "presentation/pages/tomato/tomato_page.h"
#include "presentation/pages/tomato/tomato_setting_page.h"
#include "presentation/pages/tomato/bells_page.h"
#include "presentation/pages/notification_sound/notification_sound_page.h"
#include "core/utils/app_audio.h"
#include "timebase/clock.h"
#include "presentation/routes/navigator.h"
#include "presentation/shell/main_window_shell.h"
#include "presentation/app/splash_screen.h"
#include "presentation/app/wiring.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/setting_model.h"
#include "support/fake_notifiers.h"
#include "data/manager/schedule_manager.h"
#include "timebase/clock.h"

namespace tour {
namespace {

using Container = PersonalizedBackgroundContainer;

// A page on the background with a heading, as every page will be.
QWidget* pageWith(QWidget* canvas, const QString& heading) {
    // The body holds the heading and a closing stretch; callers insert their own content between
    // the two, at index 1 onwards, by casting body->layout() back to the QVBoxLayout made here.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(40, 32, 40, 32);
    // The heading is a translation key, so its text follows the language chosen for the run.
    auto* title = new QLabel(TranslationService::tr(heading), body);
    QFont f = title->font();
    f.setPixelSize(22);
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);
    // The stretch is the body column's last item and keeps the content at the top; buildNoteEditor
    // sets its factor to 0 so its editor can take the height instead.
    column->addStretch(1);
    // The canvas gets a layout without margins holding the background container, which wraps the
    // body; the body is returned rather than the container, because that is where content goes.
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Container(body));
    return body;
}

// The background shot is the heading alone, so the picture and mask behind it fill the screen.
void buildBackground(QWidget* canvas) { pageWith(canvas, "personalized_skin"); }

void buildSettingList(QWidget* canvas) {
    QWidget* body = pageWith(canvas, "setting");
    // The cast holds because pageWith gave the body a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(body->layout());
    // A group in the list layout; its rows cover the normal, switch and selectable item types, one
    // of them with a text in its last field.
    SettingModel group{"basic_features", "", {}, SettingLayoutType::LIST};
    group.items = {
        {10010, SettingItemType::NORMAL, "language", "language_zh_hans", false, false, std::nullopt},
        {11014, SettingItemType::NORMAL, "theme_style", "", false, false, QString("NEW")},
        {10003, SettingItemType::SWITCH, "morning_evening_reminder", "", true, false, std::nullopt},
        {20201, SettingItemType::SELECTABLE, "start_time_asc", "start_time_asc_desc", true, false, std::nullopt},
        {12040, SettingItemType::NORMAL, "tutorial", "", false, false, std::nullopt},
    };
    // Rows stack without gaps; each draws its own lines.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    int index = 0;
    for (const SettingItemModel& item : group.items)
        rows->addWidget(new SettingListItemWidget(index++, item, {}, group.layoutType));
    // After the heading at index 0 the column gets a 16 px gap at 1, the list at 2, a 24 px gap at
    // 3 and the grid at 4; `at` counts the positions, so everything lands before the closing
    // stretch.
    column->insertSpacing(1, 16);
    int at = 2;
    column->insertLayout(at++, rows);
    column->insertSpacing(at++, 24);
    auto* grid = new QHBoxLayout;
    grid->setSpacing(0);
    int cell = 0;
    // Six grid cells that share one title key and differ only in their id.
    for (int id : {20001, 20002, 20003, 20004, 20005, 20006})
        grid->addWidget(
            new SettingListItemWidget(cell++, {id, SettingItemType::NORMAL, "features", "", false, false, std::nullopt},
                                      {}, SettingLayoutType::GRID));
    column->insertLayout(at++, grid);
}

void buildDialog(QWidget* canvas) {
    pageWith(canvas, "note");
    AppDialog::Options o;
    // The content label wraps its words, so the confirmation text breaks inside the dialog; the
    // dialog is shown over the canvas, on a note page.
    o.content = new QLabel(TranslationService::tr("confirm_delete_note_content"));
    static_cast<QLabel*>(o.content)->setWordWrap(true);
    AppWidgets::showAppDialog(TranslationService::tr("cancel"), TranslationService::tr("confirm"),
                              TranslationService::tr("confirm_delete_note_title"), std::move(o), canvas);
}

void buildLoginBar(QWidget* canvas) {
    pageWith(canvas, "task_four_quadrant");
    // The empty callback gives the bar's action nothing to do in the shot.
    FlushBarUtils::showLoginBar(canvas, [] {});
}

void buildLoading(QWidget* canvas) {
    pageWith(canvas, "backuping");
    // The loading indicator is shown over the canvas.
    ToastUtils::showLoading(canvas);
}

// A database of its own with events in every quadrant, some done, some with
// icons, so the board is not empty.
void prepareBoardData() {
    // The folder is static so the database inside it lasts for the whole run; `done` makes the
    // seeding happen once, and every later call, one from each prepare(), returns at once.
    static QTemporaryDir data;
    static bool done = false;
    if (done) return;
    done = true;
    // The data folder is set before TarnvelManager::init and the wiring, so whatever they keep
    // under the data location goes into the temporary folder rather than the user's own.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    TarnvelManager::init();
    Wiring::managers();
    // Notifications get a test notifier and keep their pending list in a file in the same
    // temporary folder.
    NotificationUtils::start(data.filePath("pending.json"), std::make_shared<testsupport::SilentNotifier>());
    TaskListManager& tasks = TaskListManager::instance();
    // The board must start from only these events; if the clear fails the tour stops rather than
    // photograph leftovers.
    if (!tasks.deleteLocalAll()) qFatal("the tour cannot clear the events it starts from");
    // One row per event; an empty tag or note means the event has none.
    struct Fixture {
        const char* name;
        TaskLevel level;
        int sortIndex;
        bool done;
        bool pinned;
        const char* tag;
        const char* note;
        bool allDay;
    };
    // Ten events: three in each of the first two quadrants and two in each of the others, numbered
    // from 0 within each quadrant by sortIndex; two are done, one pinned, one all-day.
    const Fixture fixtures[] = {
        {"Quarterly report due Friday", TaskLevel::IMP_UGT, 0, false, true, "Work", "", false},
        {"Call the plumber", TaskLevel::IMP_UGT, 1, false, false, "", "", true},
        {"Renew passport", TaskLevel::IMP_UGT, 2, true, false, "", "", false},
        {"Plan the spring trip", TaskLevel::IMP_NO_UGT, 0, false, false, "Live", "Trains or flights?", false},
        {"Read one chapter", TaskLevel::IMP_NO_UGT, 1, false, false, "Study", "", false},
        {"Morning run", TaskLevel::IMP_NO_UGT, 2, false, false, "", "", false},
        {"Reply to the committee e-mail", TaskLevel::UGT_NO_IMP, 0, false, false, "", "", false},
        {"Book a table for Saturday", TaskLevel::UGT_NO_IMP, 1, true, false, "", "", false},
        {"Sort old photos", TaskLevel::NO_IMP_NO_UGT, 0, false, false, "", "", false},
        {"Tidy the desktop folder", TaskLevel::NO_IMP_NO_UGT, 1, false, false, "", "", false},
    };
    for (const Fixture& f : fixtures) {
        TaskInit opts;
        opts.name = QString::fromUtf8(f.name);
        opts.sortIndex = f.sortIndex;
        opts.pinned = f.pinned;
        opts.isAllDay = f.allDay;
        // f.tag[0] is zero only for the empty string, so a tag or note is set only when the
        // fixture gives one.
        if (f.tag[0]) opts.tags = QStringList{QString::fromUtf8(f.tag)};
        if (f.note[0]) opts.note = QString::fromUtf8(f.note);
        Task task = Task::init(f.level, opts);
        // Completion is set on the built task, before it is stored.
        if (f.done) task.setCompleted(true);
        // The fixture has no rule field, so the one repeating event is picked by the start of its
        // name and repeats daily.
        if (QByteArray(f.name).startsWith("Morning")) task.setRepeatRule(QStringLiteral("FREQ=DAILY"));
        // A failed store only warns; that event is then missing from the board.
        if (!tasks.createTask(task, true)) qWarning("tour: an event of the board was not stored");
    }
}

void buildBoard(QWidget* canvas, QuadrantTitleStyle title, QuadrantFunctionStyle function,
                QuadrantDirection direction) {
    // Found without a check: prepare registers the storage controller, so it must have run first.
    StorageController& storage = *Get::find<StorageController>();
    // The profile is read, changed and written back whole with setProfile before the page is
    // built, so the board reads the new look when it builds.
    auto profile = storage.profile();
    profile->quadrantConfig.titleStyle = title;
    profile->quadrantConfig.functionStyle = function;
    profile->quadrantConfig.quadrantDirection = direction;
    storage.setProfile(profile);
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The board page goes on the board's own navigator, as the application shows it.
    auto* page = new FourQuadrantPage(true);
    layout->addWidget(new Navigator(FourQuadrantPage::kNavigatorId, page));
}

// The floating bar slid down: only its handle shows. Slid up again when
// the shot is done, for the pages after it.
void buildBoardBarHidden(QWidget* canvas) {
    buildBoard(canvas, QuadrantTitleStyle::SIMPLE, QuadrantFunctionStyle::FLOAT, QuadrantDirection::leftTop);
    // The move controller belongs to the board controller, which outlives this canvas. A tap
    // toggles the bar: it is taken only while functionViewBottom() is not negative, which slides
    // the bar down.
    MoveController* move = FourQuadrantController::self().moveController();
    if (move->functionViewBottom() >= 0) move->moveVertical4FunctionViewTap();
    // When the canvas is destroyed the handler taps again only if the bottom is negative, so the
    // next shot that shows the board finds the bar up.
    QObject::connect(canvas, &QObject::destroyed, [] {
        MoveController* m = FourQuadrantController::self().moveController();
        if (m->functionViewBottom() < 0) m->moveVertical4FunctionViewTap();
    });
}

void buildBoardSettings(QWidget* canvas) {
    StorageController& storage = *Get::find<StorageController>();
    auto profile = storage.profile();
    // Only the function style is changed; the rest of the board look is the default prepare put
    // back.
    profile->quadrantConfig.functionStyle = QuadrantFunctionStyle::SIMPLE;
    storage.setProfile(profile);
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FourQuadrantSettingPage);
}

// The window as the application shows it: the caption over the desktop
// layout on the root navigator, with the main page `index` selected.
MainTabPageWeb* buildDesktop(QWidget* canvas, int index) {
    // Registered objects stay for the whole run, so the main tab is wired only by the first
    // desktop shot.
    if (!Get::isRegistered<MainTabController>()) Wiring::mainTab();
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The shell draws the caption; its body is the root navigator, which has no id, with the tab
    // page as its root.
    auto* shell = new MainWindowShell(canvas);
    layout->addWidget(shell);
    auto* web = new MainTabPageWeb;
    shell->setBody(new Navigator(std::nullopt, web));
    // The entry is selected once the page is in the shell; the page is returned so callers can
    // reach a tab's slot and navigator.
    web->selectEntry(index);
    return web;
}

enum class LoginShot { LogIn, SignUpMessages, ForgotPassword };

// The login page as the personal page opens it, on the personal navigator
// of the desktop layout.
void buildLogin(QWidget* canvas, LoginShot shot) {
    // The login page needs the user controller; it is wired only once in the run.
    if (!Get::isRegistered<UserController>()) Wiring::user();
    MainTabPageWeb* web = buildDesktop(canvas, MainTabController::kMe);
    // The personal slot is built before LoginPage::open, and the code then expects the login page
    // at the top of that slot's navigator.
    web->slotAt(MainTabController::kMe)->ensureBuilt();
    LoginPage::open();
    // qobject_cast yields null when the top page is not a login page; the shot is then the
    // personal page alone.
    auto* page = qobject_cast<LoginPage*>(web->slotAt(MainTabController::kMe)->navigator()->top());
    if (!page) return;
    // The fields are filled through the page's controller, as typing would fill them.
    LoginController* c = page->controller();
    switch (shot) {
    case LoginShot::LogIn:
        c->setEmail("ann@example.com");
        c->setPassword("abc123");
        break;
    case LoginShot::SignUpMessages:
        // Invalid on purpose: the messages show and nothing is sent.
        c->setSignup(true);
        c->setEmail("ann@example");
        c->setPassword("abc123");
        c->setConfirmPassword("abc124");
        c->setShowPassword(true);
        // loginOrSignup runs the checks on these values, which is what puts the messages under the
        // fields.
        c->loginOrSignup();
        break;
    case LoginShot::ForgotPassword:
        c->setEmail("ann@example.com");
        // The e-mail is filled before the dialog opens.
        page->openForgotPasswordDialog();
        break;
    }
}

// The personal page as the desktop layout shows it, signed out or signed in
// by e-mail.
void buildMe(QWidget* canvas, bool signedIn) {
    // The personal page needs the user and personal-page controllers; each is wired only once in
    // the run.
    if (!Get::isRegistered<UserController>()) Wiring::user();
    if (!Get::isRegistered<MeController>()) Wiring::me();
    if (signedIn) {
        // A user made from JSON with an object id, a username and an e-mail, with the e-mail login
        // type; prepare signs this user out again before the next shot.
        UserController::self().setUser(
            User::fromJson({{"objectId", "tourUser1"}, {"username", "ann@example.com"}, {"email", "ann@example.com"}}));
        UserController::self().setLoginType(LoginType::email);
    }
    // The desktop is built after signing in, so the personal page reads the signed-in user as it
    // builds.
    buildDesktop(canvas, MainTabController::kMe);
}

// The about page on the personal navigator, with a download link
// configured so its code shows; optionally with the deletion dialog open.
void buildAbout(QWidget* canvas, bool dialog) {
    if (!Get::isRegistered<UserController>()) Wiring::user();
    // The current configuration is copied, given a download address and made current before the
    // page is built, so the page reads the address.
    AppConfig config = AppConfig::current();
    config.downloadUrl = QUrl(QStringLiteral("https://morvik.example.org/download"));
    AppConfig::setCurrent(config);
    MainTabPageWeb* web = buildDesktop(canvas, MainTabController::kMe);
    // The personal slot is built so the about page can be pushed on its navigator.
    web->slotAt(MainTabController::kMe)->ensureBuilt();
    auto* about = new AboutAppPage;
    web->slotAt(MainTabController::kMe)->navigator()->push(about);
    if (dialog) {
        // The confirmation text is set before the deletion dialog opens.
        about->setConfirmText(QStringLiteral("注销"));
        about->showDeletionDialog();
    }
}

// A page of the personal pane, opened over the personal page.
template <class P>
P* buildInMePane(QWidget* canvas) {
    if (!Get::isRegistered<UserController>()) Wiring::user();
    if (!Get::isRegistered<MeController>()) Wiring::me();
    MainTabPageWeb* web = buildDesktop(canvas, MainTabController::kMe);
    web->slotAt(MainTabController::kMe)->ensureBuilt();
    // The page is built with its default constructor, pushed over the personal page and returned,
    // so a caller can act on it.
    auto* page = new P;
    web->slotAt(MainTabController::kMe)->navigator()->push(page);
    return page;
}

// The pending list with an event reminder of each quadrant, the two daily
// reminders and a schedule item; optionally the first row swiped open.
void buildNotificationList(QWidget* canvas, bool swiped) {
    // The pending list is emptied first, so only the entries added below and the daily reminders
    // that saveReminder adds are listed.
    NotificationUtils::cancelAll();
    ReminderPage::saveReminder();
    // The base is 08:30 tomorrow, so every entry is still in the future.
    const QDateTime base(QDate::currentDate().addDays(1), QTime(8, 30));
    const char* const bodies[] = {"Quarterly report due Friday", "Plan the spring trip",
                                  "Reply to the committee e-mail", "Water the plants"};
    // Levels 0 to 3: each id is the base's seconds plus the level, so the four differ; each title
    // is that level's name from AppStyle; the times are 90 minutes apart, 08:30, 10:00, 11:30 and
    // 13:00.
    for (int level = 0; level < 4; ++level)
        NotificationUtils::schedule(base.toSecsSinceEpoch() + level, AppStyle::getName(level),
                                    QString::fromUtf8(bodies[level]), base.addSecs(level * 5400));
    // A schedule entry with its own kind of id, four hours after the base, at 12:30, repeating
    // daily.
    NotificationUtils::schedule(NotificationUtils::scheduleItemId(0, 1), QStringLiteral("日程表"),
                                QStringLiteral("Lunch break"), base.addSecs(4 * 3600), NotificationRepeat::daily);
    auto* page = buildInMePane<NotificationListPage>(canvas);
    if (!swiped) return;
    // The canvas is shown and the events processed so the rows exist and have their width before
    // one is swiped.
    canvas->show();
    QCoreApplication::processEvents();
    // Only a non-empty event tab has a first row to open; it opens on its End side.
    if (!page->rows(NotificationListPage::kEventTab).isEmpty())
        page->rows(NotificationListPage::kEventTab).first()->open(SwipeActionRow::Side::End);
}

// The event editor (or one of its pickers over it) in a pane of its own on
// the background, as the board opens it.
TaskDetailsPage* buildEditorPane(QWidget* canvas, std::optional<Task> task) {
    // Every section shown.
    StorageController& storage = *Get::find<StorageController>();
    auto profile = storage.profile();
    // Every hide flag is cleared, so the editor shows all its sections whatever an earlier shot
    // left.
    profile->taskConfig.hideTime = profile->taskConfig.hideRepeat = profile->taskConfig.hideRemind = false;
    profile->taskConfig.hideTags = profile->taskConfig.hideMark = profile->taskConfig.hidePinned = false;
    profile->taskConfig.hideFourQuadrant = false;
    storage.setProfile(profile);
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The navigator's root is an empty widget, so the editor is pushed over it as a page with a
    // back step; the container puts the background behind.
    auto* nav = new Navigator(std::nullopt, new QWidget);
    layout->addWidget(new Container(nav));
    // Besides the task, none for a new event, the editor gets a level and a fixed start time, so
    // the new-event shot shows the same time on every run.
    auto* editor = new TaskDetailsPage(std::move(task), TaskLevel::IMP_UGT, QDateTime(QDate(2026, 3, 3), QTime(9, 30)));
    nav->push(editor);
    return editor;
}

// An event in the quadrant urgent but not important: translated name and note, a fixed start time,
// a weekly repeat on Tuesdays up to its UNTIL time, a 15-minute reminder, pinned, and one tag.
Task sampleEvent() {
    TaskInit opts;
    opts.name = TranslationService::tr("sample_005");
    opts.note = TranslationService::tr("sample_007");
    opts.startTime = QDateTime(QDate(2026, 3, 3), QTime(9, 30));
    opts.repeatRule = QStringLiteral("FREQ=WEEKLY;BYDAY=TU;INTERVAL=1;UNTIL=20260630T215959Z");
    opts.reminder = TaskReminder::BEFORE_MIN15;
    opts.pinned = true;
    // mid(1, 1) takes the second default tag alone, or nothing if there are fewer than two.
    opts.tags = AppConstants::defaultTags().mid(1, 1);
    return Task::init(TaskLevel::UGT_NO_IMP, opts);
}

void buildNewEvent(QWidget* canvas) { buildEditorPane(canvas, std::nullopt); }
// The done event is the sample with its repeat rule cleared and then marked completed.
void buildDoneEvent(QWidget* canvas) {
    Task task = sampleEvent();
    task.setRepeatRule(QString());
    task.setCompleted(true);
    buildEditorPane(canvas, task);
}

// The launch screen as the window shows it before the root is ready.
void buildSplash(QWidget* canvas) {
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* shell = new MainWindowShell(canvas);
    layout->addWidget(shell);
    // The splash screen sits in the shell's body where the root navigator would go.
    shell->setBody(new SplashScreen);
}

// Our own texts as the consent dialog's links and the board's tutorial
// show them when no web site is configured.
void buildDocument(QWidget* canvas, const char* titleKey, const char* document) {
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty URL with a document name gives the page the built-in text of that name; the title
    // key is translated.
    layout->addWidget(new CommonWebPage(TranslationService::tr(titleKey), QUrl(), QString::fromLatin1(document)));
}
// The existing-event shot opens the sample event in the editor.
void buildExistingEvent(QWidget* canvas) { buildEditorPane(canvas, sampleEvent()); }

// The schedule as a screen of its own on a Wednesday at 12:10, so the entry
// in progress is always the same: signed out the built-in default, signed in
// a day of the user's own.
void buildSchedule(QWidget* canvas, bool signedIn) {
    // The clock is made once but set on every call, because prepare puts the system clock back
    // before each shot.
    static const auto clock = std::make_shared<timebase::ManualClock>(QDateTime(QDate(2026, 6, 3), QTime(12, 10)));
    timebase::Clock::setInstance(clock);
    // The user controller is wired on first use; the page reads whether someone is signed in.
    if (!Get::isRegistered<UserController>()) Wiring::user();
    if (signedIn) {
        // The schedule store is emptied first, so a repeated signed-in shot does not hold two
        // days.
        TarnvelManager::store(TarnvelManager::kScheduleStore).clear();
        QList<ScheduleItem> day;
        const std::pair<QTime, const char*> entries[] = {{QTime(6, 30), "Wake up and stretch"},
                                                         {QTime(7, 15), "Breakfast"},
                                                         {QTime(8, 30), "Deep work"},
                                                         {QTime(12, 0), "Lunch with Mia"},
                                                         {QTime(14, 0), "Team review"},
                                                         {QTime(18, 30), "Run by the river"},
                                                         {QTime(21, 30), "Read"}};
        for (const auto& [time, content] : entries)
            day.append({QDateTime(clock->now().date(), time), QString::fromUtf8(content), 3.0});
        ScheduleManager::instance().createSchedule(
            Schedule::init(day, {.notice = true, .weekly = ScheduleWeekly::WED}));
        User user;
        // The user carries only an object id; prepare signs it out again if the controller then
        // counts it as signed in.
        user.setObjectId(QStringLiteral("tour_user"));
        UserController::self().setUser(user);
    }
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The schedule page goes on its own navigator, with true as the constructor's argument.
    layout->addWidget(new Navigator(SchedulePage::kNavigatorId, new SchedulePage(true)));
}

// The events the calendar shots add, removed again before the next shot.
QStringList& calendarEventIds() {
    // The list lasts for the whole run, so events added by one calendar shot can be removed by the
    // next shot or by prepare.
    static QStringList ids;
    return ids;
}

void removeCalendarEvents() {
    for (const QString& id : calendarEventIds()) {
        Task gone;
        // Deletion needs only the object id, so a task carrying nothing but the id is enough.
        gone.setObjectId(id);
        if (!TaskListManager::instance().deleteTask2(gone)) qWarning("tour: a calendar event was not removed");
    }
    // The list is emptied even where a deletion failed; that event then stays in the store.
    calendarEventIds().clear();
}

// The calendar as a screen of its own on Wednesday 10 June 2026 at 10:00, in
// the month or the week view, over a month of events: repetitions, ticked
// days, overlapping meetings, an all-day trip and a crowded day.
void buildCalendar(QWidget* canvas, bool week) {
    static const auto clock = std::make_shared<timebase::ManualClock>(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    // The clock is set on every call since prepare resets it; the previous calendar shot's events
    // are removed first, so the month and week shots show the same set and not twice as many.
    timebase::Clock::setInstance(clock);
    removeCalendarEvents();
    struct Fixture {
        const char* name;
        TaskLevel level;
        QDateTime start;
        int minutes;
        const char* rule;
        bool allDay;
        QStringList done;
    };
    // The fixtures start on the first of the month; d.addDays(9) is the clock's own day, so the
    // three meetings at 14:00 for 120 minutes, 14:30 for 60 and 16:30 for 30 fall today, the first
    // two overlapping.
    const QDate d(2026, 6, 1);
    // clang-format off
    const Fixture fixtures[] = {
        {"Team standup", TaskLevel::IMP_UGT, QDateTime(d, QTime(9, 30)), 15,
         "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;INTERVAL=1", false, {"2026-06-08", "2026-06-09"}},
        {"Quarterly report", TaskLevel::IMP_UGT, QDateTime(d.addDays(9), QTime(14, 0)), 120, "", false, {}},
        {"Design review", TaskLevel::IMP_NO_UGT, QDateTime(d.addDays(9), QTime(14, 30)), 60, "", false, {}},
        {"Call the bank", TaskLevel::UGT_NO_IMP, QDateTime(d.addDays(9), QTime(16, 30)), 30, "", false, {}},
        {"Dentist", TaskLevel::UGT_NO_IMP, QDateTime(d.addDays(10), QTime(11, 0)), 60, "", false, {}},
        {"Trip to the coast", TaskLevel::IMP_NO_UGT, QDateTime(d.addDays(11), QTime(0, 0)), 2 * 1440, "", true, {}},
        {"Gym", TaskLevel::NO_IMP_NO_UGT, QDateTime(d.addDays(1), QTime(18, 0)), 60,
         "FREQ=WEEKLY;BYDAY=TU,TH;INTERVAL=1", false, {"2026-06-02", "2026-06-04"}},
        {"Pay the rent", TaskLevel::UGT_NO_IMP, QDateTime(d, QTime(8, 0)), 30,
         "FREQ=MONTHLY;BYMONTHDAY=1;INTERVAL=1", false, {"2026-06-01"}},
        {"Read one chapter", TaskLevel::IMP_NO_UGT, QDateTime(d.addDays(14), QTime(21, 30)), 30,
         "FREQ=DAILY;INTERVAL=1", false, {}},
        {"Birthday dinner", TaskLevel::IMP_UGT, QDateTime(d.addDays(19), QTime(19, 0)), 150, "", false, {}},
    };
    // clang-format on
    for (const Fixture& f : fixtures) {
        TaskInit opts;
        opts.name = QString::fromUtf8(f.name);
        opts.startTime = f.start;
        // The end is the start plus minutes × 60 s: 15 minutes for the standup, and 2 × 1440
        // minutes for the all-day trip, which spans two whole days.
        opts.endTime = f.start.addSecs(qint64(f.minutes) * 60);
        opts.isAllDay = f.allDay;
        // An empty rule means a single event, and no repeat rule is set.
        if (f.rule[0]) opts.repeatRule = QString::fromLatin1(f.rule);
        // The done dates mark single days of a repeating event as ticked.
        if (!f.done.isEmpty()) opts.completedDates = f.done;
        // Only events that were stored have their ids kept for removal.
        if (auto stored = TaskListManager::instance().createTask(Task::init(f.level, opts), true))
            calendarEventIds() << stored->objectId();
    }
    // The default view is stored before the page is built, so the page opens in it; prepare sets
    // it back to month.
    Get::find<StorageController>()->setCalendarDefaultView(week ? CalendarPage::kStoredWeek
                                                                : CalendarPage::kStoredMonth);
    // The calendar page goes on its own navigator, with true as the constructor's argument.
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Navigator(CalendarPage::kNavigatorId, new CalendarPage(true)));
}

// Summaries written on the days before a Wednesday at 21:30 (one of them
// holding a time stamp), and today's, half written.
void storeSummaries() {
    // A clock at 21:30, so today's summary and the ones on the days before are all in the past.
    static const auto clock = std::make_shared<timebase::ManualClock>(QDateTime(QDate(2026, 6, 3), QTime(21, 30)));
    timebase::Clock::setInstance(clock);
    // The user controller is wired on first use; the summary pages may read the user.
    if (!Get::isRegistered<UserController>()) Wiring::user();
    // The store is emptied first, so the pages list exactly the five summaries added here,
    // whatever an earlier shot stored.
    docdb::Store store = TarnvelManager::store(TarnvelManager::kDailySummaryStore);
    store.clear();
    const QDateTime now = clock->now();
    // Each summary is created at `at` and updated 30 minutes later; its body is the delta text as
    // given, and its weekday comes from the date's dayOfWeek.
    const auto add = [&store](const QDateTime& at, const char* json) {
        DailySummaryInit opts;
        opts.createdTime = at;
        opts.updatedTime = at.addSecs(30 * 60);
        opts.summary = QString::fromUtf8(json);
        // The summary is converted into the store's record form before it is added straight to the
        // store.
        store.add(DailySummaryManager::convertParseObjectToTarnvel(
            DailySummary::init({}, fromIndex<ScheduleWeekly>(at.date().dayOfWeek()).value(), opts)));
    };
    // Today's summary at 21:30; the others go 1, 4 and 6 days back at the same time, and 2 days
    // back three hours earlier, at 18:30.
    add(now,
        "[{\"insert\":\"Deep work in the morning, the report is out.\"},"
        "{\"insert\":\"\\n\",\"attributes\":{\"list\":\"bullet\"}},"
        "{\"insert\":\"Ran 5 km by the river\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"bullet\"}},"
        "{\"insert\":{\"timeStamp\":\"2026-06-03 21:10:00 Wednesday\"}},"
        "{\"insert\":\" Tomorrow: \"},{\"insert\":\"call the bank\",\"attributes\":{\"bold\":true}},"
        "{\"insert\":\"\\n\"}]");
    add(now.addDays(-1), "[{\"insert\":\"A slow day; the review took longer than planned.\\n\"}]");
    add(now.addDays(-2).addSecs(-3 * 3600),
        "[{\"insert\":{\"timeStamp\":\"2026-06-01 18:00:00 Monday\"}},{\"insert\":\" Started the plan for June\\n\"}]");
    add(now.addDays(-4), "[{\"insert\":\"读书一小时，早睡。\\n\"}]");
    add(now.addDays(-6), "[{\"insert\":\"Moved the desk by the window. Much better light.\\n\"}]");
}

template <class Page>
void buildSummaryPage(QWidget* canvas) {
    // The summaries are written before the page is built, so it reads them as it opens.
    storeSummaries();
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // A schedule page built with false is the navigator's root, and the summary page is pushed
    // over it.
    auto* nav = new Navigator(SchedulePage::kNavigatorId, new SchedulePage(false));
    layout->addWidget(nav);
    nav->push(new Page);
}

// A cycle of `pairs` pairs of 25 + 5 minutes for the board's first event,
// `minutesIn` minutes after its start, counting now.
void countCycle(int pairs, double minutesIn, bool withEvent = true) {
    // Any running cycle is stopped before new periods are stored.
    TomatoController& timer = TomatoController::self();
    timer.stop();
    std::optional<Task> event;
    if (withEvent) {
        // Without withEvent, or with an empty list, the periods belong to no event.
        const EventList list = FourQuadrantController::self().list4INU();
        if (list.size() > 0) event = list.at(0);
    }
    // The cycle starts minutesIn minutes before now. With countCycle(2, 12.5) now is 12.5 minutes
    // into the first 25-minute work period; with (4, 53) pairs are 30 minutes long, so now is 23
    // minutes into the second pair's work; with (1, 3) it is 3 minutes in.
    const qint64 base = timebase::Clock::instance().nowMs() - qint64(minutesIn * 60000);
    const qint64 work = 1500 * 1000;
    const qint64 rest = 300 * 1000;
    for (int i = 0; i < pairs; ++i) {
        for (bool isWork : {true, false}) {
            TomatoInit args;
            // Pair i starts at base + i × 30 minutes; the rest period starts 25 minutes after its
            // work period.
            const qint64 from = base + i * (work + rest) + (isWork ? 0 : work);
            const qint64 to = from + (isWork ? work : rest);
            args.startDate = QDateTime::fromMSecsSinceEpoch(from);
            args.endDate = QDateTime::fromMSecsSinceEpoch(to);
            args.type = isWork ? TomatoType::WORKING : TomatoType::RESTING;
            // Every period records the total number of pairs and its own pair number, counting
            // from 1.
            args.count = pairs;
            args.which = i + 1;
            args.task = event;
            args.workDuration = to - from;
            // The result of create is discarded; a period that fails to store is left out of the
            // cycle.
            static_cast<void>(TomatoManager::instance().create(Tomato::init(std::move(args))));
        }
    }
    // The timer is started once every period of the cycle is stored.
    timer.exeTomato();
}

TomatoPage* buildTomatoScreen(QWidget* canvas) {
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The board is the navigator's root and the focus page is pushed over it, so the shot shows it
    // as opened from the board; the page is returned for the dialog shots.
    auto* board = new FourQuadrantPage(true);
    auto* nav = new Navigator(FourQuadrantPage::kNavigatorId, board);
    layout->addWidget(nav);
    auto* page = new TomatoPage(true);
    nav->push(page);
    return page;
}

void buildTomatoCounting(QWidget* canvas) {
    countCycle(2, 12.5);
    buildTomatoScreen(canvas);
}

void buildTomatoCountdownStrict(QWidget* canvas) {
    StorageController& storage = *Get::find<StorageController>();
    auto profile = storage.profile();
    // Countdown is switched on in the profile; prepare puts the default pomodoro settings back.
    profile->pomodoroConfig.isCountdown = true;
    storage.setProfile(profile);
    // Strict mode is set before the cycle is counted; prepare sets the normal mode back.
    TomatoController::self().setMode(TomatoMode::STRICT);
    // Four pairs with no event, 53 minutes in.
    countCycle(4, 53, false);
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // Here the focus page, built with false, is the root of its own navigator, on the background
    // container.
    layout->addWidget(new Container(new Navigator(TomatoPage::kNavigatorId, new TomatoPage(false))));
}

void buildTomatoStopDialog(QWidget* canvas) {
    countCycle(1, 3);
    // With a cycle running, startOrStop is what opens the stop dialog this shot shows.
    buildTomatoScreen(canvas)->startOrStop();
}

void buildTomatoChooseDialog(QWidget* canvas) {
    TomatoPage* page = buildTomatoScreen(canvas);
    // A current user is set only around startOrStop, so the page sees one for that call, then
    // cleared so later shots start without it.
    CurrentUser::set(QStringLiteral("tourUser"));
    page->startOrStop();
    CurrentUser::clear();
}

TomatoSettingPage* buildTomatoSettings(QWidget* canvas) {
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The settings page is the navigator's root and is returned so a shot can open one of its
    // pickers.
    auto* page = new TomatoSettingPage;
    layout->addWidget(new Navigator(TomatoPage::kNavigatorId, page));
    return page;
}

// The background sounds in the focus timer's pane with "rain" chosen: all
// bundled, or with a sound server configured, where only "rain" has been
// fetched and the others offer their download button.
void buildBells(QWidget* canvas, bool server) {
    StorageController& storage = *Get::find<StorageController>();
    auto profile = storage.profile();
    // "rain" is stored as the chosen sound before the page is built.
    profile->pomodoroConfig.bellName = QStringLiteral("rain");
    storage.setProfile(profile);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The fetched sounds are removed from the cache, then only "rain" is copied back from the
    // bundle, so with a server configured only it counts as fetched.
    QDir(cache + QStringLiteral("/audio-ios")).removeRecursively();
    AppAudio::resourceFile(AppAudio::bundledSoundPath(QStringLiteral("rain")), QStringLiteral("audio-ios/rain.m4a"));
    // The configuration is copied before any change and made current again once the page is built,
    // so only this page reads the server address.
    const AppConfig saved = AppConfig::current();
    if (server) {
        AppConfig withServer = saved;
        // Never contacted: nothing is tapped.
        withServer.soundServerUrl = QUrl(QStringLiteral("http://127.0.0.1:9/sounds/"));
        AppConfig::setCurrent(withServer);
    }
    if (!Get::isRegistered<UserController>()) Wiring::user();
    // The desktop opens on the focus tab, whose slot is built so the sounds page can be pushed on
    // its navigator.
    MainTabPageWeb* web = buildDesktop(canvas, MainTabController::kTomato);
    web->slotAt(MainTabController::kTomato)->ensureBuilt();
    web->slotAt(MainTabController::kTomato)->navigator()->push(new BellsPage);
    AppConfig::setCurrent(saved);
}

// Finished cycles of yesterday and today, one of them across midnight.
void buildTomatoList(QWidget* canvas) {
    // The timer is stopped and every focus period deleted, so the list holds only the periods
    // below.
    TomatoController::self().stop();
    TomatoManager& tomatoes = TomatoManager::instance();
    if (!tomatoes.deleteLocalAll()) qFatal("the tour cannot clear the focus periods it starts from");
    // Periods point into the first quadrant's events as loaded by the board controller.
    const EventList list = FourQuadrantController::self().list4IU();
    // Times count from 09:00 today; the day offset moves to yesterday.
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    struct Period {
        int dayOffset;
        int startMinute;  // from 09:00
        int minutes;
        bool work;
        int event;  // index into the first quadrant, -1 none
    };
    // Yesterday's first period starts 890 minutes after 09:00, at 23:50, and ends at 00:15 today,
    // across midnight; then come 00:15 to 00:20 and 00:20 to 00:45. Today 09:00 to 09:55 holds two
    // pairs for the first event, and 13:00 to 13:55 a 45-minute period and a 10-minute rest for
    // the second.
    const Period periods[] = {
        {-1, 14 * 60 + 50, 25, true, -1},
        {-1, 15 * 60 + 15, 5, false, -1},
        {-1, 15 * 60 + 20, 25, true, -1},
        {0, 0, 25, true, 0},
        {0, 25, 5, false, 0},
        {0, 30, 25, true, 0},
        {0, 55, 5, false, 0},
        {0, 240, 45, true, 1},
        {0, 285, 10, false, 1},
    };
    for (const Period& p : periods) {
        TomatoInit args;
        const QDateTime from = today.addDays(p.dayOffset).addSecs(p.startMinute * 60);
        args.startDate = from;
        args.endDate = from.addSecs(p.minutes * 60);
        args.type = p.work ? TomatoType::WORKING : TomatoType::RESTING;
        // Each one is stored as finished, a cycle of one pair, so the list shows completed periods
        // rather than a running timer.
        args.status = TomatoState::FINISH;
        args.count = 1;
        args.which = 1;
        // An index outside the list, or -1, leaves the period without an event.
        if (p.event >= 0 && p.event < list.size()) args.task = list.at(p.event);
        // The duration is stored in milliseconds: 25 minutes is 1,500,000.
        args.workDuration = qint64(p.minutes) * 60000;
        static_cast<void>(tomatoes.create(Tomato::init(std::move(args))));
    }
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Navigator(TomatoPage::kNavigatorId, new TomatoListPage));
}

template <class Picker>
void buildPicker(QWidget* canvas) {
    // The editor opens on the sample event, and the picker is pushed on the editor's navigator
    // with the editor's controller, so it shows the sample's values.
    TaskDetailsPage* editor = buildEditorPane(canvas, sampleEvent());
    AppGetNavigation::navigatorOf(editor)->push(new Picker(editor->controller()));
}

// The note editor with a document that uses every format and two stamps.
void buildNoteEditor(QWidget* canvas) {
    QWidget* body = pageWith(canvas, "note");
    auto* column = static_cast<QVBoxLayout*>(body->layout());
    const QString document = QString::fromUtf8(
        "[{\"insert\":\"Weekly review\"},{\"insert\":\"\\n\",\"attributes\":{\"header\":1}},"
        "{\"insert\":\"Plain, \"},{\"insert\":\"bold\",\"attributes\":{\"bold\":true}},{\"insert\":\", \"},"
        "{\"insert\":\"italic\",\"attributes\":{\"italic\":true}},{\"insert\":\", \"},"
        "{\"insert\":\"struck\",\"attributes\":{\"strike\":true}},{\"insert\":\", \"},"
        "{\"insert\":\"red\",\"attributes\":{\"color\":\"#e60000\"}},{\"insert\":\" and \"},"
        "{\"insert\":\"marked\",\"attributes\":{\"background\":\"#80ffd54f\"}},{\"insert\":\" 中文 😀\\n\"},"
        "{\"insert\":\"Goals\"},{\"insert\":\"\\n\",\"attributes\":{\"header\":2}},"
        "{\"insert\":\"Finish the report\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"ordered\"}},"
        "{\"insert\":\"Plan the trip\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"ordered\"}},"
        "{\"insert\":\"Ideas\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"bullet\"}},"
        "{\"insert\":\"Call the bank\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"checked\"}},"
        "{\"insert\":\"Water the plants\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"unchecked\"}},"
        "{\"insert\":\"Details\"},{\"insert\":\"\\n\",\"attributes\":{\"header\":3}},"
        "{\"insert\":\"int focus = 25;\"},{\"insert\":\"\\n\",\"attributes\":{\"code-block\":true}},"
        "{\"insert\":\"rest(5);\"},{\"insert\":\"\\n\",\"attributes\":{\"code-block\":true}},"
        "{\"insert\":\"Small steps, every day.\"},{\"insert\":\"\\n\",\"attributes\":{\"blockquote\":true}},"
        "{\"insert\":{\"timeStamp\":\"2026-03-05 09:30:00 Thursday\"}},{\"insert\":\" started\\n\"},"
        "{\"insert\":{\"timeStamp\":\"2026-03-05 11:05:12 Thursday\"}},{\"insert\":\" done\\n\"}]");
    // The editor goes in at index 1, under the heading, with stretch 1.
    column->insertWidget(1, new MyQuillEditor(document), 1);
    // The last item is the stretch pageWith added; setting it to 0 gives the editor the remaining
    // height.
    column->setStretch(column->count() - 1, 0);
}

// A few notes of different ages, the newest with every format, written once.
void prepareNotes() {
    // The notes are written once and stay in the store for the rest of the run.
    static bool done = false;
    if (done) return;
    done = true;
    struct Fixture {
        const char* title;
        const char* text;
        int daysAgo;
    };
    // Three plain notes written 9, 4 and 1 days ago, one with no title. Each text is placed raw
    // into a one-insert delta, so it must contain no quote or backslash.
    const Fixture fixtures[] = {
        {"", "Books to read this spring: The Overstory, Piranesi", 9},
        {"Trip to the coast", "Trains leave at 07:40 and 09:15.", 4},
        {"Meeting notes", "Budget approved; next review in May.", 1},
    };
    const QDateTime base(QDate::currentDate(), QTime(9, 30));
    for (const Fixture& f : fixtures) {
        NoteInit opts;
        opts.createdTime = base.addDays(-f.daysAgo);
        // Each note is updated one hour after it was created.
        opts.updatedTime = base.addDays(-f.daysAgo).addSecs(3600);
        opts.content = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(QString::fromUtf8(f.text));
        // waitFor runs the creation to its end before the next note; the result is discarded.
        static_cast<void>(QCoro::waitFor(NoteManager::instance().create(Note::init(QString::fromUtf8(f.title), opts))));
    }
    // The rich note is the newest, created at 09:30 today and updated ten minutes later.
    NoteInit rich;
    rich.createdTime = base;
    rich.updatedTime = base.addSecs(600);
    rich.content = QString::fromUtf8(
        "[{\"insert\":\"Weekly review\"},{\"insert\":\"\\n\",\"attributes\":{\"header\":1}},"
        "{\"insert\":\"Plain, \"},{\"insert\":\"bold\",\"attributes\":{\"bold\":true}},{\"insert\":\" and \"},"
        "{\"insert\":\"marked\",\"attributes\":{\"background\":\"#80ffd54f\"}},{\"insert\":\" 中文 😀\\n\"},"
        "{\"insert\":\"Finish the report\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"ordered\"}},"
        "{\"insert\":\"Call the bank\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"checked\"}},"
        "{\"insert\":\"Water the plants\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"unchecked\"}},"
        "{\"insert\":{\"timeStamp\":\"2026-03-05 09:30:00 Thursday\"}},{\"insert\":\" started\\n\"}]");
    static_cast<void>(
        QCoro::waitFor(NoteManager::instance().create(Note::init(QStringLiteral("Weekly review"), rich))));
    // The list is refreshed only if the note controller has already been built, so its view
    // includes the new notes.
    if (Get::isBuilt<NoteController>()) NoteController::self().refreshList();
}

enum class NoteShot { List, Open, Settings, Swiped };

// The notes view as the desktop layout shows it: the list alone, a note
// open beside it, the settings, or the second row swiped open.
void buildNotes(QWidget* canvas, NoteShot shot) {
    prepareNotes();
    // The list is refreshed and its first tile selected before the desktop is built.
    NoteController::self().refreshList();
    NoteController::self().setSelectedTileIndex(0);
    // The desktop opens on the notes tab, and that tab's slot is built.
    MainTabPageWeb* web = buildDesktop(canvas, MainTabController::kNote);
    web->slotAt(MainTabController::kNote)->ensureBuilt();
    // The canvas is shown and the events processed before the notes page is looked for and acted
    // on; findChild searches everything under the tab page.
    canvas->show();
    QCoreApplication::processEvents();
    auto* page = web->findChild<NotePage*>();
    if (!page) return;
    switch (shot) {
    case NoteShot::List: break;
    // openNote(0) opens the first note beside the list.
    case NoteShot::Open: page->listPage()->openNote(0); break;
    case NoteShot::Settings: page->listPage()->openSettings(); break;
    case NoteShot::Swiped:
        // row(1) is null when there is no second row; the shot is then the plain list.
        if (SwipeActionRow* row = page->listPage()->row(1)) row->open(SwipeActionRow::Side::End);
        break;
    }
}

// The list as a page of its own, on the background picture, with a note
// opened over it.
void buildNoteListAlone(QWidget* canvas, bool open) {
    prepareNotes();
    NoteController::self().refreshList();
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list is pushed over an empty root, so it is a page of its own with a back step.
    auto* nav = new Navigator(std::nullopt, new QWidget);
    layout->addWidget(nav);
    auto* list = new NoteListPage;
    nav->push(list);
    canvas->show();
    QCoreApplication::processEvents();
    // openNote(1) opens the second note over the list.
    if (open) list->openNote(1);
}

// The event lists pushed as a screen of their own, the second row swiped
// open to its focus-timer action.
void buildTaskList(QWidget* canvas) {
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list page is the root of its own navigator, with true as the constructor's argument.
    auto* page = new TaskListPage(true);
    layout->addWidget(new Navigator(std::nullopt, page));
    canvas->show();
    // Laid out and queried as on screen, so the row has its width.
    QCoreApplication::processEvents();
    // flushReload runs after the layout, so the rows are built at their final width; the second
    // row of the first list is then swiped open on its Start side.
    page->flushReload();
    if (LazyRowList* list = page->listView(0))
        if (auto* row = qobject_cast<SwipeActionRow*>(list->rowWidget(1))) row->open(SwipeActionRow::Side::Start);
}

// The search with its history chips, or with the results of a submitted text.
void buildTaskSearch(QWidget* canvas, bool results) {
    // Six search history entries are stored before the page is built, so it shows them as chips.
    StorageController::self().setSearchHistories({QStringLiteral("report"), QStringLiteral("trip"),
                                                  QStringLiteral("(draft)"), QStringLiteral("passport"),
                                                  QStringLiteral("morning run"), QStringLiteral("photos")});
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new TaskSearchPage;
    layout->addWidget(new Navigator(std::nullopt, page));
    canvas->show();
    QCoreApplication::processEvents();
    if (results) {
        // The text is put in the field as well as submitted, so the field shows what the results
        // match.
        page->field()->setText(QStringLiteral("r"));
        page->controller()->submit(QStringLiteral("r"));
    }
}

// The recycle bin with two events, the first swiped open to its restore action.
void buildRecycleBin(QWidget* canvas) {
    // `binned` makes the two events go to the bin once in the run: each is created and then
    // deleted, and a failed deletion only warns.
    static bool binned = false;
    if (!binned) {
        binned = true;
        for (const char* name : {"Old newsletter draft", "Cancelled dentist visit"}) {
            TaskInit opts;
            opts.name = QString::fromUtf8(name);
            if (auto stored = TaskListManager::instance().createTask(Task::init(TaskLevel::UGT_NO_IMP, opts), true))
                if (!TaskListManager::instance().deleteTask(*stored)) qWarning("tour: an event was not binned");
        }
    }
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new RecycleBinPage;
    layout->addWidget(new Navigator(std::nullopt, page));
    canvas->show();
    QCoreApplication::processEvents();
    // row(0) is null when the bin is empty; otherwise the first row is opened on its Start side.
    if (auto* row = page->row(0)) row->open(SwipeActionRow::Side::Start);
}

// A page that shows a code of the maker, with its address configured.
template <class P>
void buildMakerCode(QWidget* canvas) {
    // Both addresses are set in the current configuration before the page is built, so the page
    // reads them.
    AppConfig config = AppConfig::current();
    config.douyinUrl = QUrl(QStringLiteral("https://maker.example.org/douyin"));
    config.wechatUrl = QUrl(QStringLiteral("https://maker.example.org/wechat"));
    AppConfig::setCurrent(config);
    buildInMePane<P>(canvas);
}

// Every record of the stores the figures read, put back when it goes: a
// shot may empty them or add its own records without changing later shots.
class StoreSnapshot {
public:
    // Every record of the three stores is copied, store by store in kStores order, so saved_[i]
    // holds the records of kStores[i].
    StoreSnapshot() {
        for (const char* name : kStores) {
            auto& saved = saved_.emplace_back();
            TarnvelManager::store(name).forEach([&saved](const docdb::RecordKey& key, const boost::json::value& value) {
                saved.emplace_back(key, value);
            });
        }
    }
    // Each store is emptied and refilled from its copy, then the board reloads its list so it
    // matches what is stored again.
    ~StoreSnapshot() {
        for (size_t i = 0; i < std::size(kStores); ++i) {
            docdb::Store store = TarnvelManager::store(kStores[i]);
            store.clear();
            for (const auto& [key, value] : saved_[i]) store.put(key, value);
        }
        // The restore happens when the snapshot goes, which for buildData and buildStatistics is
        // as soon as the builder returns; their pages must read the figures while they are built.
        FourQuadrantController::self().loadFourQuadrantList();
    }
    // Empties the same stores without copying them, for the empty-figure shots; the board list is
    // reloaded to match.
    static void clearAll() {
        for (const char* name : kStores) TarnvelManager::store(name).clear();
        FourQuadrantController::self().loadFourQuadrantList();
    }

private:
    static constexpr const char* kStores[] = {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore,
                                              TarnvelManager::kScheduleStore};
    // The outer index follows kStores; each inner list keeps the records in the order forEach
    // visited them.
    std::vector<std::vector<std::pair<docdb::RecordKey, boost::json::value>>> saved_;
};

// Two weeks of use on top of the board's events: events finished on most of
// the last 14 days, focus periods on most days (one day past the target),
// repeating events and a schedule for today.
void fillDataFixture() {
    TaskListManager& tasks = TaskListManager::instance();
    const QDate today = QDate::currentDate();
    const char* const names[] = {"Draft the budget", "Gym", "Groceries", "Water the plants"};
    for (int day = 0; day < 14; ++day) {
        // Events finished on day n (0 is today, counting back) follow (day × 7 + 3) mod 5: 3
        // today, then 0, 2, 4, 1, repeating every five days, so days 1, 6 and 11 have none.
        const int finished = (day * 7 + 3) % 5;
        for (int n = 0; n < finished; ++n) {
            TaskInit opts;
            // Names and quadrants turn with (day + n); TaskLevel((day + n) % 4) uses the level
            // values 0 to 3.
            opts.name = QString::fromUtf8(names[(day + n) % 4]);
            opts.startTime = QDateTime(today.addDays(-day), QTime(8 + n, 0));
            if (auto stored = tasks.createTask(Task::init(TaskLevel((day + n) % 4), opts), true)) {
                Task done = *stored;
                // Each event is stored first and then marked completed at 18:00 of its day and
                // updated, so its completion falls on that day.
                done.setCompletedAt(QDateTime(today.addDays(-day), QTime(18, 0)), true);
                if (!tasks.updateTask(done)) qWarning("tour: a finished event was not stored");
            }
        }
    }
    // Three events starting at 17:00 today, repeating weekly, monthly and every other day.
    for (const char* rule : {"FREQ=WEEKLY;INTERVAL=1", "FREQ=MONTHLY;INTERVAL=1", "FREQ=DAILY;INTERVAL=2"}) {
        TaskInit opts;
        opts.name = QStringLiteral("Review the week");
        opts.repeatRule = QString::fromLatin1(rule);
        opts.startTime = QDateTime(today, QTime(17, 0));
        if (!tasks.createTask(Task::init(TaskLevel::IMP_NO_UGT, opts), true))
            qWarning("tour: a repeating event was not stored");
    }
    TomatoManager& tomatoes = TomatoManager::instance();
    // Focus periods start from none, so only the ones below are counted.
    if (!tomatoes.deleteLocalAll()) qFatal("the tour cannot clear the focus periods it starts from");
    const EventList focus = FourQuadrantController::self().list4IU();
    // Focus periods per day, today first, 39 in all; the 7 falls five days back.
    const int perDay[14] = {3, 5, 2, 0, 4, 7, 1, 3, 0, 2, 5, 4, 1, 2};
    for (int day = 0; day < 14; ++day)
        for (int n = 0; n < perDay[day]; ++n) {
            TomatoInit args;
            // Today's periods begin at 00:00, every other day's at 08:00, each 30 minutes after
            // the last and 25 minutes long; with 7 the last starts at 11:00.
            const QDateTime from(today.addDays(-day), QTime(day == 0 ? 0 : 8, 0).addSecs(n * 1800));
            args.startDate = from;
            args.endDate = from.addSecs(25 * 60);
            args.type = TomatoType::WORKING;
            args.status = TomatoState::FINISH;
            args.count = 1;
            args.which = 1;
            // Every third period, when n mod 3 is 2, goes to the second event of the first
            // quadrant if there is one; the others to the first.
            if (focus.size() > 0) args.task = focus.at(n % 3 == 2 && focus.size() > 1 ? 1 : 0);
            args.workDuration = 25 * 60000;
            static_cast<void>(tomatoes.create(Tomato::init(std::move(args))));
        }
    // The schedule store is emptied, then one day of seven entries on today's date is stored with
    // notices on.
    TarnvelManager::store(TarnvelManager::kScheduleStore).clear();
    QList<ScheduleItem> day;
    const std::pair<QTime, const char*> entries[] = {
        {QTime(0, 0), "Sleep"},     {QTime(7, 0), "Breakfast"}, {QTime(9, 0), "Deep work"}, {QTime(12, 0), "Lunch"},
        {QTime(14, 0), "Meetings"}, {QTime(18, 0), "Run"},      {QTime(21, 0), "Read"}};
    for (const auto& [time, content] : entries) day.append({QDateTime(today, time), QString::fromUtf8(content), 3.0});
    ScheduleManager::instance().createSchedule(Schedule::init(day, {.notice = true}));
}

enum class DataShot { Today, Total, List };

// The data tab as the desktop layout shows it, over the fixture or an empty
// store; or the list behind its first figure.
void buildData(QWidget* canvas, DataShot shot, bool rich) {
    // The snapshot is taken before the fixture or the clear, and puts the stores back when
    // buildData returns.
    StoreSnapshot snapshot;
    if (rich)
        fillDataFixture();
    else
        StoreSnapshot::clearAll();
    // The data controller is wired on first use, and its figures are refreshed while the fixture
    // is still in the stores.
    if (!Get::isRegistered<DataController>()) Wiring::data();
    DataController::self().refreshData();
    MainTabPageWeb* web = buildDesktop(canvas, MainTabController::kData);
    web->slotAt(MainTabController::kData)->ensureBuilt();
    Navigator* nav = web->slotAt(MainTabController::kData)->navigator();
    // With no navigator, or a top page that is not the data page, the shot stays the tab as it
    // opened.
    auto* page = nav ? qobject_cast<DataPage*>(nav->top()) : nullptr;
    if (!page) return;
    if (shot == DataShot::Total) page->showTab(DataPage::kTotal);
    if (shot == DataShot::List)
        if (DataItemWidget* tile = page->todayPage()->tile("all_tasks")) tile->tap();
}

// The statistics page on the personal navigator, today's or all-time counts.
void buildStatistics(QWidget* canvas, bool all, bool rich) {
    StoreSnapshot snapshot;
    if (rich)
        fillDataFixture();
    else
        StoreSnapshot::clearAll();
    // The statistics page is built while the snapshot still holds the fixture or the empty stores.
    auto* page = buildInMePane<StatisticsPage>(canvas);
    // The all-time segment is chosen after the page is built; today's is the page's own start.
    if (all) page->setSegment(StatisticsPage::Segment::All);
}

template <class P>
void buildOnBackground(QWidget* canvas) {
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page is the root of a navigator with no id and no background container.
    layout->addWidget(new Navigator(std::nullopt, new P));
}

}  // namespace

const std::vector<Page>& pages() {
    // The table is built once and keeps its order; each name is the shot's name.
    static const std::vector<Page> all = {
        {"background", buildBackground},
        {"setting_list", buildSettingList},
        {"dialog", buildDialog},
        {"login_bar", buildLoginBar},
        {"loading", buildLoading},
        {"task_details_new", buildNewEvent},
        {"task_details_existing", buildExistingEvent},
        {"task_details_done", buildDoneEvent},
        {"splash", buildSplash},
        {"user_agreement", [](QWidget* c) { buildDocument(c, "user_protocol", "user_agreement"); }},
        {"privacy_policy", [](QWidget* c) { buildDocument(c, "privacy_policy", "privacy_policy"); }},
        {"four_quadrant_help", [](QWidget* c) { buildDocument(c, "tutorial_four_quadrant", "four_quadrant_help"); }},
        {"repeat_type_page", buildPicker<RepeatTypePage>},
        {"repeat_end_page", buildPicker<RepeatEndPage>},
        {"task_reminder_page", buildPicker<TaskReminderPage>},
        {"tags_page", buildPicker<TagsPage>},
        {"four_quadrant_top",
         [](QWidget* c) {
             // Each board shot gives its three look settings; prepare puts the default look back
             // before the next shot.
             buildBoard(c, QuadrantTitleStyle::TOP, QuadrantFunctionStyle::DEFAULT, QuadrantDirection::leftTop);
         }},
        {"four_quadrant_center_float",
         [](QWidget* c) {
             buildBoard(c, QuadrantTitleStyle::CENTER, QuadrantFunctionStyle::FLOAT, QuadrantDirection::rightTop);
         }},
        {"four_quadrant_bottom_simple",
         [](QWidget* c) {
             buildBoard(c, QuadrantTitleStyle::BOTTOM, QuadrantFunctionStyle::SIMPLE, QuadrantDirection::rightBottom);
         }},
        {"four_quadrant_float_bar_hidden", buildBoardBarHidden},
        {"four_quadrant_setting", buildBoardSettings},
        {"tomato_counting", buildTomatoCounting},
        {"tomato_countdown_strict", buildTomatoCountdownStrict},
        {"tomato_stop_dialog", buildTomatoStopDialog},
        {"tomato_choose_dialog", buildTomatoChooseDialog},
        {"tomato_setting", [](QWidget* c) { buildTomatoSettings(c); }},
        {"tomato_setting_picker",
         [](QWidget* c) { buildTomatoSettings(c)->onItemTap(TomatoSettingPage::kWorkLength); }},
        {"tomato_help", [](QWidget* c) { buildDocument(c, "tutorial_tomato", "tomato_help"); }},
        {"tomato_list", buildTomatoList},
        {"bells_page", [](QWidget* canvas) { buildBells(canvas, false); }},
        {"bells_page_server", [](QWidget* canvas) { buildBells(canvas, true); }},
        {"notification_sound_page", [](QWidget* canvas) { buildInMePane<NotificationSoundPage>(canvas); }},
        {"login", [](QWidget* canvas) { buildLogin(canvas, LoginShot::LogIn); }},
        {"login_signup_messages", [](QWidget* canvas) { buildLogin(canvas, LoginShot::SignUpMessages); }},
        {"login_forgot_password", [](QWidget* canvas) { buildLogin(canvas, LoginShot::ForgotPassword); }},
        {"schedule_signed_out", [](QWidget* canvas) { buildSchedule(canvas, false); }},
        {"schedule_signed_in", [](QWidget* canvas) { buildSchedule(canvas, true); }},
        {"calendar_month", [](QWidget* canvas) { buildCalendar(canvas, false); }},
        {"calendar_week", [](QWidget* canvas) { buildCalendar(canvas, true); }},
        {"daily_summary_today", buildSummaryPage<DailySummaryPage>},
        {"daily_summary_list", buildSummaryPage<DailySummaryListPage>},
        {"me_signed_out", [](QWidget* canvas) { buildMe(canvas, false); }},
        {"desktop_login_bar",
         [](QWidget* canvas) {
             // The desktop opens on the board tab and the login bar is shown over the canvas, with
             // an empty action.
             buildDesktop(canvas, MainTabController::kBoard);
             FlushBarUtils::showLoginBar(canvas, [] {});
         }},
        {"me_signed_in_email", [](QWidget* canvas) { buildMe(canvas, true); }},
        {"about_app", [](QWidget* canvas) { buildAbout(canvas, false); }},
        {"about_app_deletion", [](QWidget* canvas) { buildAbout(canvas, true); }},
        {"reminder_page", [](QWidget* canvas) { buildInMePane<ReminderPage>(canvas); }},
        {"notification_list_page", [](QWidget* canvas) { buildNotificationList(canvas, false); }},
        {"notification_list_page_swiped", [](QWidget* canvas) { buildNotificationList(canvas, true); }},
        {"note_editor", buildNoteEditor},
        {"note_page", [](QWidget* canvas) { buildNotes(canvas, NoteShot::List); }},
        {"note_page_open", [](QWidget* canvas) { buildNotes(canvas, NoteShot::Open); }},
        {"note_page_settings", [](QWidget* canvas) { buildNotes(canvas, NoteShot::Settings); }},
        {"note_page_swiped", [](QWidget* canvas) { buildNotes(canvas, NoteShot::Swiped); }},
        {"note_list_page", [](QWidget* canvas) { buildNoteListAlone(canvas, false); }},
        {"note_list_page_open", [](QWidget* canvas) { buildNoteListAlone(canvas, true); }},
        {"task_list", buildTaskList},
        {"task_search_history", [](QWidget* canvas) { buildTaskSearch(canvas, false); }},
        {"task_search_results", [](QWidget* canvas) { buildTaskSearch(canvas, true); }},
        {"recycle_bin", buildRecycleBin},
        {"task_filter_page", buildOnBackground<TaskFilterPage>},
        {"task_list_setting_page", buildOnBackground<TaskListSettingPage>},
        {"theme_settings_page", [](QWidget* canvas) { buildInMePane<ThemeSettingsPage>(canvas); }},
        {"personalized_background_page", [](QWidget* canvas) { buildInMePane<PersonalizedBackgroundPage>(canvas); }},
        {"personalized_feature_page", [](QWidget* canvas) { buildInMePane<PersonalizedFeaturePage>(canvas); }},
        {"language_page",
         [](QWidget* canvas) {
             // The language page needs the locale controller, which is wired only once in the run.
             if (!Get::isRegistered<LocaleController>()) Wiring::locale();
             buildInMePane<LanguagePage>(canvas);
         }},
        {"feedback_page", [](QWidget* canvas) { buildInMePane<FeedbackPage>(canvas); }},
        {"make_friend_page", buildMakerCode<MakeFriendPage>},
        {"follow_douyin_page", buildMakerCode<FollowDouyinPage>},
        {"discover_page", buildOnBackground<DiscoverPage>},
        {"data_today", [](QWidget* c) { buildData(c, DataShot::Today, true); }},
        {"data_total", [](QWidget* c) { buildData(c, DataShot::Total, true); }},
        {"data_today_empty", [](QWidget* c) { buildData(c, DataShot::Today, false); }},
        {"data_total_empty", [](QWidget* c) { buildData(c, DataShot::Total, false); }},
        {"task_list_by_data", [](QWidget* c) { buildData(c, DataShot::List, true); }},
        {"task_list_by_data_empty", [](QWidget* c) { buildData(c, DataShot::List, false); }},
        {"statistics_today", [](QWidget* c) { buildStatistics(c, false, true); }},
        {"statistics_all", [](QWidget* c) { buildStatistics(c, true, true); }},
        {"statistics_empty", [](QWidget* c) { buildStatistics(c, false, false); }},
    };
    // The desktop entries are added to the static table once: one per desktop page, named
    // "desktop_" plus its title key, each capturing its index for buildDesktop.
    static const std::vector<Page> withDesktop = [] {
        std::vector<Page> list = all;
        const auto& desktop = MainTabController::desktopPages();
        for (int i = 0; i < static_cast<int>(desktop.size()); ++i)
            list.push_back({QStringLiteral("desktop_") + QString::fromLatin1(desktop[size_t(i)].titleKey),
                            [i](QWidget* canvas) { buildDesktop(canvas, i); }});
        return list;
    }();
    return withDesktop;
}

// The settings folder is static, so the stored profile lasts for the whole run.
void prepare(bool dark) {
    // The pages read the background choice and the theme from a profile of
    // their own (with the defaults a new user has); the theme is switched as
    // the theme page does.
    static QTemporaryDir settings;
    if (!Get::isRegistered<StorageController>()) {
        // Storage and the theme controller are set up only on the first call; the profile is
        // written back once, with a new user's defaults.
        Wiring::storage(StorageController::openIn(settings.path()));
        StorageController& storage = *Get::find<StorageController>();
        auto profile = storage.profile();
        // The background the user sees: the default picture and mask.
        storage.setProfile(profile);
        // The theme controller gets the storage access and a null second argument, and is
        // registered as the theme controller that prepare switches below.
        Get::putInstance(std::make_unique<ThemeController>(ThemeController::storageAccess(), nullptr));
    }
    // The board and the task lists are wired before prepareBoardData, which stores events through
    // them; both run only once.
    if (!Get::isRegistered<FourQuadrantController>()) Wiring::board();
    if (!Get::isRegistered<TaskListController>()) Wiring::taskLists();
    prepareBoardData();
    // The notes are wired before prepareNotes writes the notes it shows.
    if (!Get::isRegistered<NoteController>()) Wiring::notes();
    prepareNotes();
    // The calendar shots' events are theirs alone.
    removeCalendarEvents();
    // The schedule shots sign in and fix the clock; every shot starts
    // signed out on the system clock with a schedule controller of its own.
    Get::remove<ScheduleController>();
    // A user signed in by an earlier shot is signed out and the login type cleared.
    if (Get::isRegistered<UserController>() && UserController::self().isSignedIn()) {
        UserController::self().setUser(std::nullopt);
        UserController::self().setLoginType(LoginType::none);
    }
    timebase::Clock::setInstance(nullptr);
    // The focus timer is wired on first use and its controller fetched once at once.
    if (!Get::isRegistered<TomatoController>()) {
        Wiring::tomato();
        TomatoController::self();
    }
    // Each shot starts from the default board look and an idle timer.
    {
        StorageController& storage = *Get::find<StorageController>();
        auto profile = storage.profile();
        // Default-constructed configs give each shot the default board look and timer settings.
        profile->quadrantConfig = QuadrantConfig();
        profile->pomodoroConfig = PomodoroConfig();
        storage.setProfile(profile);
        // The stored view is written only when it differs from month.
        if (storage.calendarDefaultView() != CalendarPage::kStoredMonth)
            storage.setCalendarDefaultView(CalendarPage::kStoredMonth);
        // The timer is stopped and put back to normal mode with one pair per event, whatever a
        // focus shot left.
        TomatoController::self().stop();
        TomatoController::self().setMode(TomatoMode::NORMAL);
        TomatoController::self().setGroupCountOfTask(1);
    }
    ThemeController* theme = &ThemeController::self();
    // The mode is set and then applied, so the pages built afterwards take its colours.
    theme->setThemeMode(dark ? ThemeController::Mode::dark : ThemeController::Mode::light);
    theme->apply();
}

}  // namespace tour
