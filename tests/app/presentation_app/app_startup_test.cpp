/*
 * Checks AppStartup from the splash to one of three settled phases: Failed, AwaitingConsent or
 * Running. Each test gets a fresh temporary home and a fixture on a fixed clock. start() builds a
 * window, installs host services, begins start-up and records quit codes instead of exiting.
 * settled() polls the phase. shutDown() drops what a process end would, so a second start in the
 * same test reads only what was written to disk. The agreement links never leave the process:
 * QDesktopServices routes web and file URLs to a UrlRecorder. The checks cover consent, first-run
 * samples and reminders, the pending-notification list, damaged files, file modes and the order of
 * start-up work.
 */
#include <QDesktopServices>
#include <QDirIterator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/notifications/notification_utils.h"
#include "presentation/app/initiator.h"
#include "core/theme/theme_controller.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/models/profile_model.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "docdb/database.h"
#include "docdb/xxtea_codec.h"
#include "domain/user_controller.h"
#include "jsonutil/json_util.h"
#include "kvstore/container.h"
#include "presentation/app/app.h"
#include "presentation/app/app_startup.h"
#include "presentation/app/splash_screen.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/schedule/schedule_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/common_web_page.h"
#include "support/app_fixture.h"
#include "support/capture_stderr.h"
#include "support/dead_server.h"
#include "support/fake_http_server.h"
#include "support/file_faults.h"
#include "support/temp_home.h"
#include "timebase/clock.h"

namespace json = boost::json;
using Phase = AppStartup::Phase;

namespace {

// One fixed moment at 10:00 fed to the clock: the first launch time, the next reminder times and
// the move-aside suffix are all derived from it.
const QDateTime kNow(QDate(2026, 6, 1), QTime(10, 0, 0));

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparisons still work when it is absent.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Creates parent folders first; a failed open aborts the whole run, since later checks would
    // be meaningless.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

QSet<qint64> pendingIds() {
    QSet<qint64> ids;
    // Empty until notifications have started, so no pending list is read before start-up creates
    // it.
    if (!NotificationUtils::isStarted()) return ids;
    for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) ids.insert(r.id);
    return ids;
}

// The ids of the two daily reminders among the pending ones.
QSet<qint64> pendingReminders() {
    QSet<qint64> ids = pendingIds();
    // Leaves out schedule and event reminders, keeping only the two daily ones.
    return ids.intersect({NotificationUtils::kMorningReminderId, NotificationUtils::kEveningReminderId});
}

}  // namespace

// Takes the place of the browser: the agreement pages must not leave the test.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Invoked by name through QDesktopServices once registered in initTestCase.
    void open(const QUrl& url) { opened << url; }
};

class AppStartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> home_;
    testsupport::AppFixture app_;
    // Owned here; deleting it in shutDown also deletes the startup objects parented to it.
    QWidget* window_ = nullptr;
    AppStartup* startup_ = nullptr;
    // Codes handed to the quit handler; a quit never ends the test process.
    QList<int> quits_;
    UrlRecorder browser_;

    QString dataDir() const { return QDir(home_->path()).filePath("data/morvik"); }
    QString settingsPath(const char* name) const { return QDir(dataDir()).filePath(QString::fromLatin1(name)); }
    QString databasePath() const { return QDir(dataDir()).filePath("parse/parse_tarnvel.db"); }

    // What is stored in the default settings container now, read from disk.
    json::object storedSettings() const {
        // An empty object when the file is missing or is not a JSON object, so at() then throws
        // instead of matching by chance.
        auto parsed = jsonutil::parse(readAll(settingsPath("settings.gs")));
        return parsed && parsed->is_object() ? parsed->as_object() : json::object();
    }

    void presetSettings(std::initializer_list<const char*> trueKeys) {
        // Writes true for each key into the same settings container start-up reads.
        auto c = kvstore::Container::open(dataDir(), "settings");
        for (const char* key : trueKeys) c->write(key, true);
    }

    // The 1024x750 size gives the desktop layout. The window is installed as host before begin so
    // that start-up can use it.
    AppStartup* start() {
        window_ = new QWidget;
        window_->resize(1024, 750);
        HostServices::install(window_, nullptr);
        startup_ = AppStartup::begin(window_);
        startup_->setQuitHandler([this](int code) { quits_ << code; });
        return startup_;
    }

    // Waits until start-up has left the splash one way or another.
    bool settled() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            const Phase p = startup_->phase();
            if (p == Phase::Failed || p == Phase::AwaitingConsent || p == Phase::Running) return true;
            QTest::qWait(5);
        }
        qWarning("start-up still in phase %d", int(startup_->phase()));
        return false;
    }

    // Everything a process end would drop, so the next start begins anew.
    void shutDown() {
        delete window_;
        window_ = nullptr;
        startup_ = nullptr;
        // Runs pending deleteLater calls now, so widgets from the last start are gone before the
        // registries they use are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The registry drops the controllers, then the managers they hold,
        // before the database closes.
        Get::reset();
        // Notifications, Parse, the database, navigation and the initiator are torn down after the
        // registry, leaving nothing from the last start.
        NotificationUtils::stop();
        ParseManager::reset();
        TarnvelManager::close();
        AppGetNavigation::reset();
        Initiator::reset();
        HostServices::install(nullptr, nullptr);
    }

    int sampleCount() const {
        // -1 means the database is not open; 0 means open but without sample events.
        if (!TarnvelManager::database()) return -1;
        return int(TarnvelManager::store(TarnvelManager::kTaskStore).count());
    }

    QPushButton* button(AppDialog* dialog, bool confirm) {
        // Null-safe, so a missing dialog fails at the click instead of crashing here.
        return dialog ? (confirm ? dialog->confirmButton() : dialog->cancelButton()) : nullptr;
    }

