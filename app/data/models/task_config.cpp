/*
 * Turns the event-list display settings into a JSON object and back. toJson writes all twelve
 * keys, with the enumerations given by name. decode does the reading for both entry points:
 * fromJson reads strictly and gives nothing on any problem, while fromJsonLenient passes the
 * caller's problem list and path to the reader and returns the config.
 */
#include "data/models/task_config.h"

namespace json = boost::json;

json::object TaskConfig::toJson() const {
    json::object o;
    o["hideDoneTasks"] = hideDoneTasks;
    o["sinkDoneTasks"] = sinkDoneTasks;
    // Enumerations are written by name here, not by the index that event records use.
    o["showOrder"] = nameView(showOrder);
    o["showTimeScope"] = nameView(showTimeScope);
    o["repeat"] = nameView(repeat);
    o["hideFourQuadrant"] = hideFourQuadrant;
    o["hideTime"] = hideTime;
    o["hideRepeat"] = hideRepeat;
    o["hideRemind"] = hideRemind;
    o["hideTags"] = hideTags;
    o["hideMark"] = hideMark;
    o["hidePinned"] = hidePinned;
    return o;
}

std::optional<TaskConfig> TaskConfig::decode(const json::value& json, DecodeMode mode, const QString& path,
                                             QStringList* problems) {
    TaskConfig c;
    JsonFieldReader r(json, mode, path, problems);
    // For a value that is not an object, no field is read; the config with its member defaults
    // comes back only while the reader still reports ok.
    if (!r.isObject()) return r.ok() ? std::optional(c) : std::nullopt;
    // Every key falls back to false when absent, so decoding an empty object leaves hideTime to
    // hideMark false, and the result does not equal a default-constructed TaskConfig.
    r.optionalBool("hideDoneTasks", c.hideDoneTasks, false);
    r.optionalBool("sinkDoneTasks", c.sinkDoneTasks, false);
    r.optionalEnum("showOrder", c.showOrder, ShowOrder::ADD_TIME_DESC);
    r.optionalEnum("showTimeScope", c.showTimeScope, ShowTimeScope::ALL);
    r.optionalEnum("repeat", c.repeat, ShowRepeat::ALL);
    r.optionalBool("hideFourQuadrant", c.hideFourQuadrant, false);
    r.optionalBool("hideTime", c.hideTime, false);
    r.optionalBool("hideRepeat", c.hideRepeat, false);
    r.optionalBool("hideRemind", c.hideRemind, false);
    r.optionalBool("hideTags", c.hideTags, false);
    r.optionalBool("hideMark", c.hideMark, false);
    r.optionalBool("hidePinned", c.hidePinned, false);
    if (!r.ok()) return std::nullopt;
    return c;
}

std::optional<TaskConfig> TaskConfig::fromJson(const json::value& json) {
    return decode(json, DecodeMode::Strict, QStringLiteral("taskConfig"), nullptr);
}

TaskConfig TaskConfig::fromJsonLenient(const json::value& json, QStringList* problems, const QString& path) {
    return *decode(json, DecodeMode::Lenient, path, problems);
}
