/*
 * Implements the settings properties over two key-value containers: one for plain settings keys,
 * and one holding only the profile. Simple properties read their key and check its JSON type. When
 * the stored value does not fit, they fall back to a default with a warning. profile() caches
 * either a default for an absent profile or a decoded, repaired profile, together with the stored
 * JSON it came from. setProfile writes it, clears that cache and signals; on failure it restores
 * the earlier file content. The theme and locale setters all run this read-change-store cycle.
 */
#include "data/providers/storage_controller.h"

#include <QStandardPaths>
#include <limits>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "jsonutil/json_util.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// Key of the profile in the profile container; every other key lives in the defaults container.
constexpr const char* kProfileKey = "profile_v1";
constexpr const char* kFirstLaunchTime = "first_launch_time";
constexpr const char* kParseConfigModel = "parse_config_model";
constexpr const char* kSearchHistory = "search_history";
constexpr const char* kCalendarDefaultView = "calendar_default_view";
constexpr const char* kTaskFilterList = "task_filter_list";
constexpr const char* kLoginType = "login_type";
constexpr const char* kAgreePrivacyProtocol = "agree_privacy_protocol";
constexpr const char* kMorningEvening = "created_morning_evening_reminder";
constexpr const char* kCreatedTaskSample = "created_task_sample";

// Used when the calendar view key is absent, or holds something that is not a non-negative int.
constexpr int kDefaultCalendarView = 3;

// Epoch milliseconds for the clock's current day at hour:minute, as the repair reminders need.
qint64 todayAt(int hour, int minute) {
    return DateTimeUtils::copyWith(timebase::Clock::instance().now(), hour, minute).toMSecsSinceEpoch();
}

}  // namespace

const QString StorageController::kDefaultContainer = QStringLiteral("settings");
const QString StorageController::kProfileContainer = QStringLiteral("profile");

StorageController::StorageController(std::unique_ptr<kvstore::Container> defaults,
                                     std::unique_ptr<kvstore::Container> profiles, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)), profiles_(std::move(profiles)) {
    // Snapshot of the file's profile, taken at construction. setProfile restores it after a failed
    // write, so it must exist before the first store.
    storedProfile_ = profiles_->read(kProfileKey);
}

StorageController::~StorageController() = default;

QString StorageController::defaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

std::unique_ptr<StorageController> StorageController::openIn(const QString& folder) {
    // An empty folder means the default application data folder; both containers open in the same
    // directory.
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    return std::make_unique<StorageController>(kvstore::Container::open(dir, kDefaultContainer),
                                               kvstore::Container::open(dir, kProfileContainer));
}

QString StorageController::locale() { return profile()->locale; }

// Like every setter here, this changes the object profile() returns and then stores it; the result
// is setProfile's.
bool StorageController::setLocale(const QString& code) {
    std::shared_ptr<ProfileModel> p = profile();
    p->locale = code;
    return setProfile(std::move(p));
}

SettingsStore::Theme StorageController::theme() {
    const std::shared_ptr<ProfileModel> p = profile();
    return Theme{p->themeMode, p->themeColorValue, p->isCustomColor};
}

bool StorageController::setThemeMode(const QString& mode) {
    std::shared_ptr<ProfileModel> p = profile();
    p->themeMode = mode;
    return setProfile(std::move(p));
}

bool StorageController::setThemeColorValue(QRgb argb) {
    std::shared_ptr<ProfileModel> p = profile();
    p->themeColorValue = argb;
    return setProfile(std::move(p));
}

bool StorageController::setIsCustomColor(std::optional<bool> custom) {
    std::shared_ptr<ProfileModel> p = profile();
    p->isCustomColor = custom;
    return setProfile(std::move(p));
}

StorageController& StorageController::self() { return Get::require<StorageController>(); }

QList<ProfileModel::Reminder> StorageController::repairReminders() {
    return {
        ProfileModel::Reminder{QStringLiteral("早提醒"), true, todayAt(9, 9),
                               QStringLiteral("一日之计在于晨，安排一下今天的事项吧~")},
        ProfileModel::Reminder{QStringLiteral("晚提醒"), true, todayAt(21, 21),
                               QStringLiteral("温故而知新，总结一下今天的收获吧~")},
    };
}