private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("morvik"));
        // A 400 ms backend wait; unreachableBackend expects start-up to settle under 3000 ms.
        Initiator::setBackendWait(std::chrono::milliseconds(400));
        // Every web and file URL goes to browser_.open, so no real browser starts; cleanupTestCase
        // removes the handlers.
        for (const char* scheme : {"https", "http", "file"}) QDesktopServices::setUrlHandler(scheme, &browser_, "open");
    }
    void cleanupTestCase() {
        for (const char* scheme : {"https", "http", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    }

    void init() {
        home_ = std::make_unique<testsupport::TempHome>();
        app_.setUp(kNow);
        AppConfig::setCurrent(AppConfig());
        // Chinese texts, matching the agreement titles expected in
        // agreementLinksOpenTheirPages_data.
        TranslationService::setLanguage(QStringLiteral("zh"));
        quits_.clear();
        browser_.opened.clear();
    }

    void cleanup() {
        shutDown();
        app_.tearDown();
        home_.reset();
    }

    // The consent and the two first-run flags decide the dialog, the sample
    // events and the two daily reminders; agreeing in the dialog does the
    // first-run work then.
    // clang-format off
    // The host could not take the data folder: the window shows only why,
    // with the one way on, and nothing is read or written there.
    void refusedDataFolderOnlyTellsWhy() {
        // Built by hand because refuse replaces begin; the phase is Failed at once, without
        // settling.
        window_ = new QWidget;
        window_->resize(1024, 750);
        HostServices::install(window_, nullptr);
        const QString reason = QStringLiteral("another copy (process 42) holds %1 but does not answer")
                                   .arg(QDir(dataDir()).filePath("morvik.lock"));
        startup_ = AppStartup::refuse(window_, reason);
        startup_->setQuitHandler([this](int code) { quits_ << code; });
        QCOMPARE(startup_->phase(), Phase::Failed);
        QVERIFY(!startup_->app());
        AppDialog* dialog = startup_->failureDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        const QString body = dialog->findChild<QLabel*>("startupFailureBody")->text();
        QVERIFY2(body.contains(reason), qPrintable(body));
        // Only one way on: the confirm button is hidden and the cancel button quits with code 1.
        QVERIFY(!button(dialog, true)->isVisible());
        QTest::mouseClick(button(dialog, false), Qt::LeftButton);
        QCOMPARE(quits_, QList<int>{1});
        // The data folder is never even created.
        QVERIFY(!QFileInfo::exists(dataDir()));
    }

    // Consent decides the dialog; the two first-run flags decide the samples and reminders. In the
    // last row the dialog still shows, but agreeing creates neither, because both flags are
    // already set.
    void firstRunWork_data() {
        QTest::addColumn<bool>("consent");
        QTest::addColumn<bool>("flags");  // created_task_sample and created_morning_evening_reminder
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("samples");
        QTest::addColumn<bool>("reminders");
        QTest::newRow("fresh installation") << false << false << true << true << true;
        QTest::newRow("consent given earlier") << true << false << false << true << true;
        QTest::newRow("second start") << true << true << false << false << false;
        QTest::newRow("flags set, consent never stored") << false << true << true << false << false;
    }
    // clang-format on
    void firstRunWork() {
        QFETCH(bool, consent);
        QFETCH(bool, flags);
        QFETCH(bool, dialog);
        QFETCH(bool, samples);
        QFETCH(bool, reminders);
        std::vector<const char*> keys;
        if (consent) keys.push_back("agree_privacy_protocol");
        if (flags) {
            keys.push_back("created_task_sample");
            keys.push_back("created_morning_evening_reminder");
        }
        {
            // The braces end the container's life before start-up opens the same container.
            auto c = kvstore::Container::open(dataDir(), "settings");
            for (const char* key : keys) c->write(key, true);
        }
        start();
        QVERIFY(settled());
        // The splash is gone and the desktop layout is shown behind whatever comes.
        QVERIFY(startup_->app());
        QVERIFY(startup_->app()->isVisible());
        QVERIFY(browser_.opened.isEmpty());
        QTRY_VERIFY(!startup_->splash());
        // Settled means AwaitingConsent when the dialog shows and Running otherwise.
        QCOMPARE(startup_->phase(), dialog ? Phase::AwaitingConsent : Phase::Running);
        QCOMPARE(bool(startup_->privacyDialog()), dialog);
        if (dialog) {
            QVERIFY(startup_->privacyDialog()->isVisible());
            // Nothing of the first-run work before the consent.
            QVERIFY(!NotificationUtils::isStarted());
            QCOMPARE(sampleCount(), 0);
            // Confirming moves to Running at once and stores consent as true.
            QTest::mouseClick(button(startup_->privacyDialog(), true), Qt::LeftButton);
            QCOMPARE(startup_->phase(), Phase::Running);
            QCOMPARE(storedSettings().at("agree_privacy_protocol"), json::value(true));
        }
        QVERIFY(NotificationUtils::isStarted());
        QCOMPARE(sampleCount() > 0, samples);
        const QSet<qint64> both{NotificationUtils::kMorningReminderId, NotificationUtils::kEveningReminderId};
        QCOMPARE(pendingReminders(), reminders ? both : QSet<qint64>());
        // Both flags are true in every row, whether set by this start or earlier.
        QCOMPARE(storedSettings().at("created_morning_evening_reminder"), json::value(true));
        QCOMPARE(storedSettings().at("created_task_sample"), json::value(true));
    }

    // Both reminders ring daily at their next 09:09 and 21:21 with the
    // profile's texts, even when one was switched off beforehand.
    void remindersComeFromTheProfile() {
        // The first-run creation schedules both reminders even with the evening one switched off;
        // a rebuild from a damaged list drops it, as damagedPendingListIsRebuilt shows.
        presetSettings({"agree_privacy_protocol"});
        {
            // A stored profile: the evening reminder switched off and moved.
            auto c = kvstore::Container::open(dataDir(), "profile");
            ProfileModel profile;
            // The evening reminder is the last entry of the default profile's list.
            profile.reminds.last().status = false;
            profile.reminds.last().title = QStringLiteral("Evening");
            profile.reminds.last().desc = QStringLiteral("Look back");
            // Seconds are set to 30 but the expected time is 22:45:00, so the seconds are dropped.
            profile.reminds.last().time = QDateTime(kNow.date(), QTime(22, 45, 30)).toMSecsSinceEpoch();
            c->write("profile_v1", profile.toJson());
        }
        start();
        QVERIFY(settled());
        QCOMPARE(startup_->phase(), Phase::Running);
        QMap<qint64, notify::NotificationRequest> byId;
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) byId.insert(r.id, r);
        QVERIFY(byId.contains(600));
        QVERIFY(byId.contains(601));
        const auto& morning = byId[600];
        const auto& evening = byId[601];
        // The morning reminder keeps the translated default texts; the evening one takes the
        // profile's.
        QCOMPARE(morning.title, TranslationService::tr("morning_reminder"));
        QCOMPARE(morning.body, TranslationService::tr("morning_reminder_text"));
        QCOMPARE(evening.title, QStringLiteral("Evening"));
        QCOMPARE(evening.body, QStringLiteral("Look back"));
        // 09:09 has passed at 10:00: tomorrow; 22:45 is still to come today.
        const qint64 morningAt = QDateTime(kNow.date().addDays(1), QTime(9, 9)).toMSecsSinceEpoch();
        const qint64 eveningAt = QDateTime(kNow.date(), QTime(22, 45)).toMSecsSinceEpoch();
        QCOMPARE(morning.payload, NotificationUtils::payload(morningAt, NotificationRepeat::daily));
        QCOMPARE(evening.payload, NotificationUtils::payload(eveningAt, NotificationRepeat::daily));
        QCOMPARE(morning.repeat, notify::Repeat::Daily);
        QCOMPARE(evening.repeat, notify::Repeat::Daily);
    }

    // A damaged pending list is planned again from the records and settings:
    // the events' reminders, the schedules' notifications, and the morning
    // and evening reminders that are switched on.
    void damagedPendingListIsRebuilt() {
        // The first start leaves four pending requests; the list is then cut mid-record and the
        // next start must rebuild it from the records and settings.
        presetSettings({"agree_privacy_protocol"});
        start();
        QVERIFY(settled());
        QCOMPARE(startup_->phase(), Phase::Running);
        const QList<ScheduleItem> items{
            ScheduleItem{QDateTime(kNow.date(), QTime(12, 30)), QStringLiteral("lunch"), 3.0}};
        QVERIFY(
            QCoro::waitFor(ScheduleManager::instance().createSchedule(Schedule::init(items, {.notice = true}))).ok());
        QSet<qint64> before;
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) before.insert(r.id);
        // The schedule's request id is the one NotificationUtils derives from (0, 0).
        const qint64 scheduleId = NotificationUtils::scheduleItemId(0, 0);
        QVERIFY(before.contains(600) && before.contains(601) && before.contains(scheduleId));
        // A sample event's reminder.
        QCOMPARE(before.size(), 4);
        shutDown();

        // Valid JSON up to the first id and then cut off, so the file cannot be read whole.
        writeRaw(NotificationUtils::defaultFilePath(), QByteArray("{\"version\":1,\"requests\":[{\"id\":"));
        {
            // The evening reminder switched off meanwhile.
            auto c = kvstore::Container::open(dataDir(), "profile");
            ProfileModel profile;
            profile.reminds.last().status = false;
            c->write("profile_v1", profile.toJson());
        }
        start();
        QVERIFY(settled());
        QCOMPARE(startup_->phase(), Phase::Running);
        QSet<qint64> after;
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) after.insert(r.id);
        // The rebuild brings back everything except the switched-off evening reminder, id 601.
        QCOMPARE(after, before - QSet<qint64>{601});

        // Read whole, the list is left as it is at the next start.
        shutDown();
        start();
        QVERIFY(settled());
        QSet<qint64> third;
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) third.insert(r.id);
        // A list that reads whole is kept as it is, neither rebuilt nor grown.
        QCOMPARE(third, after);
    }

    // The first launch time is written by the first start and kept by the next.
    void firstLaunchTimeIsKept() {
        start();
        QVERIFY(settled());
        // The stored value is the clock's milliseconds at the first start.
        QCOMPARE(storedSettings().at("first_launch_time"), json::value(kNow.toMSecsSinceEpoch()));
        shutDown();
        // Three days, 259,200,000 ms; a later start must not overwrite the stored time.
        app_.clock->advance(3 * 24 * 3600 * 1000LL);
        start();
        QVERIFY(settled());
        QCOMPARE(storedSettings().at("first_launch_time"), json::value(kNow.toMSecsSinceEpoch()));
        QCOMPARE(StorageController::self().firstLaunchTime(), std::optional<qint64>(kNow.toMSecsSinceEpoch()));
    }

    // "disagree" closes the dialog and stores nothing; the next start asks again.
    void disagreeStoresNothing() {
        // No consent preset, so the dialog shows.
        start();
        QVERIFY(settled());
        QVERIFY(startup_->privacyDialog());
        const json::object before = storedSettings();
        // Cancel closes the dialog but stays in AwaitingConsent and changes no setting.
        QTest::mouseClick(button(startup_->privacyDialog(), false), Qt::LeftButton);
        QTRY_VERIFY(!startup_->privacyDialog());
        QCOMPARE(startup_->phase(), Phase::AwaitingConsent);
        QCOMPARE(storedSettings(), before);
        QVERIFY(!before.contains("agree_privacy_protocol"));
        QVERIFY(!NotificationUtils::isStarted());
        // No first-run work either: notifications not started, no pending file, no sample events.
        QVERIFY(!QFile::exists(NotificationUtils::defaultFilePath()));
        QCOMPARE(sampleCount(), 0);
        shutDown();
        start();
        QVERIFY(settled());
        QCOMPARE(startup_->phase(), Phase::AwaitingConsent);
        QVERIFY(startup_->privacyDialog());
    }

    // The two links open their pages on the root navigator over the dialog,
    // which comes back when the page is closed: the maker's pages in the
    // browser when a web site is configured, our own texts in-app when not.
    // clang-format off
    void agreementLinksOpenTheirPages_data() {
        // Rows with a url set a web site and expect the browser; rows with a document leave it
        // unset and expect the built-in text.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("document");
        QTest::newRow("user protocol") << "user_protocol" << "用户协议"
                                       << "https://maker.example/site/protocol/morvik_list_ios_eula.html" << "";
        QTest::newRow("privacy policy") << "privacy_policy" << "隐私政策"
                                        << "https://maker.example/site/protocol/morvik_list_ios_privacy.html" << "";
        QTest::newRow("user protocol, no web site") << "user_protocol" << "用户协议" << "" << "user_agreement";
        QTest::newRow("privacy policy, no web site") << "privacy_policy" << "隐私政策" << "" << "privacy_policy";
    }
    // clang-format on
    void agreementLinksOpenTheirPages() {
        QFETCH(QString, link);
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(QString, document);
        AppConfig config;
        if (!url.isEmpty()) config.webSiteUrl = QUrl("https://maker.example/site/");
        AppConfig::setCurrent(config);
        start();
        QVERIFY(settled());
        AppDialog* dialog = startup_->privacyDialog();
        QVERIFY(dialog);
        auto* body = dialog->findChild<QLabel*>("privacyDialogBody");
        QVERIFY(body);
        // The body is rich text whose anchors carry the bare link names as href.
        QVERIFY(body->text().contains("href=\"" + link + "\""));
        // Emits the label's linkActivated signal as a click on that anchor would.
        QMetaObject::invokeMethod(body, "linkActivated", Q_ARG(QString, link));
        Navigator* root = AppGetNavigation::navigator(std::nullopt);
        // Depth 2: the page is pushed on the root navigator above the base route.
        QCOMPARE(root->depth(), 2);
        auto* page = qobject_cast<CommonWebPage*>(root->top());
        QVERIFY(page);
        QCOMPARE(page->title(), title);
        QCOMPARE(page->url(), QUrl(url));
        QCOMPARE(page->document(), document);
        if (document.isEmpty()) {
            // The browser is asked exactly once, for exactly this URL.
            QCOMPARE(browser_.opened, QList<QUrl>{QUrl(url)});
        } else {
            QVERIFY(browser_.opened.isEmpty());
            QVERIFY(page->documentText().contains(title));
        }
        // The dialog hides while the page is shown and returns once the page is popped.
        QVERIFY(!dialog->isVisible());
        Q_EMIT page->backRequested();
        QTRY_COMPARE(root->depth(), 1);
        QTRY_VERIFY(dialog->isVisible());
        // Still nothing stored: the links do not count as consent.
        QVERIFY(!storedSettings().contains("agree_privacy_protocol"));
    }

    // A backend that refuses or never answers does not hold the start-up.
    // clang-format off
    void unreachableBackend_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("closed port") << false;
        QTest::newRow("accepts, never answers") << true;
    }
    // clang-format on
    void unreachableBackend() {
        // One row points at a dead server that refuses the connection; the other at a server that
        // accepts but never answers. The hanging server is built in both rows but used only in the
        // silent one.
        QFETCH(bool, silent);
        testsupport::FakeHttpServer server(testsupport::HttpAnswer::hang());
        QVERIFY(server.isListening());
        AppConfig config;
        config.backendUrl = QUrl(silent ? server.url() : testsupport::deadServerUrl());
        AppConfig::setCurrent(config);
        presetSettings({"agree_privacy_protocol"});
        QElapsedTimer t;
        t.start();
        bool done = false;
        const QByteArray log = captureStderr([&] {
            start();
            done = settled();
        });
        // On failure the message shows the last 900 bytes of the log.
        QVERIFY2(done, log.right(900).constData());
        QVERIFY2(t.elapsed() < 3000, QByteArray::number(t.elapsed()).constData());
        QCOMPARE(startup_->phase(), Phase::Running);
        // Consent is preset and the flags are not, so sample events exist even without a backend.
        QVERIFY(sampleCount() > 0);
        if (!silent)
            QVERIFY2(log.contains("Parse server is bad!"), log.constData());
        else
            QVERIFY2(log.contains("has not answered"), log.constData());
    }

    // With the usual umask 022, a first start (consent, sample events, the
    // two reminders, a saved profile) leaves only files private to the user
    // (0600) in folders only the user may enter (0700).
    void firstStartWritesPrivateFiles() {
        // The umask is restored before any assertion, so a failing check cannot leave the process
        // with a changed mask.
        const mode_t oldMask = ::umask(022);
        start();
        const bool ok = settled() && startup_->privacyDialog();
        if (ok) QTest::mouseClick(button(startup_->privacyDialog(), true), Qt::LeftButton);
        if (ok) {
            // Saving the profile back makes profile.gs and profile.bak exist for the file list
            // below.
            auto profile = StorageController::self().profile();
            StorageController::self().setProfile(profile);
        }
        ::umask(oldMask);
        QVERIFY(ok);
        QCOMPARE(startup_->phase(), Phase::Running);
        QTRY_VERIFY(QFile::exists(settingsPath("pending_notifications.json")));
        // Everything is closed before the walk, so all files are complete.
        shutDown();
        QStringList written;
        // Hidden and system entries are included and every subfolder is visited: each folder must
        // be 0700 and each file 0600.
        QDirIterator it(home_->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const bool folder = QFileInfo(path).isDir();
            QCOMPARE(fileMode(path), folder ? 0700u : 0600u);
            if (!folder) written << QDir(home_->path()).relativeFilePath(path);
        }
        // These files must be among those written, so the mode check cannot pass on a near-empty
        // tree.
        for (const char* f : {"data/morvik/settings.gs", "data/morvik/settings.bak", "data/morvik/profile.gs",
                              "data/morvik/profile.bak", "data/morvik/pending_notifications.json",
                              "data/morvik/parse/parse_tarnvel.db"})
            QVERIFY2(written.contains(QString::fromLatin1(f)), qPrintable(written.join(", ")));
    }

    // A file that cannot be read stops the start-up with a dialog naming it;
    // the file is left byte for byte. "quit" quits; "move aside" keeps it
    // under a time-stamped name and starts with an empty one.
    // clang-format off
    void damagedFiles_data() {
        QTest::addColumn<QString>("file");      // relative to the data folder
        QTest::addColumn<QByteArray>("content");  // empty: a database of another password
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("moveAside");
        const QByteArray garbage("this is not a database\nsecond line\n");
        // Four damaged files, each ending once by quitting and once by moving aside: eight rows.
        // An empty reason checks only the path in the dialog.
        for (bool move : {false, true}) {
            const char* how = move ? "move aside" : "quit";
            QTest::addRow("database, garbage, %s", how)
                << "parse/parse_tarnvel.db" << garbage << "Invalid database format" << move;
            QTest::addRow("database, other password, %s", how)
                << "parse/parse_tarnvel.db" << QByteArray() << "Invalid codec signature" << move;
            QTest::addRow("settings, %s", how) << "settings.gs" << QByteArray("{\"agree_privacy") << "" << move;
            QTest::addRow("profile, %s", how) << "profile.gs" << QByteArray("\x01\x02garbage") << "" << move;
        }
    }
    // clang-format on
    void damagedFiles() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(bool, moveAside);
        const QString path = QDir(dataDir()).filePath(file);
        // Empty content means a real database encrypted with another password's codec, holding one
        // record; it is closed before start-up opens it.
        if (content.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            docdb::Database::Options options;
            options.codec = std::make_shared<docdb::XxteaCodec>(QStringLiteral("another password"));
            auto db = docdb::Database::open(path.toStdString(), options);
            db->store("task").add(json::object{{"objectId", "kept"}});
            db.reset();
        } else {
            writeRaw(path, content);
        }
        // The bytes and the sibling file names are recorded to show that start-up neither changes
        // the file nor adds anything beside it.
        const QByteArray before = readAll(path);
        const QStringList filesBefore = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);

        start();
        QVERIFY(settled());
        QCOMPARE(startup_->phase(), Phase::Failed);
        QVERIFY(!startup_->app());
        AppDialog* dialog = startup_->failureDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The dialog cannot be dismissed by clicking outside it; only its buttons end it.
        QVERIFY(!dialog->barrierDismissible());
        const QString body = dialog->findChild<QLabel*>("startupFailureBody")->text();
        QVERIFY2(body.contains(path), qPrintable(body));
        if (!reason.isEmpty()) QVERIFY2(body.contains(reason), qPrintable(body));
        QCOMPARE(startup_->failure()->path(), path);
        // Nothing touched the file or put anything beside it.
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), filesBefore);

        if (!moveAside) {
            QTest::mouseClick(button(dialog, false), Qt::LeftButton);
            // Quitting reports code 1 and leaves both the file and the Failed phase as they were.
            QCOMPARE(quits_, QList<int>{1});
            QCOMPARE(readAll(path), before);
            QCOMPARE(startup_->phase(), Phase::Failed);
            return;
        }
        // Moving aside resumes start-up with a fresh file; with no consent stored it stops at the
        // dialog.
        QTest::mouseClick(button(dialog, true), Qt::LeftButton);
        QVERIFY(settled());
        QCOMPARE(startup_->phase(), Phase::AwaitingConsent);
        QVERIFY(quits_.isEmpty());
        // The damaged file keeps its bytes under a name stamped with the clock's fixed moment,
        // with mode 0600.
        const QString aside = path + ".corrupt-20260601T100000";
        QCOMPARE(readAll(aside), before);
        QCOMPARE(fileMode(aside), 0600u);
        // Started empty: nothing of the damaged file is read again.
        if (QFile::exists(path)) QVERIFY(readAll(path) != before);
        if (file.endsWith(".db")) {
            QVERIFY(QFile::exists(path));
            // The new database is created but stays empty, since sample creation waits for
            // consent.
            QCOMPARE(sampleCount(), 0);
        }
    }

    // The background synchronisation starts once, last, with everything it
    // needs up; whether the user has agreed does not matter.
    void backgroundSyncStartsLast() {
        int runs = 0;
        bool ready = false;
        // Replaces the registered background sync with a probe that counts runs and checks, at the
        // moment it runs, that the database, storage, controllers, six Parse classes, cache path
        // and channel are all ready, and that the app window does not yet exist.
        Get::putInstance(std::make_unique<Initiator::BackgroundSync>(Initiator::BackgroundSync{[&] {
            ++runs;
            ready = TarnvelManager::database() && Get::isBuilt<StorageController>() &&
                    Get::isRegistered<UserController>() && Get::isRegistered<LocaleController>() &&
                    Get::isRegistered<ThemeController>() && Get::isRegistered<MainTabController>() &&
                    Get::isRegistered<FourQuadrantController>() && Get::isRegistered<ScheduleController>() &&
                    ParseManager::registeredClasses().size() == 6 && !Initiator::cachePath().isEmpty() &&
                    Initiator::channel() == QLatin1String("appstore") && !startup_->app();
        }}));
        start();
        QVERIFY(settled());
        // No consent is preset, yet the sync still runs exactly once.
        QCOMPARE(startup_->phase(), Phase::AwaitingConsent);
        QCOMPARE(runs, 1);
        QVERIFY(ready);
        QCOMPARE(Initiator::cachePath(), dataDir());
    }

    // The splash is on screen before the preload runs.
    void splashFirst() {
        // Right after begin the splash shows, the phase is Preloading and the database is not open
        // yet.
        start();
        QVERIFY(startup_->splash());
        QCOMPARE(startup_->phase(), Phase::Preloading);
        QVERIFY(!TarnvelManager::database());
        QVERIFY(settled());
    }
};

// QTEST_MAIN rather than the GUI-less variant, because the tests create widgets.
QTEST_MAIN(AppStartupTest)
#include "app_startup_test.moc"
