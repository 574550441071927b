#pragma once
// The enumerations of the setting lists and of the feature pages, with their
// stored names.
// TODO(store-settings): these move to core/constants/app_enums.h.
#include <QString>
#include <optional>

enum class SettingItemType { NORMAL, SWITCH, SELECTABLE, CUSTOM };
enum class SettingLayoutType { LIST, GRID };
enum class FeatureOption { Tomato, FourQuadrant, TaskList, Calendar, MyDay, Notebook };

QString settingItemTypeName(SettingItemType t);
std::optional<SettingItemType> settingItemTypeFromName(const QString& name);
QString settingLayoutTypeName(SettingLayoutType t);
std::optional<SettingLayoutType> settingLayoutTypeFromName(const QString& name);
