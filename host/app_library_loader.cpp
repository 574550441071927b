/*
 * Loads the application shared library from an absolute path and returns its entry function, or a
 * one-line error for the user. It first checks that the file exists, then loads it. It then
 * requires an exported ABI version equal to the host's and an exported entry symbol. Every library
 * that loads is kept in a process-wide list, even when a later check rejects it, so its mapping
 * outlives any widget it makes. Callers test AppLibrary::ok(), which holds only after every check
 * has passed.
 */
#include "app_library_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <memory>
#include <vector>

namespace {
// Loaded libraries stay mapped until the process ends: widgets made by the
// library live that long. QLibrary's destructor does not unload.
std::vector<std::unique_ptr<QLibrary>>& loadedLibraries() {
    // Function-local static, so it is made on first use and kept until exit; nothing removes
    // entries from it.
    static std::vector<std::unique_ptr<QLibrary>> libraries;
    return libraries;
}
}  // namespace

// For example, directory "/opt/app/lib" with the default file name gives "/opt/app/lib/libapp.so".
QString appLibraryPath(const QString& directory, const QString& fileName) {
    // Always an absolute path: never the current directory or a search path.
    return QDir(QFileInfo(directory).absoluteFilePath()).absoluteFilePath(fileName);
}

AppLibrary loadAppLibrary(const QString& directory, const QString& fileName) {
    AppLibrary out;
    out.path = appLibraryPath(directory, fileName);
    // Checked before QLibrary is made, so a missing file gets its own message rather than the
    // loader's error string.
    if (!QFileInfo(out.path).isFile()) {
        out.error = QStringLiteral("morvik: application library not found: %1").arg(out.path);
        return out;
    }
    auto owned = std::make_unique<QLibrary>(out.path);
    if (!owned->load()) {
        out.error =
            QStringLiteral("morvik: cannot load the application library %1: %2").arg(out.path, owned->errorString());
        return out;
    }
    QLibrary* library = owned.get();
    // Kept from here on, so the library stays loaded even when the symbol checks below return an
    // error.
    loadedLibraries().push_back(std::move(owned));
    // The version symbol is an int variable, so its resolved address is read through an int
    // pointer.
    const auto* version = reinterpret_cast<const int*>(library->resolve(hostabi::kAbiVersionSymbol));
    if (!version) {
        out.error = QStringLiteral("morvik: the application library %1 has no symbol %2")
                        .arg(out.path, QString::fromLatin1(hostabi::kAbiVersionSymbol));
        return out;
    }
    // For example, a library exporting 3 to a host needing 4 is refused with both numbers in the
    // message.
    if (*version != hostabi::kAbiVersion) {
        out.error = QStringLiteral("morvik: the application library %1 has ABI version %2, this host needs %3")
                        .arg(out.path)
                        .arg(*version)
                        .arg(hostabi::kAbiVersion);
        return out;
    }
    auto entry = reinterpret_cast<AppEntryFn>(library->resolve(hostabi::kEntrySymbol));
    if (!entry) {
        out.error = QStringLiteral("morvik: the application library %1 has no symbol %2")
                        .arg(out.path, QString::fromLatin1(hostabi::kEntrySymbol));
        return out;
    }
    // Set only here, after all checks, so ok() is true only for a fully checked library.
    out.entry = entry;
    return out;
}
