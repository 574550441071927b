/*
 * Converts the user profile to and from JSON and builds its defaults. decode runs one
 * JsonFieldReader over the top-level object. It reads scalar fields directly, nested config
 * records through each config's strict or lenient decoder, and the reminder list entry by entry
 * through reminderFrom. The reader collects every failure and decides at the end whether a profile
 * comes out. fromJson and fromJsonLenient only choose the mode, and fromJsonLenient dereferences
 * the result unchecked, so lenient decoding must always end with ok() true. The constructor reads
 * the clock and the current language, so two default profiles built on different days differ in
 * their reminders.
 */
#include "data/models/profile_model.h"

#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Path prefix the reader puts on problems about top-level fields; nested records and reminder
// entries extend it through childPath.
const QString kPath = QStringLiteral("profile");

// Takes the clock's current date-time, replaces hour and minute through copyWith and returns epoch
// milliseconds, so todayAt(21, 21) is today at 21:21 rather than a fixed instant.
qint64 todayAt(int hour, int minute) {
    return DateTimeUtils::copyWith(timebase::Clock::instance().now(), hour, minute).toMSecsSinceEpoch();
}

// Every field of a reminder is required, and one missing or mistyped field drops the whole
// reminder. decode calls it in strict mode with no problem list, so only the caller's single note
// about the list records the loss.
std::optional<ProfileModel::Reminder> reminderFrom(const json::value& v, DecodeMode mode, const QString& path,
                                                   QStringList* problems) {
    ProfileModel::Reminder r;
    JsonFieldReader f(v, mode, path, problems);
    // Anything that is not an object is rejected before any field is read.
    if (!f.isObject()) return std::nullopt;
    f.requiredText("title", r.title);
    f.requiredBool("status", r.status);
    f.requiredInt64("time", r.time);
    f.requiredText("desc", r.desc);
    // ok() covers all four reads above, so checking once here is enough.
    if (!f.ok()) return std::nullopt;
    return r;
}

}  // namespace

// Writes the same four keys reminderFrom reads, title and desc as JSON strings.
json::object ProfileModel::Reminder::toJson() const {
    json::object o;
    o["title"] = jsonutil::toJsonString(title);
    o["status"] = status;
    o["time"] = time;
    o["desc"] = jsonutil::toJsonString(desc);
    return o;
}

// Titles and texts are translated now and times are taken from today, so the defaults follow the
// language and date at construction.
ProfileModel::ProfileModel() {
    reminds = {
        Reminder{TranslationService::tr("morning_reminder"), true, todayAt(9, 9),
                 TranslationService::tr("morning_reminder_text")},
        Reminder{TranslationService::tr("evening_reminder"), true, todayAt(21, 21),
                 TranslationService::tr("evening_reminder_text")},
    };
}

// Exact, case-sensitive match: "Dark" is not accepted.
bool ProfileModel::isThemeModeName(const QString& name) {
    return name == QLatin1String("system") || name == QLatin1String("light") || name == QLatin1String("dark");
}

json::object ProfileModel::toJson() const {
    json::object o;
    o["locale"] = jsonutil::toJsonString(locale);
    o["themeMode"] = jsonutil::toJsonString(themeMode);
    o["themeColorValue"] = static_cast<std::int64_t>(themeColorValue);
    // An empty isCustomColor is written as an explicit null rather than left out.
    o["isCustomColor"] = isCustomColor ? json::value(*isCustomColor) : json::value(nullptr);
    o["notificationSoundName"] = jsonutil::toJsonString(notificationSoundName);
    o["pomodoroConfig"] = pomodoroConfig.toJson();
    o["taskConfig"] = taskConfig.toJson();
    // An empty noteConfig is likewise written as null.
    o["noteConfig"] = noteConfig ? json::value(noteConfig->toJson()) : json::value(nullptr);
    o["quadrantConfig"] = quadrantConfig.toJson();
    o["settingConfig"] = settingConfig.toJson();
    // List order is kept, so the morning reminder stays first.
    json::array list;
    for (const Reminder& r : reminds) list.emplace_back(r.toJson());
    o["reminds"] = std::move(list);
    return o;
}

