#pragma once
#include <QString>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"

// One item of a setting list. The id selects the item's icon and the action
// of the page that shows it.
struct SettingItemModel {
    int id = 0;
    SettingItemType type = SettingItemType::NORMAL;
    // A translation key or an already translated text.
    QString title;
    // A second text at the row's right end, translated like the title.
    QString desc;
    // State of the switch or check box.
    bool onOff = false;
    // Kept with the item; nothing draws it.
    bool isNew = false;
    // A short badge after the title.
    std::optional<QString> tag;

    // JSON keys "id", "type" (by name), "title", "desc", "onOff", "isNew",
    // "tag" (null when absent).
    boost::json::object toJson() const;
    // Nothing when "id" or "title" is missing or a field has the wrong type.
    static std::optional<SettingItemModel> fromJson(const boost::json::value& v);

    bool operator==(const SettingItemModel&) const = default;
};
