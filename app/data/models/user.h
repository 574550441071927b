#pragma once
// The signed-in user (backend class "_User"): user name, e-mail, the session
// token and the user's own fields "tags", "nickname", "displayPicture",
// "platform", "aplUserId" and "note".
//
// Secrets stay out: the password is held only until the request that needs
// it is built; the session token appears in toJson() (so the stored user can
// be restored) and is redacted by the logger; an Apple identity token sent by
// the server is dropped on reading and never written from here.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <memory>

#include "parse/parse_client.h"
#include "parse/parse_response.h"
#include "parse/parse_user.h"

class User : public parse::ParseUser {
public:
    User() = default;
    User(const QString& username, const QString& password, const QString& email = {})
        : ParseUser(username, password, email) {}

    static User fromJson(const boost::json::object& json);
    // The backend client's hook: a new "_User" record filled from `json`.
    static User clone(const boost::json::object& json) { return fromJson(json); }

    // The user's tag vocabulary; empty when absent.
    QStringList tags() const { return getStringList("tags").value_or(QStringList()); }
    void setTags(const QStringList& tags) { set("tags", tags); }
    QString nickname() const { return getString("nickname").value_or(QString()); }
    void setNickname(const QString& nickname) { set("nickname", nickname); }
    // URL of the avatar picture.
    QString displayPicture() const { return getString("displayPicture").value_or(QString()); }
    // The device platform of the last sign-in.
    QString platform() const { return getString("platform").value_or(QString()); }
    void setPlatform(const QString& platform) { set("platform", platform); }
    QString aplUserId() const { return getString("aplUserId").value_or(QString()); }
    void setAplUserId(const QString& id) { set("aplUserId", id); }
    QString note() const { return getString("note").value_or(QString()); }

    // What a sign-in writes as "platform" on this machine: the operating
    // system, its version and the system locale, joined by "-"
    // (e.g. "linux-Debian GNU/Linux 12 (bookworm)-en_US").
    static QString devicePlatform();
    static QString platformText(const QString& system, const QString& version, const QString& locale);

    // Saves `user` on the server. On success logs "User Save Success!" and
    // hands the saved user to the registered account; on failure logs
    // "User Save Failure!" with the reason. Answers the server's response.
    static QCoro::Task<parse::ParseResponse<User>> save(User user, std::shared_ptr<parse::ParseClient> client);

protected:
    bool takeSpecialKey(std::string_view key, const boost::json::value& value) override;
};
