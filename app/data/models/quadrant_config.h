#pragma once
// Settings of the four-quadrant board. Colours are 32-bit ARGB values.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/json_field_reader.h"

class QuadrantConfig {
public:
    QuadrantDirection quadrantDirection = QuadrantDirection::rightTop;
    ShowRepeat repeat = ShowRepeat::ALL;
    ShowStyle style = ShowStyle::SIMPLE;
    bool hideDoneTasks = false;
    bool sinkDoneTasks = false;
    bool onlyName = false;
    ShowTimeScope showTimeScope = ShowTimeScope::ALL;
    ShowOrder showOrder = ShowOrder::ADD_TIME_DESC;
    QuadrantTitleStyle titleStyle = QuadrantTitleStyle::TOP;
    QuadrantFunctionStyle functionStyle = QuadrantFunctionStyle::DEFAULT;
    // Light colours of the levels: important and urgent, important and not
    // urgent, urgent and not important, neither.
    quint32 colorTaskLevelIU = 0xFFFFDEDE;
    quint32 colorTaskLevelINU = 0xFFFEF5C2;
    quint32 colorTaskLevelNIU = 0xFFCBEFFF;
    quint32 colorTaskLevelNINU = 0xFFE8E8E8;
    // Dark colours of the same levels.
    quint32 colorTaskLevelDarkIU = 0xFFC15357;
    quint32 colorTaskLevelDarkINU = 0xFFC19537;
    quint32 colorTaskLevelDarkNIU = 0xFF689D87;
    quint32 colorTaskLevelDarkNINU = 0xFF7A7A85;

    boost::json::object toJson() const;
    // Every key is optional; absent or null gives the default.
    static std::optional<QuadrantConfig> fromJson(const boost::json::value& json);
    static QuadrantConfig fromJsonLenient(const boost::json::value& json, QStringList* problems = nullptr,
                                          const QString& path = QStringLiteral("quadrantConfig"));

    bool operator==(const QuadrantConfig&) const = default;

private:
    static std::optional<QuadrantConfig> decode(const boost::json::value& json, DecodeMode mode, const QString& path,
                                                QStringList* problems);
};
