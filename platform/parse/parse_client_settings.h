#pragma once
// How a ParseClient talks to its server and how it describes this
// installation. No master key: the client never has one.

#include <QString>

namespace parse {

struct ParseClientSettings {
    // The backend's base address, e.g. "http://127.0.0.1:1337/parse"; a
    // trailing "/" is dropped. Empty: no backend, and no request is ever made.
    QString serverUrl;
    QString applicationId = QStringLiteral("morvik");
    // Sent as "X-Parse-Client-Key" when not empty.
    QString clientKey;
    QString userAgent = QStringLiteral("Plimsol Parse SDK 7.0.1");
    // A request fails with ErrorCode::Timeout when no data moves for this
    // long; 0 waits without limit.
    int requestTimeoutMs = 15000;

    // What the installation record says about this program.
    QString appName;
    QString appVersion;
    QString appIdentifier;
    QString deviceType = QStringLiteral("linux");
    QString parseVersion = QStringLiteral("7.0.1");
};

}  // namespace parse
