#pragma once
// Typed access to the settings store: one property per settings key with its
// default, the user profile with the repair of older stored profiles, and the
// profile change stream.
//
// Registration: start-up's wiring registers it after the preload has
// begun; the controller is built (and both containers are opened) at the
// first `Get::find<StorageController>()` / `self()`. Tests build one over a
// temporary folder with `openIn(folder)` and install it with
// `Get::putInstance`, or register it with `Wiring::storageIn(folder)`.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/config/settings_store.h"
#include "core/constants/app_enums.h"
#include "data/models/parse_config_model.h"
#include "data/models/profile_model.h"
#include "kvstore/container.h"

// It is the SettingsStore of the theme and locale controllers: registering
// or building one makes the registered instance the one they find.
class StorageController : public QObject, public SettingsStore {
    Q_OBJECT
public:
    // Container names; the files are "<name>.gs" and "<name>.bak".
    static const QString kDefaultContainer;
    static const QString kProfileContainer;

    StorageController(std::unique_ptr<kvstore::Container> defaults, std::unique_ptr<kvstore::Container> profiles,
                      QObject* parent = nullptr);
    ~StorageController() override;

    // The process-wide instance from the controller registry.
    static StorageController& self();
    // A controller over both containers in `folder`
    // (QStandardPaths::AppDataLocation when empty).
    static std::unique_ptr<StorageController> openIn(const QString& folder);
    // The folder of the settings files: QStandardPaths::AppDataLocation.
    static QString defaultFolder();

    // The current profile. Absent: a default profile in the language shown
    // now, made once and kept until a profile is stored. Written in this
    // process: that very object, so in-place changes are seen by every
    // reader. Otherwise decoded from the file once (field by field; fields
    // that cannot be read take their defaults) and repaired.
    std::shared_ptr<ProfileModel> profile();
    // Stores `profile` and, once the file is written, publishes the same
    // object on `profileChanged`. A failed file write publishes nothing and
    // undoes the change in memory: the next profile() is the one stored
    // before (a default when none was). False then.
    bool setProfile(std::shared_ptr<ProfileModel> profile);

    // SettingsStore: the profile's language and theme fields; each setter
    // writes its field into profile() and stores it with setProfile.
    QString locale() override;
    bool setLocale(const QString& code) override;
    Theme theme() override;
    bool setThemeMode(const QString& mode) override;
    bool setThemeColorValue(QRgb argb) override;
    bool setIsCustomColor(std::optional<bool> custom) override;

    // Milliseconds since the epoch of the first start; nothing before
    // start-up has written it.
    std::optional<qint64> firstLaunchTime() const;
    // Writes only when no first launch time is stored yet.
    void setFirstLaunchTime(qint64 msSinceEpoch);

    // The cached backend configuration; defaults when nothing is cached.
    std::shared_ptr<ParseConfigModel> parseConfigModel() const;
    void setParseConfigModel(std::shared_ptr<ParseConfigModel> model);

    QStringList searchHistories() const;
    void setSearchHistories(const QStringList& histories);

    // The calendar's view index; 3 when absent.
    int calendarDefaultView() const;
    void setCalendarDefaultView(int view);

    // The event-list tab layout as JSON text; nothing when absent (the list
    // builds its default). Writing nothing removes the key. False when the
    // files were not written (the value is kept in memory all the same).
    std::optional<QString> taskFilter() const;
    bool setTaskFilter(const std::optional<QString>& layout);

    // LoginType::none when absent.
    LoginType loginType() const;
    void setLoginType(LoginType type);

    // Flags that can only be set: each setter writes true.
    bool isAgreePrivacyProtocol() const;
    void setAgreePrivacyProtocol();
    bool isMorningEvening() const;
    void setMorningEvening();
    bool isCreatedSampleTask() const;
    void setCreatedSampleTask();

    // The two reminders that replace a missing list in a stored profile:
    // fixed Chinese texts whatever the language, today at 09:09 and 21:21.
    static QList<ProfileModel::Reminder> repairReminders();

    kvstore::Container& defaultContainer() { return *defaults_; }
    kvstore::Container& profileContainer() { return *profiles_; }

signals:
    // Every written profile, after its file write; no replay to late
    // listeners.
    void profileChanged(std::shared_ptr<ProfileModel> profile);
    // A profile could not be stored (the change in memory was undone).
    void profileNotStored();

private:
    bool readFlag(const char* key) const;
    void writeTrue(const char* key);

    std::unique_ptr<kvstore::Container> defaults_;
    std::unique_ptr<kvstore::Container> profiles_;
    // The profile not (or not yet) written in this process, and the stored
    // JSON it stands for (nothing: the default of an absent profile, made
    // for the language shown then).
    std::shared_ptr<ProfileModel> current_;
    std::optional<boost::json::value> currentFrom_;
    QString currentLanguage_;
    // The profile as last stored in the file; nothing when none is.
    std::optional<boost::json::value> storedProfile_;
    // The stored profile holds values that cannot be read: the file is
    // copied aside before the first write over it.
    bool storedDamaged_ = false;
    // The stored profile content last warned about, so an unreadable field
    // is reported once rather than at every read.
    std::string warnedProfile_;
};
