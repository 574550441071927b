#pragma once
// Reading and writing the plain values of local database records: times as
// integers of milliseconds since the epoch, texts, flags.

#include <QDateTime>
#include <QString>
#include <boost/json.hpp>
#include <optional>

class StoreValues {
public:
    // The field when present and not null; nullptr otherwise.
    static const boost::json::value* present(const boost::json::object& record, const char* key);
    // A whole number (also a whole double within range); nothing otherwise.
    static std::optional<qint64> integer(const boost::json::value& value);
    // Milliseconds since the epoch, or null for none.
    static boost::json::value msOrNull(const std::optional<QDateTime>& time);
    static boost::json::value intOrNull(const std::optional<qint64>& value);
    static boost::json::value textOrNull(const std::optional<QString>& value);
    // The record's "objectId" as text, for log lines.
    static QString idOf(const boost::json::object& record);
};
