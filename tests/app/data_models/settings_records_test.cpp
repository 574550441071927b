/*
 * Tests the settings records: ProfileModel with its nested config parts, plus TaskFilterModel and
 * ParseConfigModel. It covers JSON encoding, strict decoding with fromJson and lenient decoding
 * with fromJsonLenient. init pins the shared clock to one fixed moment, because the default
 * reminders take their times from now; cleanup removes that clock so no other test sees it.
 * Data-driven rows build JSON from the default profile with one key changed or removed (via
 * profileWith and nestedWith) and serialize it; the matching test parses it back with js. Strict
 * decoding must give no value on a bad field, while lenient decoding keeps the good fields, puts
 * defaults in the bad ones and reports each problem.
 */
#include <QTest>
#include <limits>

#include "core/translations/translation_service.h"
#include "data/models/note_config.h"
#include "data/models/parse_config_model.h"
#include "data/models/pomodoro_config.h"
#include "data/models/profile_model.h"
#include "data/models/quadrant_config.h"
#include "data/models/setting_config.h"
#include "data/models/task_config.h"
#include "data/models/task_filter_model.h"
#include "jsonutil/json_util.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

using testsupport::js;

// The default profile's JSON with `key` replaced (or removed when `value`
// is nullptr text).
json::object profileWith(const char* key, const char* value) {
    // Starting from the default profile's encoding means each row differs from a valid document in
    // exactly one key. `value` is JSON text parsed by js: "\"blue\"" becomes a string, "1" a
    // number and "null" a JSON null.
    json::object o = ProfileModel().toJson();
    if (value)
        o[key] = js(value);
    else
        o.erase(key);
    return o;
}

// Like profileWith, but one level down: `part` must name a key whose value is an object in the
// default encoding, since boost::json's as_object throws on any other kind. Only the key inside
// that part is replaced or removed.
json::object nestedWith(const char* part, const char* key, const char* value) {
    json::object o = ProfileModel().toJson();
    json::object& inner = o[part].as_object();
    if (value)
        inner[key] = js(value);
    else
        inner.erase(key);
    return o;
}

}  // namespace

class SettingsRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // A ManualClock fixes now, so defaults derived from the clock, such as the reminder times,
    // compare exactly.
    void init() {
        timebase::Clock::setInstance(
            std::make_shared<timebase::ManualClock>(QDateTime(QDate(2026, 3, 28), QTime(14, 25, 31, 250))));
    }
    // Resetting to nullptr keeps the manual clock from leaking into later tests.
    void cleanup() { timebase::Clock::setInstance(nullptr); }

    void defaultProfile() {
        const ProfileModel p;
        // The default profile carries exactly two reminders, with translated titles and texts.
        QCOMPARE(p.reminds.size(), 2);
        QCOMPARE(p.reminds[0].title, TranslationService::tr("morning_reminder"));
        QCOMPARE(p.reminds[0].desc, TranslationService::tr("morning_reminder_text"));
        QCOMPARE(p.reminds[1].title, TranslationService::tr("evening_reminder"));
        QCOMPARE(p.reminds[1].desc, TranslationService::tr("evening_reminder_text"));
        // Today at 09:09 and 21:21 with the seconds and milliseconds of now.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(p.reminds[0].time),
                 QDateTime(QDate(2026, 3, 28), QTime(9, 9, 31, 250)));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(p.reminds[1].time),
                 QDateTime(QDate(2026, 3, 28), QTime(21, 21, 31, 250)));
        // Keys in their fixed order.
        std::vector<std::string> keys;
        // boost::json objects keep insertion order, so iterating toJson's result checks the order
        // in which the keys are written.
        for (const auto& kv : p.toJson()) keys.emplace_back(kv.key());
        const std::vector<std::string> expected{
            "locale",         "themeMode",  "themeColorValue", "isCustomColor",  "notificationSoundName",
            "pomodoroConfig", "taskConfig", "noteConfig",      "quadrantConfig", "settingConfig",
            "reminds"};
        QCOMPARE(keys, expected);
        // A single reminder serializes with keys in the order title, status, time, desc: status is
        // true and time is the raw epoch milliseconds.
        QCOMPARE(json::serialize(p.toJson()["reminds"].as_array()[0]),
                 std::string("{\"title\":\"") + TranslationService::tr("morning_reminder").toStdString() +
                     "\",\"status\":true,\"time\":" + std::to_string(p.reminds[0].time) + ",\"desc\":\"" +
                     TranslationService::tr("morning_reminder_text").toStdString() + "\"}");
    }

    // Changes one field in each nested part, using a non-ASCII image path and a colour whose four
    // bytes all differ. Both the default and the changed profile must survive text serialization
    // with strict decoding, and also lenient decoding, unchanged.
    void recordsRoundTrip() {
        ProfileModel p;
        p.themeMode = "dark";
        p.pomodoroConfig.model = TomatoMode::STRICT;
        p.pomodoroConfig.bellName = "rain";
        p.taskConfig.showOrder = ShowOrder::START_TIME_ASE;
        p.quadrantConfig.quadrantDirection = QuadrantDirection::leftBottom;
        p.quadrantConfig.colorTaskLevelDarkNINU = 0x01020304;
        p.settingConfig.customImages = {"/a.jpg", "/b 漢.png"};
        p.settingConfig.featureOptions = {FeatureOption::Notebook, FeatureOption::MyDay};
        p.reminds[1].status = false;
        // The initializer list holds copies of both profiles, so one loop checks the default and
        // the modified profile.
        for (const ProfileModel& one : {ProfileModel(), p}) {
            // Going through text rather than the object also checks how the serializer writes
            // numbers such as the 64-bit reminder times.
            const auto back = ProfileModel::fromJson(js(json::serialize(one.toJson()).c_str()));
            QVERIFY(back);
            QVERIFY(*back == one);
            // On a valid object, lenient decoding must agree with strict decoding.
            QVERIFY(ProfileModel::fromJsonLenient(one.toJson()) == one);
        }
        // A group with an id, a header and two items of four fields each; the last item field
        // differs between the items (false, true).
        TaskFilterModel g{
            "0", "header_key", {{"202", "today", "TaskListToday", false}, {"5000", "work", "TaskTagswork", true}}};
        const QString text = TaskFilterModel::listToJsonText({g, g});
        // The text starts with the group keys id, header, items and then the first item's id and
        // title, which pins both key order and nesting.
        QVERIFY(
            text.startsWith("[{\"id\":\"0\",\"header\":\"header_key\",\"items\":[{\"id\":\"202\",\"title\":\"today\""));
        const auto list = TaskFilterModel::listFromJsonText(text);
        QVERIFY(list);
        QCOMPARE(list->size(), 2);
        // Both copies decode; comparing the second shows the list is not cut short after the first
        // element.
        QVERIFY(list->at(1) == g);
        // ParseConfigModel round trips with webAppUseHttps true, so a true value is not lost.
        QVERIFY(ParseConfigModel::fromJson(ParseConfigModel{true}.toJson())->webAppUseHttps);
    }

    // Strict decoding of the profile and its parts.
    void profileDecode_data() {
        // Each row gives JSON text and whether strict decoding must produce a profile.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");

        auto row = [](const char* name, const json::object& o, bool decodes) {
            QTest::newRow(name) << QByteArray::fromStdString(json::serialize(o)) << decodes;
        };
        row("default", ProfileModel().toJson(), true);
        row("locale missing", profileWith("locale", nullptr), false);
        row("locale a number", profileWith("locale", "1"), false);
        row("themeMode unknown", profileWith("themeMode", "\"blue\""), false);
        row("themeMode null", profileWith("themeMode", "null"), false);
        row("themeColorValue a text", profileWith("themeColorValue", "\"red\""), false);
        // A whole-valued double is accepted for a colour, but text is not.
        row("themeColorValue double", profileWith("themeColorValue", "4294198070.0"), true);
        // isCustomColor, notificationSoundName, noteConfig and reminds may be absent. When
        // present, each must still have the right type.
        row("isCustomColor absent", profileWith("isCustomColor", nullptr), true);
        row("isCustomColor a text", profileWith("isCustomColor", "\"yes\""), false);
        row("notificationSoundName absent", profileWith("notificationSoundName", nullptr), true);
        row("noteConfig absent", profileWith("noteConfig", nullptr), true);
        row("noteConfig a list", profileWith("noteConfig", "[]"), false);
        row("reminds absent", profileWith("reminds", nullptr), true);
        // One reminder without a time rejects the whole profile, not just that entry.
        row("reminds entry without time", profileWith("reminds", "[{\"title\":\"a\",\"status\":true,\"desc\":\"b\"}]"),
            false);
        // The four main parts are required, unlike the optional noteConfig.
        row("pomodoroConfig missing", profileWith("pomodoroConfig", nullptr), false);
        row("taskConfig missing", profileWith("taskConfig", nullptr), false);
        row("quadrantConfig missing", profileWith("quadrantConfig", nullptr), false);
        row("settingConfig missing", profileWith("settingConfig", nullptr), false);
        // Inside pomodoroConfig, isCountdown may be missing, but bellName may not.
        row("pomodoro without isCountdown", nestedWith("pomodoroConfig", "isCountdown", nullptr), true);
        row("pomodoro without bellName", nestedWith("pomodoroConfig", "bellName", nullptr), false);
        row("pomodoro model unknown", nestedWith("pomodoroConfig", "model", "\"normal\""), false);
        // workDuring accepts a fractional double such as 1500.9, but refuses the same number
        // written as text.
        row("pomodoro workDuring double", nestedWith("pomodoroConfig", "workDuring", "1500.9"), true);
        row("pomodoro workDuring a text", nestedWith("pomodoroConfig", "workDuring", "\"1500\""), false);
        row("task hideTime a text", nestedWith("taskConfig", "hideTime", "\"no\""), false);
        row("task showOrder unknown", nestedWith("taskConfig", "showOrder", "\"RANDOM\""), false);
        row("quadrant colour a text", nestedWith("quadrantConfig", "colorTaskLevelIU", "\"red\""), false);
        row("setting featureOptions unknown name",
            nestedWith("settingConfig", "featureOptions", "[\"Tomato\",\"Chess\"]"), false);
        // Strict decoding accepts three feature names. Lenient decoding still reports such a list
        // as a problem and replaces it (see lenientDecode).
        row("setting featureOptions three",
            nestedWith("settingConfig", "featureOptions", "[\"Tomato\",\"MyDay\",\"Notebook\"]"), true);
        row("setting customImages with a number", nestedWith("settingConfig", "customImages", "[\"a\",1]"), false);
        // customImages and personalizedBackgroundName are both required inside settingConfig.
        row("setting without customImages", nestedWith("settingConfig", "customImages", nullptr), false);
        row("setting without background", nestedWith("settingConfig", "personalizedBackgroundName", nullptr), false);
        // An empty object lacks every required key.
        row("not an object", json::object{}, false);
    }
    void profileDecode() {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        // Only whether a value was produced is checked here, not its contents.
        QCOMPARE(ProfileModel::fromJson(js(json.constData())).has_value(), decodes);
    }

    // Missing optional keys leave their fields empty rather than filled with constructor defaults.
    // For example, reminds is empty instead of holding the two default reminders.
    void profileOptionalFieldsStayEmpty() {
        json::object o = ProfileModel().toJson();
        o.erase("isCustomColor");
        o.erase("notificationSoundName");
        o.erase("noteConfig");
        o.erase("reminds");
        o["themeColorValue"] = 4294198070.0;
        const auto p = ProfileModel::fromJson(o);
        QVERIFY(p);
        QVERIFY(!p->isCustomColor.has_value());
        QVERIFY(p->notificationSoundName.isEmpty());
        QVERIFY(!p->noteConfig.has_value());
        QVERIFY(p->reminds.isEmpty());
        // The whole double 4294198070.0 converts to 0xFFF44336, because 0xFFFFFFFF minus
        // 0x000BBCC9 (769225) is 4294198070.
        QCOMPARE(p->themeColorValue, 0xFFF44336u);
    }

    // Each part decodes from a sparse object, with every missing key taking that part's default.
    void partsFromSparseObjects() {
        const auto task = TaskConfig::fromJson(js("{}"));
        QVERIFY(task);
        QVERIFY(!task->hideDoneTasks && !task->sinkDoneTasks && !task->hideFourQuadrant && !task->hideTime &&
                !task->hideRepeat && !task->hideRemind && !task->hideTags && !task->hideMark && !task->hidePinned);
        QCOMPARE(task->showOrder, ShowOrder::ADD_TIME_DESC);
        QCOMPARE(task->showTimeScope, ShowTimeScope::ALL);
        QCOMPARE(task->repeat, ShowRepeat::ALL);

        QVERIFY(QuadrantConfig::fromJson(js("{}")) == QuadrantConfig());
        // A null titleStyle is treated as absent, not as an error.
        QVERIFY(QuadrantConfig::fromJson(js("{\"titleStyle\":null}")) == QuadrantConfig());
        // Fractions are truncated: 4294967295.75 gives 0xFFFFFFFF.
        QCOMPARE(QuadrantConfig::fromJson(js("{\"colorTaskLevelIU\":4294967295.75}"))->colorTaskLevelIU, 0xFFFFFFFFu);
        // A negative colour wraps modulo 2^32: 4294967296 - 769226 = 4294198070 = 0xFFF44336.
        QCOMPARE(QuadrantConfig::fromJson(js("{\"colorTaskLevelIU\":-769226}"))->colorTaskLevelIU, 0xFFF44336u);
        QVERIFY(NoteConfig::fromJson(js("{}")) == NoteConfig());

        json::object s = SettingConfig().toJson();
        s.erase("personalizedBackgroundMaskScale");
        // A missing personalizedBackgroundMaskScale reads as 50.
        QCOMPARE(SettingConfig::fromJson(s)->personalizedBackgroundMaskScale, 50);

        json::object pc = PomodoroConfig().toJson();
        pc.erase("isCountdown");
        pc.erase("isPauseInBackgroundFocusMusic");
        // isRingHint is written explicitly false, so the check shows that an explicit false is
        // kept and the two erased flags default to false.
        pc["isRingHint"] = false;
        const auto pomodoro = PomodoroConfig::fromJson(pc);
        QVERIFY(pomodoro);
        QVERIFY(!pomodoro->isCountdown && !pomodoro->isPauseInBackgroundFocusMusic && !pomodoro->isRingHint);

        // ParseConfigModel and TaskFilterModel have no defaults for the keys an empty or partial
        // object lacks. An item with only id, title and mark fails as well.
        QVERIFY(!ParseConfigModel::fromJson(js("{}")));
        QVERIFY(!TaskFilterModel::fromJson(js("{\"id\":\"0\",\"header\":\"h\"}")));
        QVERIFY(!TaskFilterModel::fromJson(
            js("{\"id\":\"0\",\"header\":\"h\",\"items\":[{\"id\":\"1\",\"title\":\"t\",\"mark\":\"m\"}]}")));
        // List text must be a JSON array and must parse completely. An empty array gives an empty
        // list, not a failure.
        QVERIFY(!TaskFilterModel::listFromJsonText("{\"id\":\"0\"}"));
        QVERIFY(!TaskFilterModel::listFromJsonText("[1"));
        QVERIFY(TaskFilterModel::listFromJsonText("[]")->isEmpty());
    }

    // Lenient decoding: each unreadable field takes its default; the rest
    // is kept.
    void lenientDecode_data() {
        // `check` names the field group whose repaired value the test inspects.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("check");
        auto row = [](const char* name, const json::object& o, const char* check) {
            QTest::newRow(name) << QByteArray::fromStdString(json::serialize(o)) << QString(check);
        };
        row("themeMode unknown", profileWith("themeMode", "\"blue\""), "themeMode");
        row("pomodoro bellName missing", nestedWith("pomodoroConfig", "bellName", nullptr), "pomodoro");
        // When a whole part is not an object, the whole part takes its default.
        row("pomodoro a list", profileWith("pomodoroConfig", "[1]"), "pomodoroWhole");
        // A bad colour resets only that colour: titleStyle in the same part keeps its value.
        row("quadrant colour a bool", nestedWith("quadrantConfig", "colorTaskLevelNIU", "true"), "quadrantColour");
        // Lists of one name, three names or an unknown name all give the same default feature
        // list.
        row("featureOptions one long", nestedWith("settingConfig", "featureOptions", "[\"MyDay\"]"), "features");
        row("featureOptions three long",
            nestedWith("settingConfig", "featureOptions", "[\"MyDay\",\"Tomato\",\"Notebook\"]"), "features");
        row("featureOptions unknown", nestedWith("settingConfig", "featureOptions", "[\"MyDay\",\"Chess\"]"),
            "features");
        // A reminds value that is not a list, or a list with any bad entry, yields an empty list.
        row("reminds not a list", profileWith("reminds", "{}"), "remindsEmpty");
        row("reminds bad entry", profileWith("reminds", "[{\"title\":1}]"), "remindsEmpty");
        row("customImages with a number", nestedWith("settingConfig", "customImages", "[\"/a.jpg\",7]"), "images");
    }
    void lenientDecode() {
        QFETCH(QByteArray, json);
        QFETCH(QString, check);
        const json::value v = js(json.constData());
        // Strict decoding must fail for every row except the features rows. Some of those pass
        // strict decoding: the three-name row is accepted in profileDecode.
        QVERIFY(!ProfileModel::fromJson(v) || check == "features");
        QStringList problems;
        const ProfileModel p = ProfileModel::fromJsonLenient(v, &problems);
        // Every row must report at least one problem.
        QVERIFY(!problems.isEmpty());
        const ProfileModel d;
        // Whatever failed, the untouched fields come through.
        QCOMPARE(p.locale, d.locale);
        QCOMPARE(p.settingConfig.personalizedBackgroundName, d.settingConfig.personalizedBackgroundName);
        if (check == "themeMode") QCOMPARE(p.themeMode, QString("system"));
        if (check == "themeColorValue") QCOMPARE(p.themeColorValue, 0xFFF44336u);
        if (check == "pomodoro") {
            // The missing bellName becomes an empty string, while workDuring in the same part
            // still reads 1500.
            QCOMPARE(p.pomodoroConfig.bellName, QString());
            QCOMPARE(p.pomodoroConfig.workDuring, 1500);
        }
        if (check == "pomodoroWhole") QVERIFY(p.pomodoroConfig == PomodoroConfig());
        if (check == "quadrantColour") {
            QCOMPARE(p.quadrantConfig.colorTaskLevelNIU, 0xFFCBEFFFu);
            QCOMPARE(p.quadrantConfig.titleStyle, QuadrantTitleStyle::TOP);
        }
        if (check == "features") {
            const QList<FeatureOption> expected{FeatureOption::Tomato, FeatureOption::Calendar};
            QCOMPARE(p.settingConfig.featureOptions, expected);
        }
        if (check == "remindsEmpty") QVERIFY(p.reminds.isEmpty());
        if (check == "images") QCOMPARE(p.settingConfig.customImages, QStringList{"/a.jpg"});
        // Rows that leave reminds alone keep the two default reminders.
        if (check != "remindsEmpty") QCOMPARE(p.reminds.size(), 2);
    }

    // The file's parser refuses such numbers, but a value built in memory
    // can hold them.
    void nonFiniteColoursTakeTheDefault() {
        // An infinite theme colour and a NaN quadrant colour both fail strict decoding. Lenient
        // decoding reports exactly two problems and gives each colour the default of its own
        // field, which differs per field.
        json::object o = ProfileModel().toJson();
        o["themeColorValue"] = std::numeric_limits<double>::infinity();
        o["quadrantConfig"].as_object()["colorTaskLevelIU"] = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!ProfileModel::fromJson(o));
        QStringList problems;
        const ProfileModel p = ProfileModel::fromJsonLenient(o, &problems);
        QCOMPARE(problems.size(), 2);
        QCOMPARE(p.themeColorValue, 0xFFF44336u);
        QCOMPARE(p.quadrantConfig.colorTaskLevelIU, 0xFFFFDEDEu);
    }

    // A top-level value that is not an object gives exactly one problem and default parts, with
    // reminds left empty.
    void lenientNonObjectGivesDefaults() {
        QStringList problems;
        const ProfileModel p = ProfileModel::fromJsonLenient(js("\"garbage\""), &problems);
        QCOMPARE(problems.size(), 1);
        QCOMPARE(p.themeColorValue, 0xFFF44336u);
        QVERIFY(p.taskConfig == TaskConfig());
        QVERIFY(p.reminds.isEmpty());  // left for the store's repair
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(SettingsRecordsTest)
#include "settings_records_test.moc"
