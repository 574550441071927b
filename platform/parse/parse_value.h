#pragma once
// A value as the backend stores it, built implicitly from the usual C++ and
// Qt types, so fields and query constraints read naturally:
//   object.set("startTime", QDateTime::currentDateTime());
//   query.whereGreaterThan("level", 1);
// Times become Date objects, ParsePointer/ParseObject become pointers,
// ParseFile a file reference, QStringList an array of texts.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <cstddef>

#include "parse/parse_file.h"
#include "parse/parse_pointer.h"

namespace parse {

namespace json = boost::json;

class ParseObject;

class ParseValue {
public:
    ParseValue(std::nullptr_t) {}
    ParseValue(bool v) : value_(v) {}
    ParseValue(int v) : value_(v) {}
    ParseValue(long v) : value_(v) {}
    ParseValue(long long v) : value_(v) {}
    ParseValue(unsigned v) : value_(v) {}
    ParseValue(double v) : value_(v) {}
    ParseValue(const char* v);
    ParseValue(const QString& v);
    ParseValue(const QStringList& v);
    ParseValue(const QDateTime& v);
    ParseValue(const ParsePointer& v) : value_(v.toJson()) {}
    ParseValue(const ParseFile& v) : value_(v.toJson()) {}
    // A pointer to `object` (which must have an object id).
    ParseValue(const ParseObject& object);
    ParseValue(json::value v) : value_(std::move(v)) {}
    ParseValue(json::object v) : value_(std::move(v)) {}
    ParseValue(json::array v) : value_(std::move(v)) {}
    ParseValue(json::string v) : value_(std::move(v)) {}

    const json::value& json() const& { return value_; }
    json::value json() && { return std::move(value_); }

private:
    json::value value_;
};

}  // namespace parse