std::shared_ptr<ProfileModel> StorageController::profile() {
    // An object written in this process is returned as it is, ahead of any cache check.
    if (auto written = profiles_->readObject<ProfileModel>(kProfileKey)) return written;
    const auto stored = profiles_->read(kProfileKey);
    // The cache is reused only while the file still holds the JSON it was made from. For an absent
    // profile, the language must match as well. After the screen language changes with nothing
    // stored, the next call makes a new default in that language. A decoded stored profile is kept
    // across language changes.
    if (current_ && currentFrom_ == stored && (stored || currentLanguage_ == TranslationService::language()))
        return current_;
    // Recorded before the branches, so both the default and the decoded profile are tied to this
    // file content.
    currentFrom_ = stored;
    if (!stored) {
        // One default for the language shown: its reminder texts are those
        // of the screen, whoever reads it.
        currentLanguage_ = TranslationService::language();
        current_ = std::make_shared<ProfileModel>();
        return current_;
    }
    // The decoded content becomes what setProfile restores after a failed write.
    storedProfile_ = stored;

    QStringList problems;
    auto p = std::make_shared<ProfileModel>(ProfileModel::fromJsonLenient(*stored, &problems));
    // Its first rewrite keeps a copy of the file first, as for every other
    // damaged file.
    storedDamaged_ = !problems.isEmpty();
    if (!problems.isEmpty()) {
        const std::string content = json::serialize(*stored);
        // Warns once per distinct content. Reading the same damaged file again stays silent; a
        // different damaged file warns again.
        if (content != warnedProfile_) {
            warnedProfile_ = content;
            Log::w(QStringLiteral("profile: fields that cannot be read take their defaults: %1")
                       .arg(problems.join(QStringLiteral("; "))));
        }
    }
    // These two fill-ins are not written back on their own. They reach the file only with the
    // reminder repair below or the next setProfile.
    if (p->notificationSoundName.isEmpty()) p->notificationSoundName = QStringLiteral("gangqin");
    if (!p->noteConfig) p->noteConfig = NoteConfig();
    // Cached for later calls. When the reminder repair below is stored, setProfile drops this
    // cache, and later calls get the written object back.
    current_ = p;
    if (p->reminds.isEmpty()) {
        p->reminds = repairReminders();
        // A repair that cannot be stored is still used in this run.
        if (!setProfile(p)) {
            current_ = p;
            // Re-read because setProfile's failure path rewrote the key with the earlier content,
            // or removed it, so the cache matches what the container now holds.
            currentFrom_ = profiles_->read(kProfileKey);
        }
    }
    return p;
}

bool StorageController::setProfile(std::shared_ptr<ProfileModel> profile) {
    if (!profile) {
        Log::e(QStringLiteral("setProfile: no profile given; nothing written"));
        return false;
    }
    // The copy aside is made once, before the first write over a damaged file. If keeping the copy
    // fails, the flag stays set and the next store tries again; the write still goes ahead.
    if (storedDamaged_ && profiles_->keepCopyAside()) storedDamaged_ = false;
    if (profiles_->writeObject(kProfileKey, profile)) {
        // The re-read content becomes the fallback for a later failed write. Dropping current_
        // makes profile() return the written object from now on.
        storedProfile_ = profiles_->read(kProfileKey);
        current_.reset();
        emit profileChanged(profile);
        return true;
    }
    // What is shown is what is stored: memory goes back to the file's
    // profile (the container keeps a failed write's value otherwise).
    if (storedProfile_)
        profiles_->write(kProfileKey, *storedProfile_);
    else
        profiles_->remove(kProfileKey);
    // Both are cleared, so the next profile() decodes the restored content afresh instead of
    // serving the rejected object.
    current_.reset();
    currentFrom_.reset();
    emit profileNotStored();
    return false;
}

std::optional<qint64> StorageController::firstLaunchTime() const {
    const auto v = defaults_->read(kFirstLaunchTime);
    if (!v) return std::nullopt;
    // A value truncatedInteger cannot read counts as unset, with a warning, rather than as zero.
    if (auto n = JsonFieldReader::truncatedInteger(*v)) return *n;
    Log::w(QStringLiteral("first_launch_time is not a number; ignored"));
    return std::nullopt;
}

void StorageController::setFirstLaunchTime(qint64 msSinceEpoch) {
    // writeIfAbsent keeps the earliest time; later starts that call this do not move it.
    defaults_->writeIfAbsent(kFirstLaunchTime, json::value(msSinceEpoch));
}

