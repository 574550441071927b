#pragma once
// This installation of the application as the backend knows it (class
// "_Installation"). ParseClient::currentInstallation() makes one on first
// use (with a fresh UUID as installation id) and keeps it in its state store.

#include <QString>

#include "parse/parse_object.h"

namespace parse {

class ParseInstallation : public ParseObject {
public:
    static constexpr const char* kClassName = "_Installation";

    ParseInstallation() : ParseObject(QString::fromLatin1(kClassName)) {}

    QString installationId() const { return getString("installationId").value_or(QString()); }
    void setInstallationId(const QString& id) { set("installationId", id); }
    QString deviceType() const { return getString("deviceType").value_or(QString()); }
    void setDeviceType(const QString& type) { set("deviceType", type); }
    QString deviceToken() const { return getString("deviceToken").value_or(QString()); }
    void setDeviceToken(const QString& token) { set("deviceToken", token); }
    QString appName() const { return getString("appName").value_or(QString()); }
    QString appVersion() const { return getString("appVersion").value_or(QString()); }
    QString appIdentifier() const { return getString("appIdentifier").value_or(QString()); }
    QString parseVersion() const { return getString("parseVersion").value_or(QString()); }
    QString localeIdentifier() const { return getString("localeIdentifier").value_or(QString()); }
    QString timeZone() const { return getString("timeZone").value_or(QString()); }

    // Sets `key` only when `value` is given and differs, so an unchanged
    // installation stays clean.
    void setIfChanged(std::string_view key, const QString& value);

    static ParseInstallation fromJson(const json::object& object);
};

}  // namespace parse
