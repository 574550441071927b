#pragma once
// The user profile: the preferences every settings screen reads and writes.
// Screens take the profile from StorageController, change it in place and
// hand it back.

#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "data/models/json_field_reader.h"
#include "data/models/note_config.h"
#include "data/models/pomodoro_config.h"
#include "data/models/quadrant_config.h"
#include "data/models/setting_config.h"
#include "data/models/task_config.h"

class ProfileModel {
public:
    // A daily reminder; only the local hour and minute of `time` matter.
    struct Reminder {
        QString title;
        bool status = true;  // switched on
        qint64 time = 0;     // milliseconds since the epoch
        QString desc;

        boost::json::object toJson() const;
        bool operator==(const Reminder&) const = default;
    };

    // The defaults; the two reminders are built now, in the current language.
    ProfileModel();

    QString locale = QStringLiteral("zh");
    // "system", "light" or "dark".
    QString themeMode = QStringLiteral("system");
    // 32-bit ARGB; the red of the theme palette's 500 shade.
    quint32 themeColorValue = 0xFFF44336;
    // Empty when a stored profile has no value.
    std::optional<bool> isCustomColor = false;
    // Empty when a stored profile has none (the store repairs it).
    QString notificationSoundName = QStringLiteral("gangqin");
    PomodoroConfig pomodoroConfig;
    TaskConfig taskConfig;
    // Empty when a stored profile has none (the store repairs it).
    std::optional<NoteConfig> noteConfig = NoteConfig();
    QuadrantConfig quadrantConfig;
    SettingConfig settingConfig;
    // Morning reminder first, evening reminder last; empty when a stored
    // profile has none (the store repairs it).
    QList<Reminder> reminds;

    static bool isThemeModeName(const QString& name);

    boost::json::object toJson() const;
    // Strict: fails on any required field that cannot be read, nested
    // records included. Optional fields that are absent stay empty.
    static std::optional<ProfileModel> fromJson(const boost::json::value& json);
    // Field by field: every field that cannot be read keeps its default (a
    // reminder list that cannot be read is left empty, for the store's
    // repair) and is noted in `problems`. Never fails.
    static ProfileModel fromJsonLenient(const boost::json::value& json, QStringList* problems = nullptr);

    bool operator==(const ProfileModel&) const = default;

private:
    static std::optional<ProfileModel> decode(const boost::json::value& json, DecodeMode mode, QStringList* problems);
};