// p starts as the defaults, and each field is overwritten only by a value that was read
// successfully.
std::optional<ProfileModel> ProfileModel::decode(const json::value& json, DecodeMode mode, QStringList* problems) {
    ProfileModel p;
    JsonFieldReader r(json, mode, kPath, problems);
    // A non-object fails when the reader reports it. Otherwise decode returns the defaults with no
    // reminders, so the store's repair rebuilds them.
    if (!r.isObject()) {
        if (!r.ok()) return std::nullopt;
        // Nothing readable: defaults, with the optional parts left for the
        // store's repair as for any stored profile without them.
        p.reminds.clear();
        return p;
    }
    // Only the nested records and noteConfig branch on the mode here; the scalar reads leave it to
    // the reader.
    const bool lenient = mode == DecodeMode::Lenient;

    r.requiredText("locale", p.locale);
    {
        // The name goes into a copy and is committed only when valid. A string outside the three
        // names gets its own failure, and other shapes are left to requiredText.
        QString mode_name = p.themeMode;
        r.requiredText("themeMode", mode_name);
        if (isThemeModeName(mode_name))
            p.themeMode = mode_name;
        else if (!r.isAbsent("themeMode") && r.field("themeMode")->is_string())
            r.fail("themeMode", QStringLiteral("not one of system, light, dark"));
    }
    r.requiredColor("themeColorValue", p.themeColorValue);

    // A missing isCustomColor is not a failure: it becomes empty. A present non-bool is reported.
    if (r.isAbsent("isCustomColor"))
        p.isCustomColor.reset();
    else if (r.field("isCustomColor")->is_bool())
        p.isCustomColor = r.field("isCustomColor")->get_bool();
    else
        r.fail("isCustomColor", QStringLiteral("not a bool"));

    // A missing sound name becomes the empty string, the marker the store repairs. A present value
    // must be readable text.
    if (r.isAbsent("notificationSoundName"))
        p.notificationSoundName.clear();
    else
        r.requiredText("notificationSoundName", p.notificationSoundName);

    // Absence is a failure in both modes. Leniently, a present value always goes to the lenient
    // decoder with the child path, so nested problems name their field. Strictly, the decoder's
    // empty result becomes one failure for the key.
    auto nested = [&](const char* key, auto& out, auto strict, auto lenientDecode) {
        if (lenient) {
            if (r.isAbsent(key))
                r.fail(key, QStringLiteral("missing"));
            else
                out = lenientDecode(*r.field(key), problems, r.childPath(key));
            return;
        }
        if (r.isAbsent(key)) {
            r.fail(key, QStringLiteral("missing"));
            return;
        }
        if (auto v = strict(*r.field(key)))
            out = *v;
        else
            r.fail(key, QStringLiteral("cannot be decoded"));
    };
    nested("pomodoroConfig", p.pomodoroConfig, &PomodoroConfig::fromJson, &PomodoroConfig::fromJsonLenient);
    nested("taskConfig", p.taskConfig, &TaskConfig::fromJson, &TaskConfig::fromJsonLenient);
    // Unlike the four other records, noteConfig is optional: absence resets it to empty instead of
    // failing.
    if (r.isAbsent("noteConfig")) {
        p.noteConfig.reset();
    } else if (lenient) {
        p.noteConfig = NoteConfig::fromJsonLenient(*r.field("noteConfig"), problems, r.childPath("noteConfig"));
    } else if (auto n = NoteConfig::fromJson(*r.field("noteConfig"))) {
        p.noteConfig = *n;
    } else {
        r.fail("noteConfig", QStringLiteral("cannot be decoded"));
    }
    nested("quadrantConfig", p.quadrantConfig, &QuadrantConfig::fromJson, &QuadrantConfig::fromJsonLenient);
    nested("settingConfig", p.settingConfig, &SettingConfig::fromJson, &SettingConfig::fromJsonLenient);

    // Cleared first so a missing key leaves an empty list for repair instead of the two default
    // reminders.
    p.reminds.clear();
    if (!r.isAbsent("reminds")) {
        const json::value& v = *r.field("reminds");
        if (!v.is_array()) {
            r.fail("reminds", QStringLiteral("not a list"));
        } else {
            QList<Reminder> list;
            bool good = true;
            int i = 0;
            for (const json::value& e : v.get_array()) {
                // Element path, e.g. the third element gets childPath("reminds") followed by
                // "[2]"; i grows after use.
                const QString at = r.childPath("reminds") + QLatin1Char('[') + QString::number(i++) + QLatin1Char(']');
                // Entries are always read strictly, whatever the mode, so no reminder is kept with
                // guessed fields.
                if (auto rem = reminderFrom(e, DecodeMode::Strict, at, nullptr))
                    list.append(*rem);
                else
                    good = false;
            }
            // A list with an unreadable entry would no longer hold the
            // morning reminder first and the evening one last: leniently it
            // is dropped whole and repaired by the store.
            if (good)
                p.reminds = list;
            else
                r.fail("reminds", QStringLiteral("holds an entry that cannot be decoded"));
        }
    }
    // Strictly, any failure above gives nothing; the partly filled p is discarded.
    if (!r.ok()) return std::nullopt;
    return p;
}

std::optional<ProfileModel> ProfileModel::fromJson(const json::value& json) {
    return decode(json, DecodeMode::Strict, nullptr);
}

ProfileModel ProfileModel::fromJsonLenient(const json::value& json, QStringList* problems) {
    // Dereferenced without a check; this relies on lenient decoding always returning a value.
    return *decode(json, DecodeMode::Lenient, problems);
}
