#pragma once
// Display settings of the event lists.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/json_field_reader.h"

class TaskConfig {
public:
    bool hideDoneTasks = false;
    bool sinkDoneTasks = false;
    ShowOrder showOrder = ShowOrder::ADD_TIME_DESC;
    ShowTimeScope showTimeScope = ShowTimeScope::ALL;
    ShowRepeat repeat = ShowRepeat::ALL;
    bool hideFourQuadrant = false;
    // These five default to true in a new profile but read as false when
    // absent from a stored one; stored profiles rely on that.
    bool hideTime = true;
    bool hideRepeat = true;
    bool hideRemind = true;
    bool hideTags = true;
    bool hideMark = true;
    bool hidePinned = false;

    boost::json::object toJson() const;
    static std::optional<TaskConfig> fromJson(const boost::json::value& json);
    static TaskConfig fromJsonLenient(const boost::json::value& json, QStringList* problems = nullptr,
                                      const QString& path = QStringLiteral("taskConfig"));

    bool operator==(const TaskConfig&) const = default;

private:
    static std::optional<TaskConfig> decode(const boost::json::value& json, DecodeMode mode, const QString& path,
                                            QStringList* problems);
};
