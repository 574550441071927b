#pragma once
#include <QString>

#include "hostabi/host_abi.h"

// Loads the application library by absolute path from `directory` and checks
// its ABI version. On failure `error` holds one line for the user.
struct AppLibrary {
    AppEntryFn entry = nullptr;
    QString path;
    QString error;
    bool ok() const { return entry != nullptr; }
};

// The absolute path loadAppLibrary loads from.
QString appLibraryPath(const QString& directory, const QString& fileName = QStringLiteral("libapp.so"));

AppLibrary loadAppLibrary(const QString& directory, const QString& fileName = QStringLiteral("libapp.so"));
