#pragma once
// The focus timer's settings; durations in seconds.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/json_field_reader.h"

class PomodoroConfig {
public:
    int workDuring = 1500;
    int restDuring = 300;
    int longRestDuring = 900;
    // Work periods before a long rest.
    int longRestInterval = 4;
    int dailyTargetCount = 5;
    TomatoMode model = TomatoMode::NORMAL;
    bool isRingHint = true;
    bool isShakeHint = false;
    bool isStartSelectTask = true;
    bool isShowToDoCount = false;
    bool isNotice4Daily = true;
    bool isCountdown = false;
    bool isPauseInBackgroundFocusMusic = false;
    // Background sound name; empty = none.
    QString bellName;

    boost::json::object toJson() const;
    static std::optional<PomodoroConfig> fromJson(const boost::json::value& json);
    // Field by field: a field that cannot be read keeps its default and is
    // noted in `problems`.
    static PomodoroConfig fromJsonLenient(const boost::json::value& json, QStringList* problems = nullptr,
                                          const QString& path = QStringLiteral("pomodoroConfig"));

    bool operator==(const PomodoroConfig&) const = default;

private:
    static std::optional<PomodoroConfig> decode(const boost::json::value& json, DecodeMode mode, const QString& path,
                                                QStringList* problems);
};
