/*
 * Converts the setting enumerations to and from their stored names; reading matches the exact,
 * case-sensitive name.
 */
#include "presentation/widgets/setting_enums.h"

QString settingItemTypeName(SettingItemType t) {
    switch (t) {
    case SettingItemType::NORMAL: return QStringLiteral("NORMAL");
    case SettingItemType::SWITCH: return QStringLiteral("SWITCH");
    case SettingItemType::SELECTABLE: return QStringLiteral("SELECTABLE");
    case SettingItemType::CUSTOM: return QStringLiteral("CUSTOM");
    }
    // Reached only for a value outside the named enumerators, which is written as NORMAL.
    return QStringLiteral("NORMAL");
}

std::optional<SettingItemType> settingItemTypeFromName(const QString& name) {
    // The names come from settingItemTypeName, so a new enumerator needs a case in that switch and
    // an entry in this list.
    for (auto t : {SettingItemType::NORMAL, SettingItemType::SWITCH, SettingItemType::SELECTABLE,
                   SettingItemType::CUSTOM})
        if (settingItemTypeName(t) == name) return t;
    return std::nullopt;
}

QString settingLayoutTypeName(SettingLayoutType t) {
    // Every value other than GRID is written as LIST.
    return t == SettingLayoutType::GRID ? QStringLiteral("GRID") : QStringLiteral("LIST");
}

std::optional<SettingLayoutType> settingLayoutTypeFromName(const QString& name) {
    if (name == QLatin1String("LIST")) return SettingLayoutType::LIST;
    if (name == QLatin1String("GRID")) return SettingLayoutType::GRID;
    return std::nullopt;
}
