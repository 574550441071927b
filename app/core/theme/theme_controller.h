#pragma once
#include <QObject>
#include <QRgb>
#include <functional>
#include <memory>
#include <optional>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"

class DesktopColorScheme;

// Keeps the user's theme mode and theme colour, builds the light and dark
// themes from them and applies the one to show to the whole application.
// Seeded once from the stored profile; afterwards only its setters change
// it, and each setter writes its field back into the profile.
class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Mode themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    Q_PROPERTY(bool isCustomColor READ isCustomColor WRITE setIsCustomColor NOTIFY isCustomColorChanged)
    Q_PROPERTY(quint32 themeColorValue READ themeColorValue WRITE setThemeColorValue NOTIFY themeColorValueChanged)
    Q_PROPERTY(bool darkShown READ isDarkShown NOTIFY themeApplied)
public:
    // Stored as the names "system", "light", "dark".
    enum class Mode { system, light, dark };
    Q_ENUM(Mode)

    // The three stored values.
    struct Values {
        Mode mode = Mode::system;
        QRgb colorValue = AppColors::colorRed;
        std::optional<bool> isCustomColor;
    };
    enum class Field { themeMode, themeColorValue, isCustomColor };

    // How the controller reaches the stored profile: `load` when built,
    // `save` after each setter with the field that changed and all values;
    // false from `save` (not stored) loads the stored values again.
    struct ProfileAccess {
        std::function<Values()> load;
        std::function<bool(Field, const Values&)> save;
    };

    // `desktop` (may be null: no desktop preference, light) is started here;
    // the controller takes it over.
    ThemeController(ProfileAccess access, DesktopColorScheme* desktop, QObject* parent = nullptr);
    ~ThemeController() override;

    // A controller over `access` that follows the desktop's colour scheme
    // on the session bus.
    static std::unique_ptr<ThemeController> withDesktop(ProfileAccess access);
    // Access to the user profile through the registered SettingsStore: each
    // save writes its one field into the current profile and stores it,
    // which publishes it on the profile change stream.
    static ProfileAccess storageAccess();
    // The application's controller: the stored profile and the desktop.
    static std::unique_ptr<ThemeController> create();
    // The registered instance.
    static ThemeController& self();

    Mode themeMode() const { return values_.mode; }
    bool isCustomColor() const { return values_.isCustomColor.value_or(false); }
    quint32 themeColorValue() const { return values_.colorValue; }
    QColor themeColor() const { return QColor::fromRgba(values_.colorValue); }

    // Each is shown at once and stored; false when it was not stored, and
    // the stored values are shown again.
    bool setThemeMode(Mode mode);
    bool setThemeColorValue(quint32 argb);
    bool setIsCustomColor(bool custom);

    AppTheme lightTheme() const { return AppTheme::light(themeColor()); }
    AppTheme darkTheme() const { return AppTheme::darkTheme(themeColor()); }
    // The theme shown now: dark for mode dark, and for mode system while the
    // desktop prefers dark.
    bool isDarkShown() const;
    AppTheme shownTheme() const { return isDarkShown() ? darkTheme() : lightTheme(); }

    DesktopColorScheme* desktop() const { return desktop_; }

    // Applies the shown theme to the application, even when unchanged.
    void apply();

    static QString modeName(Mode mode);
    static std::optional<Mode> modeFromName(const QString& name);

signals:
    void themeModeChanged(ThemeController::Mode mode);
    void isCustomColorChanged(bool custom);
    void themeColorValueChanged(quint32 argb);
    // Just before the application takes another theme: a view that is
    // rebuilt for it anyway may drop its widgets now, so they are not
    // restyled first.
    void aboutToApply();
    // The application now shows this brightness (after every apply).
    void themeApplied(bool dark);

private:
    bool save(Field field);
    // Applies only when the brightness or the accent shown would change.
    void applyIfChanged();

    ProfileAccess access_;
    DesktopColorScheme* desktop_;
    Values values_;
    bool appliedDark_ = false;
    QRgb appliedColor_ = 0;
};
