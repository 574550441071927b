#pragma once
// What every synchronised record except the user shares: the object id
// ("local_" + a version-1 UUID until the server gives one), the creation and
// update times of the application's own ("createdTime", "updateTime"), a
// free note and the access list of the signed-in user. Fields live in the
// base object's keyed data in the backend's JSON form; times are read back
// as local date-times.

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "parse/parse_object.h"

class BackendRecord : public parse::ParseObject {
public:
    using ParseObject::ParseObject;

    std::optional<QDateTime> createdTime() const { return getDate("createdTime"); }
    void setCreatedTime(const QDateTime& time) { set("createdTime", time); }
    // Stored as "updateTime" (without the d), locally and on the server.
    std::optional<QDateTime> updatedTime() const { return getDate("updateTime"); }
    void setUpdatedTime(const QDateTime& time) { set("updateTime", time); }
    QString note() const { return getString("note").value_or(QString()); }
    void setNote(const QString& note) { set("note", note); }

    // Whether the server has not confirmed this record yet.
    bool hasLocalId() const;

protected:
    // What a record gets when nobody is signed in: events no access list at
    // all, the other records an empty one.
    enum class SignedOutAcl { None, Empty };
    void setCurrentUserAcl(SignedOutAcl signedOut);

    // The given id, or a fresh "local_" one.
    void initObjectId(const std::optional<QString>& objectId);
    // Copies the listed keys that `from` holds ("objectId" included).
    void copyKeys(const parse::ParseObject& from, std::initializer_list<std::string_view> keys);
};
