#pragma once
// The user's settings that core's controllers keep in the stored profile:
// the language and the theme. Core owns this interface; the settings store
// of the data layer implements it and start-up's wiring makes the registry
// (Get) find it under this type, so the theme and locale controllers never
// depend on the layer that stores the profile.

#include <QRgb>
#include <QString>
#include <optional>

class SettingsStore {
public:
    // The theme fields of the profile, as stored.
    struct Theme {
        // "system", "light" or "dark"; the reader decides what else means.
        QString mode;
        QRgb colorValue = 0;
        std::optional<bool> isCustomColor;
    };

    virtual ~SettingsStore() = default;

    // The profile's language code.
    virtual QString locale() = 0;
    // Writes `code` into the current profile and stores it; false when the
    // file write failed (the profile is then as stored before).
    virtual bool setLocale(const QString& code) = 0;

    virtual Theme theme() = 0;
    // Each writes its one field into the current profile and stores it;
    // false as for setLocale.
    virtual bool setThemeMode(const QString& mode) = 0;
    virtual bool setThemeColorValue(QRgb argb) = 0;
    virtual bool setIsCustomColor(std::optional<bool> custom) = 0;

    // The registered store, built now if needed; null when none is.
    static SettingsStore* current();
};
