#pragma once
#include <QList>
#include <QString>
#include <boost/json.hpp>
#include <optional>

#include "presentation/widgets/setting_item_model.h"

// One group of a setting list.
struct SettingModel {
    // Translation key of the group's heading.
    QString header;
    // A second text of the group (pages pass the empty text).
    QString footer;
    QList<SettingItemModel> items;
    SettingLayoutType layoutType = SettingLayoutType::LIST;

    // JSON keys "header", "footer", "items", "layoutType" (by name).
    boost::json::object toJson() const;
    // Nothing when a required field is missing or an item is malformed.
    static std::optional<SettingModel> fromJson(const boost::json::value& v);

    bool operator==(const SettingModel&) const = default;
};
