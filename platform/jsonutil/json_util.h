#pragma once
// Small helpers around Boost.JSON, which keeps keys in insertion order (the
// stored formats depend on that).

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <boost/json.hpp>
#include <optional>
#include <string>

namespace jsonutil {

namespace json = boost::json;

// Serialises with line breaks and `indent` blanks per level, keys in order.
std::string pretty(const json::value& value, int indent = 2);

// Compact serialisation as a QString / QByteArray.
QString toQString(const json::value& value);
QByteArray toBytes(const json::value& value);

// Parses `text`; nothing on a syntax error (with the reason in `error`).
std::optional<json::value> parse(std::string_view text, std::string* error = nullptr);
std::optional<json::value> parse(const QByteArray& text, std::string* error = nullptr);

// Conversions between Qt strings and JSON strings.
inline json::string toJsonString(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return json::string(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}
inline QString toQString(const json::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The value as a whole 64-bit integer: an int64, a uint64 that fits, or a
// finite double without a fractional part; nothing for anything else.
std::optional<std::int64_t> exactInteger(const json::value& v);

// A QVariant (maps, lists, strings, numbers, bools, null) as JSON; other
// types become their string form.
json::value fromVariant(const QVariant& v);
QVariant toVariant(const json::value& v);

}  // namespace jsonutil
