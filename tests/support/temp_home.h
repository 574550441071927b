#pragma once
// A temporary home for the test program: the data, configuration and cache
// folders (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME) point into a fresh
// temporary folder while it lives; the earlier values come back after.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <array>
#include <optional>
#include <utility>

namespace testsupport {

class TempHome {
public:
    // Every folder at the top of the home; `separate` gives each its own
    // subfolder ("data", "config", "cache").
    explicit TempHome(bool separate = true) {
        if (!dir_.isValid()) qFatal("TempHome: no temporary folder");
        for (auto& [name, old] : saved_) {
            if (qEnvironmentVariableIsSet(name)) old = qgetenv(name);
        }
        qputenv("XDG_DATA_HOME", folder(separate ? "data" : "").toUtf8());
        qputenv("XDG_CONFIG_HOME", folder(separate ? "config" : "").toUtf8());
        qputenv("XDG_CACHE_HOME", folder(separate ? "cache" : "").toUtf8());
    }
    ~TempHome() {
        for (const auto& [name, old] : saved_) {
            if (old)
                qputenv(name, *old);
            else
                qunsetenv(name);
        }
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString dataPath() const { return qEnvironmentVariable("XDG_DATA_HOME"); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QString folder(const char* name) const {
        return *name ? QDir(dir_.path()).filePath(QString::fromLatin1(name)) : dir_.path();
    }

    QTemporaryDir dir_;
    std::array<std::pair<const char*, std::optional<QByteArray>>, 3> saved_{
        {{"XDG_DATA_HOME", {}}, {"XDG_CONFIG_HOME", {}}, {"XDG_CACHE_HOME", {}}}};
};

}  // namespace testsupport
