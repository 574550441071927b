/*
 * One flag, written and read as the "multiRowsDisplay" key; decoding takes it absent or null as
 * false, and the strict form refuses any other non-bool value.
 */
#pragma once
// Settings of the notes list.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "data/models/json_field_reader.h"

class NoteConfig {
public:
    bool multiRowsDisplay = false;

    boost::json::object toJson() const;
    static std::optional<NoteConfig> fromJson(const boost::json::value& json);
    static NoteConfig fromJsonLenient(const boost::json::value& json, QStringList* problems = nullptr,
                                      const QString& path = QStringLiteral("noteConfig"));

    // Member-wise comparison: equal when the flags match.
    bool operator==(const NoteConfig&) const = default;

private:
    static std::optional<NoteConfig> decode(const boost::json::value& json, DecodeMode mode, const QString& path,
                                            QStringList* problems);
};