std::shared_ptr<ParseConfigModel> StorageController::parseConfigModel() const {
    // Without an object written in this process, the stored JSON is decoded again on each call;
    // nothing is cached here.
    if (auto written = defaults_->readObject<ParseConfigModel>(kParseConfigModel)) return written;
    const auto stored = defaults_->read(kParseConfigModel);
    if (!stored) return std::make_shared<ParseConfigModel>();
    // A stored value that decodes to nothing gives defaults with a warning, the same result as no
    // value at all.
    if (auto m = ParseConfigModel::fromJson(*stored)) return std::make_shared<ParseConfigModel>(*m);
    Log::w(QStringLiteral("parse_config_model cannot be decoded; using the defaults"));
    return std::make_shared<ParseConfigModel>();
}

void StorageController::setParseConfigModel(std::shared_ptr<ParseConfigModel> model) {
    if (!model) {
        Log::e(QStringLiteral("setParseConfigModel: no configuration given; nothing written"));
        return;
    }
    defaults_->writeObject(kParseConfigModel, std::move(model));
}

QStringList StorageController::searchHistories() const {
    QStringList out;
    const auto v = defaults_->read(kSearchHistory);
    if (!v) return out;
    // A wrong top-level type drops the whole history, while non-text entries inside a list are
    // skipped one by one: ["a", 3, "b"] reads as "a", "b".
    if (!v->is_array()) {
        Log::w(QStringLiteral("search_history is not a list; ignored"));
        return out;
    }
    for (const json::value& e : v->get_array()) {
        if (e.is_string())
            out.append(jsonutil::toQString(e.get_string()));
        else
            Log::w(QStringLiteral("search_history holds an entry that is not a text; skipped"));
    }
    return out;
}

void StorageController::setSearchHistories(const QStringList& histories) {
    json::array list;
    for (const QString& s : histories) list.emplace_back(jsonutil::toJsonString(s));
    defaults_->write(kSearchHistory, std::move(list));
}

int StorageController::calendarDefaultView() const {
    const auto v = defaults_->read(kCalendarDefaultView);
    if (!v) return kDefaultCalendarView;
    // Example: 2 reads as 2. Each of -1, a value above INT_MAX or a non-number logs a warning and
    // gives 3.
    if (auto n = JsonFieldReader::truncatedInteger(*v); n && *n >= 0 && *n <= std::numeric_limits<int>::max())
        return static_cast<int>(*n);
    Log::w(QStringLiteral("calendar_default_view is not a view index; using the default"));
    return kDefaultCalendarView;
}

void StorageController::setCalendarDefaultView(int view) { defaults_->write(kCalendarDefaultView, view); }

std::optional<QString> StorageController::taskFilter() const {
    const auto v = defaults_->read(kTaskFilterList);
    if (!v) return std::nullopt;
    if (v->is_string()) return jsonutil::toQString(v->get_string());
    Log::w(QStringLiteral("task_filter_list is not a text; ignored"));
    return std::nullopt;
}

bool StorageController::setTaskFilter(const std::optional<QString>& layout) {
    // An absent layout removes the key, so the next read reports nothing and the list builds its
    // default.
    if (!layout) return defaults_->remove(kTaskFilterList);
    return defaults_->write(kTaskFilterList, jsonutil::toJsonString(*layout));
}

LoginType StorageController::loginType() const {
    const auto v = defaults_->read(kLoginType);
    if (!v) return LoginType::none;
    // Both steps must succeed: a number that fromIndex rejects also reads as none.
    if (auto n = JsonFieldReader::truncatedInteger(*v))
        if (auto t = fromIndex<LoginType>(*n)) return *t;
    Log::w(QStringLiteral("login_type is not a sign-in kind; reading none"));
    return LoginType::none;
}

// Stored as the enumeration's index, the same form loginType reads back through fromIndex.
void StorageController::setLoginType(LoginType type) { defaults_->write(kLoginType, toIndex(type)); }

bool StorageController::readFlag(const char* key) const {
    const auto v = defaults_->read(key);
    // Anything but a stored JSON true reads false, including the string "true" or the number 1.
    return v && v->is_bool() && v->get_bool();
}

void StorageController::writeTrue(const char* key) { defaults_->write(key, true); }

bool StorageController::isAgreePrivacyProtocol() const { return readFlag(kAgreePrivacyProtocol); }
void StorageController::setAgreePrivacyProtocol() { writeTrue(kAgreePrivacyProtocol); }
bool StorageController::isMorningEvening() const { return readFlag(kMorningEvening); }
void StorageController::setMorningEvening() { writeTrue(kMorningEvening); }
bool StorageController::isCreatedSampleTask() const { return readFlag(kCreatedTaskSample); }
void StorageController::setCreatedSampleTask() { writeTrue(kCreatedTaskSample); }
