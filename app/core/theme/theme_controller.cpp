/*
 * Holds the mode, the accent ARGB and the custom-colour flag, loaded once through ProfileAccess.
 * It chooses light or dark from the mode and the optional desktop reader, and applies the matching
 * AppTheme through ThemeApplier. Each setter updates its value, re-applies only if the shown
 * brightness or accent changed, emits its signal and then saves. A failed save reloads the stored
 * values and shows them again. appliedDark_ and appliedColor_ record the last apply so that
 * changes with no visible effect are skipped.
 */
#include "core/theme/theme_controller.h"

#include "core/config/settings_store.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/theme/desktop_color_scheme.h"
#include "core/theme/theme_applier.h"

ThemeController::ThemeController(ProfileAccess access, DesktopColorScheme* desktop, QObject* parent)
    : QObject(parent), access_(std::move(access)), desktop_(desktop) {
    if (access_.load) values_ = access_.load();
    if (desktop_) {
        // The controller becomes the reader's parent and deletes it with itself; connecting before
        // start() ensures the first scheme answer is not missed.
        desktop_->setParent(this);
        connect(desktop_, &DesktopColorScheme::schemeChanged, this, [this] { applyIfChanged(); });
        desktop_->start();
    }
    // Applies once unconditionally, so appliedDark_ and appliedColor_ hold real values before
    // applyIfChanged first compares against them.
    apply();
}

ThemeController::~ThemeController() = default;

std::unique_ptr<ThemeController> ThemeController::withDesktop(ProfileAccess access) {
    return std::make_unique<ThemeController>(std::move(access), new DesktopColorScheme());
}

ThemeController::ProfileAccess ThemeController::storageAccess() {
    ProfileAccess access;
    access.load = [] {
        Values values;
        SettingsStore* store = SettingsStore::current();
        if (!store) {
            Log::e(QStringLiteral("theme: the settings store is not registered; the default theme is shown"));
            return values;
        }
        const SettingsStore::Theme stored = store->theme();
        // A stored mode name that is unknown or empty falls back to system.
        values.mode = modeFromName(stored.mode).value_or(Mode::system);
        values.colorValue = stored.colorValue;
        values.isCustomColor = stored.isCustomColor;
        return values;
    };
    access.save = [](Field field, const Values& values) {
        SettingsStore* store = SettingsStore::current();
        if (!store) {
            Log::e(QStringLiteral("theme: the settings store is not registered; the change is not stored"));
            return false;
        }
        switch (field) {
        case Field::themeMode: return store->setThemeMode(modeName(values.mode));
        case Field::themeColorValue: return store->setThemeColorValue(values.colorValue);
        case Field::isCustomColor: return store->setIsCustomColor(values.isCustomColor);
        }
        return false;
    };
    return access;
}

std::unique_ptr<ThemeController> ThemeController::create() { return withDesktop(storageAccess()); }

ThemeController& ThemeController::self() { return Get::require<ThemeController>(); }

bool ThemeController::isDarkShown() const {
    switch (values_.mode) {
    case Mode::dark: return true;
    case Mode::light: return false;
    // Without a desktop reader, system mode shows light.
    case Mode::system: return desktop_ && desktop_->prefersDark();
    }
    return false;
}

bool ThemeController::setThemeMode(Mode mode) {
    const bool changed = mode != values_.mode;
    values_.mode = mode;
    if (changed) {
        applyIfChanged();
        emit themeModeChanged(mode);
    }
    // Saves even when the value is unchanged, so the same value is written again.
    return save(Field::themeMode);
}

bool ThemeController::setThemeColorValue(quint32 argb) {
    const bool changed = argb != values_.colorValue;
    values_.colorValue = argb;
    if (changed) {
        applyIfChanged();
        emit themeColorValueChanged(argb);
    }
    return save(Field::themeColorValue);
}

bool ThemeController::setIsCustomColor(bool custom) {
    // Compares against the flag with an unset value read as false, so setting false on an unset
    // profile emits nothing.
    const bool changed = isCustomColor() != custom;
    values_.isCustomColor = custom;
    // There is no re-apply here, because the flag does not enter the built theme.
    if (changed) emit isCustomColorChanged(custom);
    return save(Field::isCustomColor);
}

void ThemeController::apply() {
    // Recorded before aboutToApply fires, so a listener that calls a setter is compared against
    // this apply.
    appliedDark_ = isDarkShown();
    appliedColor_ = values_.colorValue;
    emit aboutToApply();
    ThemeApplier::apply(shownTheme());
    emit themeApplied(appliedDark_);
}

void ThemeController::applyIfChanged() {
    // Re-theming re-polishes every widget; skip it when nothing shown changes
    // (say, system mode while the desktop goes from no preference to light).
    if (isDarkShown() == appliedDark_ && values_.colorValue == appliedColor_) return;
    apply();
}

bool ThemeController::save(Field field) {
    // Without a save function, every change counts as stored.
    if (!access_.save || access_.save(field, values_)) return true;
    // Not stored: what is shown goes back to what is stored.
    const Values shown = values_;
    // Without a load function, the defaults (system, red, flag unset) come back.
    values_ = access_.load ? access_.load() : Values{};
    applyIfChanged();
    // Fires only for fields whose reloaded value differs from what the failed setter showed: if
    // dark was set and saving failed with system stored, the light theme returns and
    // themeModeChanged(system) fires.
    if (values_.mode != shown.mode) emit themeModeChanged(values_.mode);
    if (values_.colorValue != shown.colorValue) emit themeColorValueChanged(values_.colorValue);
    if (values_.isCustomColor.value_or(false) != shown.isCustomColor.value_or(false))
        emit isCustomColorChanged(isCustomColor());
    return false;
}

QString ThemeController::modeName(Mode mode) {
    switch (mode) {
    case Mode::system: return QStringLiteral("system");
    case Mode::light: return QStringLiteral("light");
    case Mode::dark: return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<ThemeController::Mode> ThemeController::modeFromName(const QString& name) {
    if (name == QLatin1String("system")) return Mode::system;
    if (name == QLatin1String("light")) return Mode::light;
    if (name == QLatin1String("dark")) return Mode::dark;
    return std::nullopt;
}
