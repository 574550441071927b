/*
 * Adds user-specific serialisation to ParseObject: the session token goes into stored JSON, the
 * password only into request bodies, and reading JSON keeps both keys out of the ordinary fields.
 */
#include "parse/parse_user.h"

#include "jsonutil/json_util.h"

namespace parse {

ParseUser::ParseUser(const QString& username, const QString& password, const QString& email) : ParseUser() {
    setUsername(username);
    if (!email.isEmpty()) setEmail(email);
    // Kept apart from the fields, so toJson, which adds only the session token, never carries it.
    password_ = password;
}

json::object ParseUser::toJson() const {
    json::object out = ParseObject::toJson();
    if (!sessionToken_.isEmpty()) out["sessionToken"] = jsonutil::toJsonString(sessionToken_);
    return out;
}

json::object ParseUser::createBody() const {
    json::object body = ParseObject::createBody();
    // An empty password is left out, so a body built without setPassword sends none.
    if (!password_.isEmpty()) body["password"] = jsonutil::toJsonString(password_);
    return body;
}

json::object ParseUser::updateBody() const {
    json::object body = ParseObject::updateBody();
    if (!password_.isEmpty()) body["password"] = jsonutil::toJsonString(password_);
    return body;
}

ParseUser ParseUser::fromJson(const json::object& object) {
    ParseUser u;
    u.readJson(object);
    return u;
}

bool ParseUser::takeSpecialKey(std::string_view key, const json::value& value) {
    if (key == "sessionToken") {
        // A token that is not a string leaves the current one in place, but the key is still
        // claimed so it never becomes a field.
        if (value.is_string()) sessionToken_ = jsonutil::toQString(value.get_string());
        return true;
    }
    // A password never lives in the fields, whatever the JSON says.
    if (key == "password") return true;
    return false;
}

}  // namespace parse
