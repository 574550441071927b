#pragma once
// Ids of records the server has not confirmed yet: "local_" followed by a
// version-1 UUID in its lower-case 36-character text form. The server's id
// replaces it once the record has been created there.

#include <QString>

class LocalObjectId {
public:
    static constexpr const char* kPrefix = "local_";

    // A fresh id.
    static QString generate();
    // Whether `objectId` marks a record not yet on the server.
    static bool isLocal(const QString& objectId) { return objectId.startsWith(QLatin1String(kPrefix)); }
};
