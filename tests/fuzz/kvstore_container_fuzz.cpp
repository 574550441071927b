// Any bytes as a settings container's main file (the first half) and its
// backup (the second half): opening either refuses with OpenError, leaving
// both files as they were, or gives a container whose content, written and
// read again, comes back the same.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <boost/json.hpp>
#include <cstdint>
#include <cstdlib>

#include "kvstore/container.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeOrRemove(const QString& path, const QByteArray& bytes) {
    // An empty half stands for a missing file.
    if (bytes.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString dir = QDir::tempPath() + QStringLiteral("/kvstore-fuzz-%1").arg(::getpid());
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray main = input.left(input.size() / 2);
    const QByteArray backup = input.mid(input.size() / 2);
    const QString mainPath = dir + QStringLiteral("/c.gs");
    const QString backupPath = dir + QStringLiteral("/c.bak");
    writeOrRemove(mainPath, main);
    writeOrRemove(backupPath, backup);

    std::unique_ptr<kvstore::Container> c;
    try {
        c = kvstore::Container::open(dir, QStringLiteral("c"), kvstore::Container::Recovery::Refuse);
    } catch (const kvstore::OpenError&) {
        if (readAll(mainPath) != main || readAll(backupPath) != backup) std::abort();
        return 0;
    }
    const boost::json::object before = c->snapshot();
    c->write("fuzz", boost::json::value(1));
    c.reset();
    auto again = kvstore::Container::open(dir, QStringLiteral("c"), kvstore::Container::Recovery::Refuse);
    boost::json::object expected = before;
    expected["fuzz"] = 1;
    if (again->snapshot() != expected) std::abort();
    if (readAll(mainPath) != readAll(backupPath)) std::abort();
    return 0;
}
