#pragma once
// A reference to an object of another class:
// {"__type":"Pointer","className":"Task","objectId":"..."}.

#include <QString>
#include <boost/json.hpp>
#include <optional>

namespace parse {

namespace json = boost::json;

struct ParsePointer {
    QString className;
    QString objectId;

    json::object toJson() const;
    // Reads a pointer, or the pointer form of an included object
    // ({"__type":"Object",...}); nothing for anything else.
    static std::optional<ParsePointer> fromJson(const json::value& value);

    bool operator==(const ParsePointer&) const = default;
};

}  // namespace parse
