#pragma once
// A file stored by the backend: {"__type":"File","name":"...","url":"..."}.
// Files are uploaded with ParseClient::uploadFile, which answers with one.

#include <QString>
#include <boost/json.hpp>
#include <optional>

namespace parse {

namespace json = boost::json;

struct ParseFile {
    // The name the server gave the file (unique, derived from the uploaded name).
    QString name;
    QString url;

    json::object toJson() const;
    static std::optional<ParseFile> fromJson(const json::value& value);

    // `name` reduced to the characters the server accepts in a file name
    // ([A-Za-z0-9._-], anything else becomes "_"), starting with a letter,
    // digit or "_", at most 128 characters (the extension is kept), never empty.
    static QString safeName(const QString& name);

    bool operator==(const ParseFile&) const = default;
};

}  // namespace parse
