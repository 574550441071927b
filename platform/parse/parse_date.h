#pragma once
// Dates as the backend keeps them: {"__type":"Date","iso":"2024-05-01T08:30:00.000Z"},
// always UTC with milliseconds. The server's own "createdAt" and "updatedAt"
// arrive as the bare ISO text; both forms are read.

#include <QDateTime>
#include <QString>
#include <boost/json.hpp>
#include <optional>

namespace parse {

namespace json = boost::json;

// "yyyy-MM-ddTHH:mm:ss.zzzZ" of `time` in UTC.
QString isoUtc(const QDateTime& time);
// The Date form of `time`.
json::object encodeDate(const QDateTime& time);
// A Date object or an ISO text, as a local date-time; nothing for anything else
// or for a text that is not a valid ISO-8601 date-time.
std::optional<QDateTime> decodeDate(const json::value& value);
// Whether the server can keep `time`: its dates are four-digit ISO years, 1
// to 9999; outside them it fails on the whole object.
bool isStorableDate(const QDateTime& time);
// The key of the first field of `body` that is (or holds, in a list) a Date
// the server cannot keep; empty when there is none.
QString unstorableDateKey(const json::object& body);

}  // namespace parse
