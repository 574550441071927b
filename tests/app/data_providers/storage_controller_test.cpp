/*
 * Tests StorageController against the fixture's temporary folder, covering both the objects it
 * hands out and the JSON it leaves in profile.gs, profile.bak and settings.gs. Each test opens a
 * controller with openIn on that folder, reads or writes the profile and settings, and checks the
 * results, sometimes reopening to see what a later start would read. init resets the Get registry,
 * sets up the fixture with a manual clock at a fixed morning time and selects English. cleanup
 * drops the clock and tears the fixture down. The two helpers seed and inspect whole JSON files,
 * and withFileSizeLimit makes the disk refuse writes.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "jsonutil/json_util.h"
#include "support/app_fixture.h"
#include "support/file_faults.h"
#include "presentation/app/wiring.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Returns a null JSON value when the file cannot be opened or does not parse, so a missing or
// broken file compares unequal to any stored object instead of ending the test.
json::value fileJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return json::value();
    auto v = jsonutil::parse(f.readAll());
    return v ? *v : json::value();
}

// Truncates first so a seeded file replaces anything already there; qFatal stops the run when the
// folder cannot be written, since every later check would read the wrong content.
void writeFile(const QString& path, const json::value& v) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    f.write(jsonutil::toBytes(v));
}

}  // namespace

class StorageControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Get::reset comes first so no controller built by an earlier test survives; the clock's
    // seconds and milliseconds reappear in the repaired reminder times checked below.
    void init() {
        Get::reset();
        app_.setUp(QDateTime(QDate(2026, 10, 24), QTime(8, 0, 12, 345)));
        QVERIFY(app_.dir->isValid());
        // cleanup releases this reference before tearing the fixture down.
        clock_ = app_.clock;
        // The default profile's reminder titles follow this language, so each test starts from
        // English.
        TranslationService::setLanguage("en");
    }
    void cleanup() {
        clock_.reset();
        app_.tearDown();
    }

    void freshInstallationStoresNothing() {
        auto s = StorageController::openIn(app_.dir->path());
        // The spy is attached before the first read, so building the default would be counted if
        // it published anything.
        QSignalSpy spy(s.get(), &StorageController::profileChanged);
        const auto a = s->profile();
        // One default, kept until one is written, for the language shown:
        // its reminders are in the screen's language, its own is Chinese.
        QVERIFY(a);
        QCOMPARE(s->profile().get(), a.get());
        QCOMPARE(a->locale, QString("zh"));
        QVERIFY(*a == ProfileModel());
        QCOMPARE(a->reminds[0].title, QString("Morning Reminder"));
        // After the switch the default's reminder titles differ from the English ones, so the
        // default handed out depends on the language in effect at the read.
        TranslationService::setLanguage("zh");
        const auto b = s->profile();
        QVERIFY(*b == ProfileModel());
        QVERIFY(b->reminds[0].title != a->reminds[0].title);
        TranslationService::setLanguage("en");
        // Neither read nor the language switch emitted profileChanged, and no profile.gs exists:
        // reading never writes.
        QCOMPARE(spy.count(), 0);
        QVERIFY(!QFile::exists(app_.dir->filePath("profile.gs")));

        // Every settings accessor on an empty folder gives its default: no first-launch time,
        // calendar view 3, no login, no task filter, empty history, HTTPS off and all three flags
        // false.
        QVERIFY(!s->firstLaunchTime());
        QCOMPARE(s->calendarDefaultView(), 3);
        QCOMPARE(s->loginType(), LoginType::none);
        QVERIFY(!s->taskFilter());
        QVERIFY(s->searchHistories().isEmpty());
        QVERIFY(!s->parseConfigModel()->webAppUseHttps);
        QVERIFY(!s->isAgreePrivacyProtocol());
        QVERIFY(!s->isMorningEvening());
        QVERIFY(!s->isCreatedSampleTask());
    }

    void writtenProfileIsTheObjectReadAndPublished() {
        auto s = StorageController::openIn(app_.dir->path());
        QSignalSpy spy(s.get(), &StorageController::profileChanged);
        auto p = s->profile();
        p->themeMode = "dark";
        // setProfile keeps and emits the very pointer passed in, so the caller, readers and
        // listeners share one object.
        s->setProfile(p);
        QCOMPARE(spy.count(), 1);
        // The signal argument is a shared_ptr inside a QVariant; comparing get() checks identity,
        // not just equal content.
        QCOMPARE(spy.at(0).at(0).value<std::shared_ptr<ProfileModel>>().get(), p.get());
        QCOMPARE(s->profile().get(), p.get());
        // In-place changes are seen before the write-back...
        p->locale = "en";
        QCOMPARE(s->profile()->locale, QString("en"));
        s->setProfile(p);
        QCOMPARE(spy.count(), 2);
        // ...and reach the file with it.
        QCOMPARE(fileJson(app_.dir->filePath("profile.gs")).at("profile_v1").at("locale"), json::value("en"));
        // Each save writes the backup with the same content as the main file.
        QCOMPARE(fileJson(app_.dir->filePath("profile.bak")), fileJson(app_.dir->filePath("profile.gs")));

        // A listener that reads the profile in its handler sees the saved one.
        std::shared_ptr<ProfileModel> seen;
        // The handler reads back through the controller, which shows the cached pointer is
        // replaced before profileChanged is emitted.
        connect(s.get(), &StorageController::profileChanged, this, [&] { seen = s->profile(); });
        auto other = std::make_shared<ProfileModel>();
        s->setProfile(other);
        QCOMPARE(seen.get(), other.get());

        // Reopened, the profile is decoded from the file.
        auto again = StorageController::openIn(app_.dir->path());
        // Compared by value, since the reopened controller decodes its own object.
        QVERIFY(*again->profile() == *other);
    }

    // Each row names a key to erase, or key=JSON to overwrite, in an otherwise default stored
    // profile; "written" says whether the repair must be saved and published. For example
    // "reminds=[]" splits into "reminds" and "[]", so reminds becomes an empty array.
    void olderProfileIsRepaired_data() {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<bool>("written");
        QTest::newRow("without reminds") << "reminds" << true;
        QTest::newRow("with empty reminds") << "reminds=[]" << true;
        QTest::newRow("without sound") << "notificationSoundName" << false;
        QTest::newRow("with an empty sound") << "notificationSoundName=\"\"" << false;
        QTest::newRow("without note settings") << "noteConfig" << false;
        QTest::newRow("with a bad theme colour") << "themeColorValue=\"red\"" << false;
    }
    void olderProfileIsRepaired() {
        QFETCH(QString, drop);
        QFETCH(bool, written);
        // Starts from the model's own serialised defaults so only the damaged key differs; locale
        // "en" shows the stored profile was read rather than the default "zh".
        json::object stored = ProfileModel().toJson();
        stored["locale"] = "en";
        // One part means erase the key; two parts means parse the right-hand side as JSON and
        // store it.
        const QStringList parts = drop.split('=');
        if (parts.size() == 1)
            stored.erase(parts[0].toStdString());
        else
            stored[parts[0].toStdString()] = *jsonutil::parse(parts[1].toUtf8());
        writeFile(app_.dir->filePath("profile.gs"), json::object{{"profile_v1", stored}});

        auto s = StorageController::openIn(app_.dir->path());
        // The spy is attached after openIn but before the first read, and a written repair is
        // still counted, so the repair happens when the profile is first read, not on opening.
        QSignalSpy spy(s.get(), &StorageController::profileChanged);
        const auto p = s->profile();
        QCOMPARE(p->locale, QString("en"));
        // Every row expects the same repaired defaults for sound, note settings and theme colour,
        // whichever key was damaged.
        QCOMPARE(p->notificationSoundName, QString("gangqin"));
        QVERIFY(p->noteConfig && !p->noteConfig->multiRowsDisplay);
        QCOMPARE(p->themeColorValue, 0xFFF44336u);
        // Only missing or empty reminders cause a write-back; the other repairs stay in memory
        // until something else saves.
        QCOMPARE(spy.count(), written ? 1 : 0);
        if (written) {
            QCOMPARE(spy.at(0).at(0).value<std::shared_ptr<ProfileModel>>().get(), p.get());
            QCOMPARE(s->profile().get(), p.get());
            // Fixed Chinese texts whatever the language.
            QCOMPARE(p->reminds.size(), 2);
            QCOMPARE(p->reminds[0].title, QString("早提醒"));
            QCOMPARE(p->reminds[0].desc, QString("一日之计在于晨，安排一下今天的事项吧~"));
            QCOMPARE(p->reminds[1].title, QString("晚提醒"));
            QCOMPARE(p->reminds[1].desc, QString("温故而知新，总结一下今天的收获吧~"));
            // With the clock at 08:00:12.345 the reminders keep its seconds and milliseconds and
            // take fixed hours and minutes, 09:09 and 21:21.
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(p->reminds[0].time).time(), QTime(9, 9, 12, 345));
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(p->reminds[1].time).time(), QTime(21, 21, 12, 345));
            // The repaired reminders reached the file, not just memory.
            QCOMPARE(fileJson(app_.dir->filePath("profile.gs")).at("profile_v1").at("reminds").as_array().size(), 2u);
        } else {
            // Decoded once: in-place changes are seen by every reader.
            QCOMPARE(s->profile().get(), p.get());
            QCOMPARE(p->reminds.size(), 2);
        }
    }

    void writingTwicePublishesInOrder() {
        auto s = StorageController::openIn(app_.dir->path());
        QList<QString> order;
        connect(s.get(), &StorageController::profileChanged, this,
                [&](std::shared_ptr<ProfileModel> p) { order << p->locale; });
        auto a = std::make_shared<ProfileModel>();
        a->locale = "a";
        auto b = std::make_shared<ProfileModel>();
        b->locale = "b";
        s->setProfile(a);
        s->setProfile(b);
        // Each setProfile emits before it returns, so two writes give two emissions in call order.
        QCOMPARE(order, (QList<QString>{"a", "b"}));
    }

    // A write the disk refuses publishes nothing and is undone in memory:
    // what the screens read next is what is stored.
    void failedWriteIsUndoneAndPublishesNothing_data() {
        // One row undoes to the built default, the other to a profile saved beforehand.
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("no profile stored yet") << false;
        QTest::newRow("a stored profile") << true;
    }
    void failedWriteIsUndoneAndPublishesNothing() {
        QFETCH(bool, storedBefore);
        auto s = StorageController::openIn(app_.dir->path());
        if (storedBefore) {
            auto first = s->profile();
            // "light" differs from both the default "system" and the refused "dark", so the check
            // below can tell which one survived.
            first->themeMode = "light";
            QVERIFY(s->setProfile(first));
        }
        QSignalSpy published(s.get(), &StorageController::profileChanged);
        QSignalSpy refused(s.get(), &StorageController::profileNotStored);
        auto p = s->profile();
        p->themeMode = "dark";
        bool written = true;
        // Under a 16-byte file limit the writes fail; && stops at the first refusal, and either
        // way the result is false and profileNotStored is emitted exactly once.
        withFileSizeLimit(16, [&] { written = s->setLocale("en") && s->setProfile(p); });
        QVERIFY(!written);
        QCOMPARE(published.count(), 0);
        QCOMPARE(refused.count(), 1);
        // The cache no longer holds the caller's object, so editing p after a refused write does
        // not change what readers see.
        QVERIFY(s->profile().get() != p.get());
        QCOMPARE(s->profile()->themeMode, QString(storedBefore ? "light" : "system"));
        // The locale set through setLocale was refused as well, so it stays at the default.
        QCOMPARE(s->profile()->locale, QString("zh"));
        // Two reads give one pointer: the restored profile is cached again rather than rebuilt on
        // each read.
        QCOMPARE(s->profile().get(), s->profile().get());
        // The next start reads the same.
        auto again = StorageController::openIn(app_.dir->path());
        QCOMPARE(again->profile()->themeMode, s->profile()->themeMode);
    }

    // A profile whose values cannot all be read is kept aside as it was
    // before anything writes over it.
    void damagedProfileIsKeptBeforeItIsRewritten() {
        json::object stored = ProfileModel().toJson();
        // A number where the locale string belongs and a string for the reminders leave the
        // profile only partly readable; the unreadable locale reads as "zh".
        stored["locale"] = 7;
        stored["reminds"] = "none";
        const json::value content = json::object{{"profile_v1", stored}};
        writeFile(app_.dir->filePath("profile.gs"), content);
        auto s = StorageController::openIn(app_.dir->path());
        const auto p = s->profile();
        QCOMPARE(p->locale, QString("zh"));
        p->themeMode = "dark";
        QVERIFY(s->setProfile(p));
        // The copy set aside is named profile.gs.corrupt- plus a suffix the test does not fix, so
        // it is found by pattern.
        const QStringList aside = QDir(app_.dir->path()).entryList({"profile.gs.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        // The copy holds exactly the damaged JSON that was seeded, compared after parsing.
        QCOMPARE(fileJson(app_.dir->filePath(aside.first())), content);
        // Owner read and write only.
        QCOMPARE(fileMode(app_.dir->filePath(aside.first())), 0600u);
        QCOMPARE(fileJson(app_.dir->filePath("profile.gs")).at("profile_v1").at("themeMode"), json::value("dark"));
        // Once: the file now holds a profile that reads whole.
        QVERIFY(s->setProfile(p));
        QCOMPARE(QDir(app_.dir->path()).entryList({"profile.gs.corrupt-*"}).size(), 1);
    }

    void settingsKeys() {
        {
            auto s = StorageController::openIn(app_.dir->path());
            s->setFirstLaunchTime(1000);
            s->setFirstLaunchTime(2000);
            // Only the first call takes effect; the later 2000 is ignored.
            QCOMPARE(s->firstLaunchTime().value(), 1000);
            s->setCalendarDefaultView(0);
            s->setLoginType(LoginType::apple);
            s->setSearchHistories({"milk", "长城"});
            s->setTaskFilter(QString("[]"));
            s->setAgreePrivacyProtocol();
            s->setMorningEvening();
            s->setCreatedSampleTask();
            auto config = std::make_shared<ParseConfigModel>();
            config->webAppUseHttps = true;
            s->setParseConfigModel(config);
            // The setter keeps the object passed in, as setProfile does.
            QCOMPARE(s->parseConfigModel().get(), config.get());
        }
        const json::value file = fileJson(app_.dir->filePath("settings.gs"));
        // LoginType::apple is stored as the integer 3.
        QCOMPARE(file.at("login_type"), json::value(3));
        QCOMPARE(file.at("agree_privacy_protocol"), json::value(true));
        // The parse config is stored as a nested object with snake_case keys.
        QCOMPARE(file.at("parse_config_model"), json::value({{"web_app_use_https", true}}));

        auto s = StorageController::openIn(app_.dir->path());
        QCOMPARE(s->firstLaunchTime().value(), 1000);
        QCOMPARE(s->calendarDefaultView(), 0);
        QCOMPARE(s->loginType(), LoginType::apple);
        QCOMPARE(s->searchHistories(), (QStringList{"milk", "长城"}));
        QCOMPARE(s->taskFilter().value(), QString("[]"));
        QVERIFY(s->isAgreePrivacyProtocol() && s->isMorningEvening() && s->isCreatedSampleTask());
        QVERIFY(s->parseConfigModel()->webAppUseHttps);
        // Clearing the filter with nullopt removes its key from settings.gs rather than storing
        // null.
        s->setTaskFilter(std::nullopt);
        QVERIFY(!s->taskFilter());
        QVERIFY(!fileJson(app_.dir->filePath("settings.gs")).as_object().contains("task_filter_list"));
    }

    void unreadableValuesReadAsDefaults() {
        // Each key holds a value of the wrong type or out of range; each reads as its default,
        // except the search history, which keeps its string entries and drops the number.
        writeFile(app_.dir->filePath("settings.gs"),
                  json::object{{"login_type", 9},
                               {"calendar_default_view", "x"},
                               {"search_history", {"a", 1, "b"}},
                               {"parse_config_model", {{"web_app_use_https", "yes"}}},
                               {"task_filter_list", 5},
                               {"agree_privacy_protocol", "true"}});
        auto s = StorageController::openIn(app_.dir->path());
        QCOMPARE(s->loginType(), LoginType::none);
        QCOMPARE(s->calendarDefaultView(), 3);
        QCOMPARE(s->searchHistories(), (QStringList{"a", "b"}));
        QVERIFY(!s->parseConfigModel()->webAppUseHttps);
        QVERIFY(!s->taskFilter());
        QVERIFY(!s->isAgreePrivacyProtocol());
    }

    void profileFromBackupWhenMainIsDamaged() {
        json::object stored = ProfileModel().toJson();
        stored["locale"] = "en";
        writeFile(app_.dir->filePath("profile.bak"), json::object{{"profile_v1", stored}});
        QFile main(app_.dir->filePath("profile.gs"));
        QVERIFY(main.open(QIODevice::WriteOnly));
        // Cut off mid-object so the main file fails to parse, while the backup holds a valid
        // profile with locale "en".
        main.write("{\"profile_v1\":{\"loc");
        main.close();
        auto s = StorageController::openIn(app_.dir->path());
        QCOMPARE(s->profile()->locale, QString("en"));
        // Once the profile has been read, the main file again holds the backup's content, not only
        // the in-memory value.
        QCOMPARE(fileJson(app_.dir->filePath("profile.gs")).at("profile_v1").at("locale"), json::value("en"));
    }

    void registeredLazilyAndFoundBySelf() {
        // storageIn only registers how to build the controller; Get builds it on the first self()
        // call and later calls return the same instance.
        Wiring::storageIn(app_.dir->path());
        QVERIFY(!Get::isBuilt<StorageController>());
        StorageController& s = StorageController::self();
        QVERIFY(Get::isBuilt<StorageController>());
        QCOMPARE(&StorageController::self(), &s);
        s.setCalendarDefaultView(2);
        // The controller found through self() writes settings.gs in the folder given to storageIn.
        QVERIFY(QFile::exists(app_.dir->filePath("settings.gs")));
    }

private:
    // Supplies the temporary folder and the manual clock, and is set up and torn down around each
    // test.
    testsupport::AppFixture app_;
    std::shared_ptr<timebase::ManualClock> clock_;
};

QTEST_GUILESS_MAIN(StorageControllerTest)
#include "storage_controller_test.moc"
