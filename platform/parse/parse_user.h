#pragma once
// A backend user (class "_User"): user name, e-mail address, the session
// token the server issues at sign-up or log-in, and any further fields.
// The password is held only until the request that needs it has been built:
// it is never part of toJson(), never stored and never logged.

#include <QString>
#include <optional>

#include "parse/parse_object.h"

namespace parse {

class ParseUser : public ParseObject {
public:
    static constexpr const char* kClassName = "_User";

    ParseUser() : ParseObject(QString::fromLatin1(kClassName)) {}
    ParseUser(const QString& username, const QString& password, const QString& email = {});

    QString username() const { return getString("username").value_or(QString()); }
    void setUsername(const QString& username) { set("username", username); }
    QString email() const { return getString("email").value_or(QString()); }
    void setEmail(const QString& email) { set("email", email); }
    bool emailVerified() const { return getBool("emailVerified").value_or(false); }

    // Sent with sign-up, or with an update to change the password.
    const QString& password() const { return password_; }
    void setPassword(const QString& password) { password_ = password; }
    void clearPassword() { password_.clear(); }

    // The server's session token; empty when the user is not signed in.
    const QString& sessionToken() const { return sessionToken_; }
    void setSessionToken(const QString& token) { sessionToken_ = token; }

    // toJson() adds "sessionToken" (when known) so that the stored current
    // user can be restored; the logger redacts it.
    json::object toJson() const override;
    json::object createBody() const override;
    json::object updateBody() const override;

    static ParseUser fromJson(const json::object& object);

protected:
    bool takeSpecialKey(std::string_view key, const json::value& value) override;

private:
    QString password_;
    QString sessionToken_;
};

}  // namespace parse
