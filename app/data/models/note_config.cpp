/*
 * Writes and reads the notes-list settings; fromJson and fromJsonLenient share decode() and differ
 * only in mode, path and problem list.
 */
#include "data/models/note_config.h"

namespace json = boost::json;

json::object NoteConfig::toJson() const {
    json::object o;
    o["multiRowsDisplay"] = multiRowsDisplay;
    return o;
}

std::optional<NoteConfig> NoteConfig::decode(const json::value& json, DecodeMode mode, const QString& path,
                                             QStringList* problems) {
    NoteConfig c;
    JsonFieldReader r(json, mode, path, problems);
    // A non-object gives the defaults only in lenient mode; in strict mode it gives nothing.
    if (!r.isObject()) return r.ok() ? std::optional(c) : std::nullopt;
    r.optionalBool("multiRowsDisplay", c.multiRowsDisplay, false);
    if (!r.ok()) return std::nullopt;
    return c;
}

std::optional<NoteConfig> NoteConfig::fromJson(const json::value& json) {
    return decode(json, DecodeMode::Strict, QStringLiteral("noteConfig"), nullptr);
}

NoteConfig NoteConfig::fromJsonLenient(const json::value& json, QStringList* problems, const QString& path) {
    // Lenient decoding never gives nothing, so this dereference always finds a value.
    return *decode(json, DecodeMode::Lenient, path, problems);
}
