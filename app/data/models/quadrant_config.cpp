/*
 * Writes the quadrant board settings to JSON and reads them back. Enums go out as names through
 * nameView and colours as integers. decode reads every key as optional through one
 * JsonFieldReader, passing the value of an untouched default instance as the fallback. The
 * reader's mode decides whether a bad value fails the record or is only reported. fromJson fixes
 * strict mode and a path; fromJsonLenient passes lenient mode and the caller's path.
 */
#include "data/models/quadrant_config.h"

namespace json = boost::json;

json::object QuadrantConfig::toJson() const {
    json::object o;
    o["quadrantDirection"] = nameView(quadrantDirection);
    o["repeat"] = nameView(repeat);
    o["style"] = nameView(style);
    o["hideDoneTasks"] = hideDoneTasks;
    o["sinkDoneTasks"] = sinkDoneTasks;
    o["onlyName"] = onlyName;
    o["showTimeScope"] = nameView(showTimeScope);
    o["showOrder"] = nameView(showOrder);
    o["titleStyle"] = nameView(titleStyle);
    o["functionStyle"] = nameView(functionStyle);
    // Cast to a signed 64-bit integer, which holds every quint32 without sign change, so
    // 0xFFFFDEDE is written as 4294958814.
    o["colorTaskLevelIU"] = static_cast<std::int64_t>(colorTaskLevelIU);
    o["colorTaskLevelINU"] = static_cast<std::int64_t>(colorTaskLevelINU);
    o["colorTaskLevelNIU"] = static_cast<std::int64_t>(colorTaskLevelNIU);
    o["colorTaskLevelNINU"] = static_cast<std::int64_t>(colorTaskLevelNINU);
    o["colorTaskLevelDarkIU"] = static_cast<std::int64_t>(colorTaskLevelDarkIU);
    o["colorTaskLevelDarkINU"] = static_cast<std::int64_t>(colorTaskLevelDarkINU);
    o["colorTaskLevelDarkNIU"] = static_cast<std::int64_t>(colorTaskLevelDarkNIU);
    o["colorTaskLevelDarkNINU"] = static_cast<std::int64_t>(colorTaskLevelDarkNINU);
    return o;
}

// Every key is read through the optional variants, so an empty object yields a full default
// config.
std::optional<QuadrantConfig> QuadrantConfig::decode(const json::value& json, DecodeMode mode, const QString& path,
                                                     QStringList* problems) {
    // d is never written, so each fallback stays the class default even after fields of c have
    // been overwritten.
    const QuadrantConfig d;
    QuadrantConfig c;
    JsonFieldReader r(json, mode, path, problems);
    // A non-object yields all defaults when the reader still reports ok, and nothing when it has
    // failed.
    if (!r.isObject()) return r.ok() ? std::optional(c) : std::nullopt;
    r.optionalEnum("quadrantDirection", c.quadrantDirection, d.quadrantDirection);
    r.optionalEnum("repeat", c.repeat, d.repeat);
    r.optionalEnum("style", c.style, d.style);
    r.optionalBool("hideDoneTasks", c.hideDoneTasks, d.hideDoneTasks);
    r.optionalBool("sinkDoneTasks", c.sinkDoneTasks, d.sinkDoneTasks);
    r.optionalBool("onlyName", c.onlyName, d.onlyName);
    r.optionalEnum("showTimeScope", c.showTimeScope, d.showTimeScope);
    r.optionalEnum("showOrder", c.showOrder, d.showOrder);
    r.optionalEnum("titleStyle", c.titleStyle, d.titleStyle);
    r.optionalEnum("functionStyle", c.functionStyle, d.functionStyle);
    r.optionalColor("colorTaskLevelIU", c.colorTaskLevelIU, d.colorTaskLevelIU);
    r.optionalColor("colorTaskLevelINU", c.colorTaskLevelINU, d.colorTaskLevelINU);
    r.optionalColor("colorTaskLevelNIU", c.colorTaskLevelNIU, d.colorTaskLevelNIU);
    r.optionalColor("colorTaskLevelNINU", c.colorTaskLevelNINU, d.colorTaskLevelNINU);
    r.optionalColor("colorTaskLevelDarkIU", c.colorTaskLevelDarkIU, d.colorTaskLevelDarkIU);
    r.optionalColor("colorTaskLevelDarkINU", c.colorTaskLevelDarkINU, d.colorTaskLevelDarkINU);
    r.optionalColor("colorTaskLevelDarkNIU", c.colorTaskLevelDarkNIU, d.colorTaskLevelDarkNIU);
    r.optionalColor("colorTaskLevelDarkNINU", c.colorTaskLevelDarkNINU, d.colorTaskLevelDarkNINU);
    // Any failure reported by the reads above ends in nothing. fromJsonLenient dereferences this
    // result, so in lenient mode the reader must not report a failure.
    if (!r.ok()) return std::nullopt;
    return c;
}

std::optional<QuadrantConfig> QuadrantConfig::fromJson(const json::value& json) {
    return decode(json, DecodeMode::Strict, QStringLiteral("quadrantConfig"), nullptr);
}

QuadrantConfig QuadrantConfig::fromJsonLenient(const json::value& json, QStringList* problems, const QString& path) {
    // Unchecked dereference; the lenient path is expected to always produce a config.
    return *decode(json, DecodeMode::Lenient, path, problems);
}
