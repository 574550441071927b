#pragma once
// The signed-in user as the account logic needs it: the backend's "_User"
// record with the application's own fields. The password lives only in the
// request that needs it (see parse::ParseUser); the Apple identity token is
// never put into the record on this platform, so neither the server nor the
// stored user ever holds it.

#include <QString>
#include <QStringList>

#include "parse/parse_user.h"

class AccountUser : public parse::ParseUser {
public:
    AccountUser() = default;
    AccountUser(const QString& username, const QString& password, const QString& email)
        : parse::ParseUser(username, password, email) {}

    // A copy of `user` (fields, id, times, session token) as an AccountUser.
    static AccountUser from(const parse::ParseUser& user);

    // Empty when the field is absent.
    QStringList tags() const { return getStringList("tags").value_or(QStringList()); }
    void setTags(const QStringList& tags) { set("tags", tags); }
    QString nickname() const { return getString("nickname").value_or(QString()); }
    void setNickname(const QString& nickname) { set("nickname", nickname); }
    QString displayPicture() const { return getString("displayPicture").value_or(QString()); }
    QString platform() const { return getString("platform").value_or(QString()); }
    void setPlatform(const QString& platform) { set("platform", platform); }
    QString aplUserId() const { return getString("aplUserId").value_or(QString()); }
    void setAplUserId(const QString& id) { set("aplUserId", id); }
    QString note() const { return getString("note").value_or(QString()); }
};
