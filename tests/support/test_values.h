#pragma once
// Values that tests write as short texts: a local time, a JSON value, and
// back the other way, the ids of a list of records.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <boost/json.hpp>
#include <string_view>

#include "jsonutil/json_util.h"

namespace testsupport {

// A local time as "2026-06-01T09:09:00" (ISO 8601, a date alone is its
// midnight) or "2026-06-01 09:09" with or without seconds; an invalid one
// for any other text.
inline QDateTime local(const QString& text) {
    if (text.contains(QLatin1Char(' ')))
        return QDateTime::fromString(
            text, text.size() > 16 ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime::fromString(text, Qt::ISODate);
}
inline QDateTime local(const char* text) { return local(QString::fromUtf8(text)); }

// The JSON value written in `text`; a test with text that does not parse
// stops at once, naming it.
inline boost::json::value js(std::string_view text) {
    auto v = jsonutil::parse(text);
    if (!v) qFatal("bad test JSON: %.*s", int(text.size()), text.data());
    return *v;
}
inline boost::json::value js(const char* text) { return js(std::string_view(text)); }
inline boost::json::value js(const QString& text) { return js(std::string_view(text.toStdString())); }

// The object ids of `records`, in their order.
template <class Records>
QStringList objectIds(const Records& records) {
    QStringList out;
    for (const auto& r : records) out.append(r.objectId());
    return out;
}

}  // namespace testsupport
