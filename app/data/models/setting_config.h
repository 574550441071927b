#pragma once
// Personal settings: background picture, its mask, the user's own pictures
// and the two middle tabs of the phone layout.

#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/json_field_reader.h"

class SettingConfig {
public:
    // Asset path of a built-in background picture or path of a custom one.
    QString personalizedBackgroundName = QStringLiteral("lib/assets/images/0.jpg");
    // Percentage of the translucent mask over the background.
    int personalizedBackgroundMaskScale = 50;
    // Paths of the user's own background pictures.
    QStringList customImages;
    // Always two: the features of the two middle tabs of the phone layout.
    QList<FeatureOption> featureOptions{FeatureOption::Tomato, FeatureOption::Calendar};

    boost::json::object toJson() const;
    static std::optional<SettingConfig> fromJson(const boost::json::value& json);
    // Also repairs a feature list that is not two long (to the default).
    static SettingConfig fromJsonLenient(const boost::json::value& json, QStringList* problems = nullptr,
                                         const QString& path = QStringLiteral("settingConfig"));

    bool operator==(const SettingConfig&) const = default;

private:
    static std::optional<SettingConfig> decode(const boost::json::value& json, DecodeMode mode, const QString& path,
                                               QStringList* problems);
};
