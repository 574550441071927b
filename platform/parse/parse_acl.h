#pragma once
// An access list: read and write rights per user id (or "role:<name>") and
// for the public ("*"). JSON form {"<userId>":{"read":true,"write":true}};
// only granted rights are written, so an entry without any right vanishes.

#include <QString>
#include <boost/json.hpp>
#include <optional>

namespace parse {

namespace json = boost::json;

class ParseACL {
public:
    ParseACL() = default;

    // A list that grants read and write to `userId` alone.
    static ParseACL forUser(const QString& userId);
    // Reads the JSON form; nothing when `value` is not an object of that form.
    static std::optional<ParseACL> fromJson(const json::value& value);

    void setReadAccess(const QString& userId, bool allowed);
    void setWriteAccess(const QString& userId, bool allowed);
    bool readAccess(const QString& userId) const;
    bool writeAccess(const QString& userId) const;

    void setPublicReadAccess(bool allowed) { setReadAccess(QStringLiteral("*"), allowed); }
    void setPublicWriteAccess(bool allowed) { setWriteAccess(QStringLiteral("*"), allowed); }
    bool publicReadAccess() const { return readAccess(QStringLiteral("*")); }
    bool publicWriteAccess() const { return writeAccess(QStringLiteral("*")); }

    // Entries in the order they were first granted.
    const json::object& toJson() const { return entries_; }

    bool operator==(const ParseACL& other) const { return entries_ == other.entries_; }

private:
    void setAccess(const QString& id, const char* right, bool allowed);
    bool access(const QString& id, const char* right) const;

    json::object entries_;
};

}  // namespace parse
