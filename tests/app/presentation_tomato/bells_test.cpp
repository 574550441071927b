/*
 * Tests the background-sound page and the reminder-sound page on top of TomatoFixture, after
 * init() wires the focus timer and clears the sound cache folders. A Navigator is built per page
 * with show(). Server downloads are answered by a FakeHttpServer whose URL is installed with
 * useServer(). The chosen bell is written and read through the stored profile. Playback is checked
 * through AppAudio::playing() and the oneShotEnded signal, which the tests emit themselves to end
 * a preview.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "audio/player.h"
#include "core/utils/app_audio.h"
#include "presentation/pages/notification_sound/notification_sound_page.h"
#include "presentation/pages/tomato/bells_controller.h"
#include "presentation/pages/tomato/bells_page.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/normal_button.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/toast_utils.h"
#include "support/fake_http_server.h"
#include "tomato_fixture.h"

using testsupport::FakeHttpServer;
using testsupport::HttpAnswer;
using tomatotest::TomatoFixture;

namespace {

// Expected bundled titles, compared as a set so order is free. There are 22 of them, and both the
// parsed list and the title translations must have the same count.
const QStringList kTitleKeys = {"none",        "rain",        "butterfly", "storm",  "cave",     "urban_rain",
                                "wind_chimes", "white_noise", "night",     "melody", "campfire", "mine",
                                "waterfall",   "orchestral",  "piano",     "bird",   "lounge",   "music_box",
                                "wind",        "flute",       "ocean",     "river"};
// Eight reminder sound names. With the system row, the reminder page has 9 rows.
const QStringList kReminderSounds = {"gangqin", "game_erhu", "liubang",   "sunshangxiang",
                                     "daji",    "wuzetian",  "sunwukong", "hanxin"};

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unopenable file yields empty bytes, so a missing file fails the size checks instead of
    // stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString toast() {
    LoadingOverlay* t = ToastUtils::toastOverlay();
    // Empty when there is no toast or it is hidden, so a check against QString() means "no toast
    // shown".
    return t && t->isVisible() ? t->message() : QString();
}

int indexOf(const BellsController& c, const QString& name) {
    for (int i = 0; i < c.list().size(); ++i)
        if (c.list()[i].name == name) return i;
    // -1 when the name is not listed.
    return -1;
}

}  // namespace

// The background-sound picker and the reminder-sound picker: the bundled
// list and files, fetching from a sound server or from the bundle, the
// stored choices, and the timer's loop around a preview. Nothing here needs
// speakers: what the shared player was asked to play is checked instead.
class BellsTest : public QObject {
    Q_OBJECT
    TomatoFixture f_;
    std::unique_ptr<Navigator> nav_;

    template <class Page>
    Page* show(Page* page) {
        // Assigning replaces, and so destroys, any navigator a previous call built.
        nav_ = std::make_unique<Navigator>(99902, page);
        nav_->resize(700, 900);
        nav_->show();
        // Returns null if the window is never exposed. Callers check the result with QVERIFY.
        return QTest::qWaitForWindowExposed(nav_.get()) ? page : nullptr;
    }

    void useServer(const QUrl& url) {
        // A fresh config carries only the server URL. Every other field keeps its default.
        AppConfig cfg;
        cfg.soundServerUrl = url;
        AppConfig::setCurrent(cfg);
    }

    void bell(const QString& name) {
        auto profile = StorageController::self().profile();
        profile->pomodoroConfig.bellName = name;
        // Stored through setProfile(), so the change goes through StorageController like any other
        // profile update.
        StorageController::self().setProfile(profile);
    }
    static QString storedBell() { return StorageController::self().profile()->pomodoroConfig.bellName; }

    // Both cache subfolders used below ("audio-ios" and "sounds") live here.
    static QString cacheFolder() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }

private slots:
    void init() {
        f_.setUp();
        // The bells' controller works on the focus timer's.
        Wiring::tomato();
        AppAudio::stop();
        // Copies or downloads left by an earlier test would count as downloaded and make the "not
        // yet there" checks fail.
        QDir(cacheFolder() + "/audio-ios").removeRecursively();
        QDir(cacheFolder() + "/sounds").removeRecursively();
    }
    void cleanup() {
        nav_.reset();
        AppAudio::stop();
        f_.tearDown();
    }

    // The list holds the titled sounds, each with the four keys only, Mute
    // first; every sound it names is bundled as MP4 audio, and every reminder
    // sound as MP3.
    void bundledListAndFiles() {
        // Resources are registered before the asset and bundled sound paths are read.
        AppAudio::registerResources();
        const QJsonArray raw = QJsonDocument::fromJson(readAll(BellsController::kBellsAsset)).array();
        QCOMPARE(raw.size(), kTitleKeys.size());
        QStringList names;
        for (const QJsonValue& v : raw) {
            // QJsonObject keeps its keys sorted, so the expected list is in alphabetical order and
            // any extra or missing key fails.
            QCOMPARE(v.toObject().keys(), (QStringList{"image", "image_selected", "name", "sound"}));
            names << v.toObject().value("name").toString();
        }
        QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>(kTitleKeys.begin(), kTitleKeys.end()));

        const QList<BellModel> list = BellsController::readBells();
        QCOMPARE(list.size(), raw.size());
        // Mute ("none") comes first and has an empty sound.
        QCOMPARE(list.first().name, QString("none"));
        QCOMPARE(list.first().sound, QString());
        QCOMPARE(BellsController::language().keys().size(), kTitleKeys.size());
        QCOMPARE(BellsController::language().value("urban_rain"), QString("Urban Rain"));
        QSet<QString> sounds;
        for (const BellModel& b : list.mid(1)) {
            QVERIFY2(!b.isSilent(), qPrintable(b.name));
            sounds.insert(b.sound);
            const QByteArray bytes = readAll(AppAudio::bundledSoundPath(b.sound));
            // Bytes 4 to 7 of an MP4 file hold the "ftyp" box type, and real audio is checked to
            // exceed 4096 bytes.
            QVERIFY2(bytes.size() > 4096, qPrintable(b.sound));
            QCOMPARE(bytes.mid(4, 4), QByteArray("ftyp"));
            // Each entry must survive a toJson/fromJson round trip unchanged.
            QCOMPARE(BellModel::fromJson(b.toJson()), std::optional<BellModel>(b));
        }
        // No two sounds share a file: the distinct sounds number one less than the entries, Mute
        // being the one without a sound.
        QCOMPARE(sounds.size(), list.size() - 1);
        for (const QString& name : kReminderSounds) {
            const QByteArray bytes = readAll(NotificationSoundPage::soundResource(name));
            QVERIFY2(bytes.size() > 1024, qPrintable(name));
            // An MPEG audio frame, no tags in front.
            QCOMPARE(quint8(bytes[0]), quint8(0xFF));
            // 0xFF followed by the top three bits set is the 11-bit MPEG frame sync, so no ID3 tag
            // precedes it.
            QCOMPARE(quint8(bytes[1]) & 0xE0, 0xE0);
        }
        // The system sound has no bundled resource.
        QVERIFY(!QFile::exists(NotificationSoundPage::soundResource(NotificationSoundPage::kSystemSound)));
    }

    // clang-format off
    void damagedListEntriesAreLeftOut_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("kept");
        // A valid entry. Each damaged case appends a bad entry after it and expects only "rain" to
        // survive.
        const QByteArray good = R"({"name":"rain","image":"","image_selected":"","sound":"rain"})";
        // Anything that is not a JSON array, or is not JSON at all, yields an empty list.
        QTest::newRow("not a list") << QByteArray(R"({"name":"rain"})") << QStringList{};
        QTest::newRow("not JSON") << QByteArray("[{") << QStringList{};
        QTest::newRow("unknown title") << "[" + good + R"(,{"name":"thunder","image":"","image_selected":"","sound":"x1"}])"
                                       << QStringList{"rain"};
        QTest::newRow("missing key") << "[" + good + R"(,{"name":"wind","image":"","sound":"wind"}])"
                                     << QStringList{"rain"};
        QTest::newRow("sound not a text") << "[" + good + R"(,{"name":"wind","image":"","image_selected":"","sound":3}])"
                                          << QStringList{"rain"};
        // A sound value that names a path is rejected rather than resolved.
        QTest::newRow("sound names a path") << "[" + good
            + R"(,{"name":"wind","image":"","image_selected":"","sound":"../../settings"}])" << QStringList{"rain"};
    }
    // clang-format on
    void damagedListEntriesAreLeftOut() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        QFile file(dir.filePath("bells.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        QStringList names;
        // Parses the temporary file through the path overload of readBells().
        for (const BellModel& b : BellsController::readBells(file.fileName())) names << b.name;
        QCOMPARE(names, kept);
    }

    // Without a sound server every bundled sound counts as downloaded and is
    // played from its place in the cache, a copy of the bundled bytes.
    void bundledSoundsStandInForTheServer() {
        // Precondition: the fixture configures no sound server.
        QVERIFY(AppConfig::current().soundServerUrl.isEmpty());
        BellsPage* page = show(new BellsPage);
        QVERIFY(page);
        BellsController* c = page->controller();
        QCOMPARE(c->list().size(), kTitleKeys.size());
        for (int i = 0; i < c->list().size(); ++i) {
            QVERIFY2(page->checkBox(i), qPrintable(c->list()[i].name));
            // Without a server every row gets a checkbox and no download button.
            QVERIFY(!page->downloadButton(i));
        }
        const QString file = AppAudio::soundFilePath("ocean");
        // Nothing is cached before the first tap, so the copy seen below comes from that tap.
        QVERIFY(!QFile::exists(file));
        page->tapCheckBox(indexOf(*c, "ocean"));
        QCOMPARE(storedBell(), QString("ocean"));
        QCOMPARE(AppAudio::playing().name, QString("ocean"));
        // A preview plays once. Only the timer loops.
        QVERIFY(!AppAudio::playing().loop);
        QCOMPARE(readAll(file), readAll(AppAudio::bundledSoundPath("ocean")));
        // The tick is awaited with QTRY because it can appear after the tap returns.
        QTRY_VERIFY(page->checkBox(indexOf(*c, "ocean"))->isSelected());
        // A name that is not bundled is not there either.
        QVERIFY(!AppAudio::isDownloaded("thunder"));
        // A name with no bundled file is neither downloaded nor downloadable.
        QVERIFY(!QCoro::waitFor(AppAudio::toDownload("thunder")));
    }

    // clang-format off
    void downloadFromTheSoundServer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("ok");
        QTest::newRow("200") << 200 << false << true;
        QTest::newRow("404") << 404 << false << false;
        QTest::newRow("cut connection") << 200 << true << false;
    }
    // clang-format on
    void downloadFromTheSoundServer() {
        QFETCH(int, status);
        QFETCH(bool, cut);
        QFETCH(bool, ok);
        AppAudio::registerResources();
        const QByteArray body = readAll(AppAudio::bundledSoundPath("rain"));
        // Every path not answered below gets a 404.
        FakeHttpServer server(HttpAnswer::reply(404, "not found"));
        HttpAnswer answer = HttpAnswer::reply(status, status == 200 ? body : QByteArray("no"), "audio/mp4");
        // The cut answer ends after a third of the body, so the file arrives incomplete.
        server.answer("/s/audio-ios/rain.m4a", cut ? answer.cutAfter(body.size() / 3) : answer);
        // With base "/s/", the rain file is requested at "/s/audio-ios/rain.m4a", as counted
        // below.
        useServer(QUrl(server.url("/s/")));

        BellsPage* page = show(new BellsPage);
        QVERIFY(page);
        BellsController* c = page->controller();
        const int rain = indexOf(*c, "rain");
        // With a server only what came from it counts; silence needs nothing.
        QVERIFY(page->checkBox(0));
        QVERIFY(!page->checkBox(rain));
        QVERIFY(page->downloadButton(rain));
        QCOMPARE(page->downloadButton(rain)->text(), QString("Download"));

        page->tapDownload(rain);
        // Downloading is reported right after the tap and cleared once it finishes, which QTRY
        // waits for.
        QVERIFY(c->isDownloading("rain"));
        QTRY_VERIFY(!c->isDownloading("rain"));
        // Exactly one request, with no retry.
        QCOMPARE(server.requestCount("/s/audio-ios/rain.m4a"), 1);
        QCOMPARE(AppAudio::isDownloaded("rain"), ok);
        if (ok) {
            QTRY_VERIFY(page->checkBox(rain));
            QVERIFY(!page->downloadButton(rain));
            QCOMPARE(readAll(AppAudio::soundFilePath("rain")), body);
            QCOMPARE(toast(), QString());
        } else {
            QTRY_VERIFY(page->downloadButton(rain) && page->downloadButton(rain)->isEnabled());
            QVERIFY(!page->checkBox(rain));
            QCOMPARE(toast(), QString("Download failed, please try again later"));
            // Nothing half-written is left to be played.
            QCOMPARE(QDir(cacheFolder() + "/audio-ios").entryList(QDir::Files), QStringList{});
            AppAudio::play("rain", true);
            QCOMPARE(AppAudio::playing().name, QString());
        }
        // The choice is unchanged either way.
        QCOMPARE(storedBell(), QString());
    }

    // clang-format off
    void storedChoiceIsKept_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("mute") << "" << "none";
        QTest::newRow("rain") << "rain" << "rain";
        // A stored name that is no longer listed is kept as is, and it ticks no row because ""
        // matches no name.
        QTest::newRow("a sound no longer listed") << "gone" << "";
    }
    // clang-format on
    void storedChoiceIsKept() {
        QFETCH(QString, stored);
        QFETCH(QString, ticked);
        bell(stored);
        // Two openings check that constructing the page does not rewrite the stored choice.
        for (int opening = 0; opening < 2; ++opening) {
            auto page = std::make_unique<BellsPage>();
            BellsController* c = page->controller();
            QCOMPARE(c->curBellName(), stored);
            QCOMPARE(storedBell(), stored);
            for (int i = 0; i < c->list().size(); ++i)
                QCOMPARE(page->checkBox(i)->isSelected(), c->list()[i].name == ticked);
        }
    }

    // Choosing Mute stops the preview and empties "bellName"; opened again,
    // the page still shows Mute.
    void choosingMuteStopsAndStaysChosen() {
        bell("rain");
        {
            auto page = std::make_unique<BellsPage>();
            page->tapCheckBox(indexOf(*page->controller(), "rain"));
            QCOMPARE(AppAudio::playing().name, QString("rain"));
            page->tapCheckBox(0);
            QCOMPARE(AppAudio::playing().name, QString());
            QCOMPARE(storedBell(), QString());
        }
        auto page = std::make_unique<BellsPage>();
        QCOMPARE(page->controller()->curBellName(), QString());
        QTRY_VERIFY(page->checkBox(0)->isSelected());
        QVERIFY(!page->checkBox(indexOf(*page->controller(), "rain"))->isSelected());
        // After Mute, the timer has no bell to play.
        QVERIFY(!f_.timer().isHasBell());
    }

    // A preview while a cycle counts takes the one player for a moment; at
    // its end the timer loops the chosen sound again. Without a cycle the
    // preview just ends.
    void previewDuringACycleResumesTheLoop() {
        f_.lengths(1500, 300);
        bell("rain");
        TomatoController& timer = f_.timer();
        QVERIFY(timer.startTomato());
        // Moving the clock past the start delay puts the timer into counting, which starts the
        // looped bell.
        f_.clock->advance(TomatoController::kStartDelayMs);
        QVERIFY(timer.isCounting());
        QCOMPARE(AppAudio::playing().name, QString("rain"));
        QVERIFY(AppAudio::playing().loop);

        BellsPage* page = show(new BellsPage);
        QVERIFY(page);
        page->tapCheckBox(indexOf(*page->controller(), "wind"));
        // Tapping "wind" also stores it as the bell, so when the preview ends the timer loops
        // "wind", not "rain".
        QCOMPARE(AppAudio::playing().name, QString("wind"));
        QVERIFY(!AppAudio::playing().loop);
        // The test emits the end of the one-shot itself, since nothing is actually played.
        emit AppAudio::events()->oneShotEnded("wind");
        QCOMPARE(AppAudio::playing().name, QString("wind"));
        QVERIFY(AppAudio::playing().loop);

        // Mute while counting: the loop ends and nothing resumes it.
        page->tapCheckBox(0);
        QCOMPARE(AppAudio::playing().name, QString());
        // After Mute, a late end signal does not bring the loop back.
        emit AppAudio::events()->oneShotEnded("wind");
        QCOMPARE(AppAudio::playing().name, QString());

        // With the timer stopped, the end of a preview leaves playback unlooped.
        timer.stop();
        page->tapCheckBox(indexOf(*page->controller(), "river"));
        emit AppAudio::events()->oneShotEnded("river");
        QVERIFY(!AppAudio::playing().loop);
    }

    // The shared player reports the end of a one-shot it could not play, so
    // a damaged file never leaves the timer silent for good.
    void aDamagedPreviewEndsAtOnce() {
        const QString path = AppAudio::soundFilePath("broken");
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // 12 bytes repeated 200 times give 2400 bytes of text in the cache path.
        damaged.write(QByteArray("not a sound ").repeated(200));
        damaged.close();
        QSignalSpy ended(AppAudio::events(), &AppAudioEvents::oneShotEnded);
        AppAudio::play("broken");
        QVERIFY(AppAudio::player());
        // Without a media backend the player cannot fail on the file, so there is nothing to
        // observe.
        if (!AppAudio::player()->isAvailable()) QSKIP("no media backend here");
        // Waits up to 10 s for the player to report the failed one-shot as ended.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QCOMPARE(ended.first().first().toString(), QString("broken"));
        QCOMPARE(AppAudio::playing().name, QString());
    }

    // clang-format off
    void reminderSoundRows_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("ticked");
        // Each stored sound name maps to the id of the row that must be ticked. The system row
        // uses kSystem.
        QTest::newRow("piano") << "gangqin" << 40001;
        QTest::newRow("system") << "system_sound" << int(NotificationSoundPage::kSystem);
        QTest::newRow("erhu") << "game_erhu" << 40002;
        QTest::newRow("han xin") << "hanxin" << 40008;
    }
    // clang-format on
    void reminderSoundRows() {
        QFETCH(QString, stored);
        QFETCH(int, ticked);
        auto profile = StorageController::self().profile();
        profile->notificationSoundName = stored;
        StorageController::self().setProfile(profile);
        NotificationSoundPage page;
        // Opening the page makes no player: that waits for a preview.
        QVERIFY(page.player() == nullptr);
        QCOMPARE(page.rows().size(), 9);
        QCOMPARE(page.row(40003)->item().title, QString("Liu Bang"));
        for (SettingListItemWidget* row : page.rows()) {
            QCOMPARE(row->item().type, SettingItemType::SELECTABLE);
            QCOMPARE(row->item().onOff, row->item().id == ticked);
        }
        // The hint text must mention "[Notification]".
        QVERIFY(page.hint()->text().contains("[Notification]"));
    }

    // A tap stores the sound at once and previews it with the page's own
    // player; the shared player and its loop are left alone.
    void choosingAReminderSound() {
        bell("rain");
        // The shared player loops rain before the page opens, so the page can be shown not to
        // disturb it.
        AppAudio::play("rain", true);
        NotificationSoundPage* page = show(new NotificationSoundPage);
        QVERIFY(page);
        QVERIFY(page->player() == nullptr);
        // Row 40005 stores "daji" at once; the tick on the row is awaited.
        page->onItemTap(40005);
        QCOMPARE(StorageController::self().profile()->notificationSoundName, QString("daji"));
        QTRY_VERIFY(page->row(40005) && page->row(40005)->item().onOff);
        QVERIFY(!page->row(40001)->item().onOff);
        QVERIFY(page->player());
        QVERIFY(page->player() != AppAudio::player());
        // The page's own player plays a cache copy of the resource, byte for byte the same.
        QCOMPARE(page->player()->source(), cacheFolder() + "/sounds/daji.mp3");
        QCOMPARE(readAll(cacheFolder() + "/sounds/daji.mp3"), readAll(NotificationSoundPage::soundResource("daji")));
        QCOMPARE(AppAudio::playing().name, QString("rain"));

        // Choosing the system sound stops the page's player and stores "system_sound".
        page->onItemTap(NotificationSoundPage::kSystem);
        QCOMPARE(StorageController::self().profile()->notificationSoundName, QString("system_sound"));
        QCOMPARE(page->player()->state(), audio::State::Stopped);
        QTRY_VERIFY(page->row(NotificationSoundPage::kSystem) &&
                    page->row(NotificationSoundPage::kSystem)->item().onOff);
    }
};

QTEST_MAIN(BellsTest)
#include "bells_test.moc"
