/*
 * Converts the focus-timer settings to and from JSON; fromJson and fromJsonLenient run the same
 * decode() in strict or lenient mode, and toJson writes every key that decode reads.
 */
#include "data/models/pomodoro_config.h"

namespace json = boost::json;

json::object PomodoroConfig::toJson() const {
    json::object o;
    o["workDuring"] = workDuring;
    o["restDuring"] = restDuring;
    o["longRestDuring"] = longRestDuring;
    o["longRestInterval"] = longRestInterval;
    o["dailyTargetCount"] = dailyTargetCount;
    // The mode is stored by its name, which requiredEnum later looks up; an undeclared name fails
    // that field.
    o["model"] = nameView(model);
    o["isRingHint"] = isRingHint;
    o["isShakeHint"] = isShakeHint;
    o["isStartSelectTask"] = isStartSelectTask;
    o["isShowToDoCount"] = isShowToDoCount;
    o["isNotice4Daily"] = isNotice4Daily;
    o["isCountdown"] = isCountdown;
    o["isPauseInBackgroundFocusMusic"] = isPauseInBackgroundFocusMusic;
    o["bellName"] = jsonutil::toJsonString(bellName);
    return o;
}

std::optional<PomodoroConfig> PomodoroConfig::decode(const json::value& json, DecodeMode mode, const QString& path,
                                                     QStringList* problems) {
    PomodoroConfig c;
    JsonFieldReader r(json, mode, path, problems);
    // A non-object gives the defaults in lenient mode and nothing in strict mode.
    if (!r.isObject()) return r.ok() ? std::optional(c) : std::nullopt;
    r.requiredInt("workDuring", c.workDuring);
    r.requiredInt("restDuring", c.restDuring);
    r.requiredInt("longRestDuring", c.longRestDuring);
    r.requiredInt("longRestInterval", c.longRestInterval);
    r.requiredInt("dailyTargetCount", c.dailyTargetCount);
    r.requiredEnum("model", c.model);
    r.requiredBool("isRingHint", c.isRingHint);
    r.requiredBool("isShakeHint", c.isShakeHint);
    r.requiredBool("isStartSelectTask", c.isStartSelectTask);
    r.requiredBool("isShowToDoCount", c.isShowToDoCount);
    r.requiredBool("isNotice4Daily", c.isNotice4Daily);
    // Only these two flags may be absent or null and read as false; every other key is required.
    r.optionalBool("isCountdown", c.isCountdown, false);
    r.optionalBool("isPauseInBackgroundFocusMusic", c.isPauseInBackgroundFocusMusic, false);
    r.requiredText("bellName", c.bellName);
    // Every field is read before this check, so a problem list collects each bad field, though
    // fromJson passes none.
    if (!r.ok()) return std::nullopt;
    return c;
}

std::optional<PomodoroConfig> PomodoroConfig::fromJson(const json::value& json) {
    return decode(json, DecodeMode::Strict, QStringLiteral("pomodoroConfig"), nullptr);
}

PomodoroConfig PomodoroConfig::fromJsonLenient(const json::value& json, QStringList* problems, const QString& path) {
    // Lenient decoding always yields a value, so this dereference never meets an empty optional.
    return *decode(json, DecodeMode::Lenient, path, problems);
}
