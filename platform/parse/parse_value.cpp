/*
 * Constructors of ParseValue that need helpers: texts, lists of texts, dates and pointers to
 * objects.
 */
#include "parse/parse_value.h"

#include "jsonutil/json_util.h"
#include "parse/parse_date.h"
#include "parse/parse_object.h"

namespace parse {

// A null C string becomes JSON null rather than an empty string.
ParseValue::ParseValue(const char* v) : value_(v ? json::value(json::string(v)) : json::value(nullptr)) {}

ParseValue::ParseValue(const QString& v) : value_(jsonutil::toJsonString(v)) {}

ParseValue::ParseValue(const QStringList& v) {
    json::array a;
    a.reserve(static_cast<size_t>(v.size()));
    for (const auto& s : v) a.emplace_back(jsonutil::toJsonString(s));
    value_ = std::move(a);
}

// An invalid QDateTime is stored as null instead of an encoded date.
ParseValue::ParseValue(const QDateTime& v) : value_(v.isValid() ? json::value(encodeDate(v)) : json::value(nullptr)) {}

ParseValue::ParseValue(const ParseObject& object) : value_(object.pointer().toJson()) {}

}  // namespace parse
