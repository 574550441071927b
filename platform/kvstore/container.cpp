/*
 * Keeps one named JSON object in memory as an ordered list of entries, backed by a main file and a
 * backup file. open builds the container and calls load, which picks the source and records it as
 * the origin. Every change goes through put or remove and then persist, which encodes snapshot and
 * writes the main file before the backup. An entry holds either plain JSON or a typed shared
 * object with its own encoder, and that encoder runs on every read and every write. Unreadable
 * files are renamed aside under time-stamped names rather than deleted.
 */
#include "kvstore/container.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "safefile/safe_file.h"
#include "timebase/clock.h"

namespace kvstore {

using logging::Log;

namespace {

// Missing means there is no file at all; Unreadable covers failures to open, read or parse, and
// content that is not an object, with the reason in why.
enum class ReadResult { Missing, Ok, Unreadable };

ReadResult readObjectFile(const QString& path, json::object& out, std::string& why) {
    QFile file(path);
    if (!file.exists()) return ReadResult::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString().toStdString();
        return ReadResult::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString().toStdString();
        return ReadResult::Unreadable;
    }
    auto parsed = jsonutil::parse(bytes, &why);
    if (!parsed) return ReadResult::Unreadable;
    if (!parsed->is_object()) {
        why = "the content is not a JSON object";
        return ReadResult::Unreadable;
    }
    // out is assigned only on Ok, so a failed read leaves the caller's object untouched.
    out = std::move(parsed->get_object());
    return ReadResult::Ok;
}

// Moves an unreadable file out of the way under a time-stamped name, so the
// user's data is never deleted by a recovery.
QString asideName(const QString& path) {
    // The stamp has one-second resolution; a second file moved in the same second gets -1, then
    // -2, and so on, by the loop below.
    const QString stamp = timebase::Clock::instance().now().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    return target;
}

void moveAside(const QString& path) {
    // Nothing to move when the file is missing, such as a missing main file whose backup is the
    // unreadable one.
    if (!QFileInfo::exists(path)) return;
    const QString target = asideName(path);
    // A failed rename is only logged and loading goes on; the unreadable file then stays where it
    // is.
    if (QFile::rename(path, target)) {
        safefile::makePrivate(target);
        Log::w(QStringLiteral("settings store: moved the unreadable file %1 to %2").arg(path, target));
    } else
        Log::e(QStringLiteral("settings store: could not move the unreadable file %1 aside").arg(path));
}

}  // namespace

Container::Container(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name)) {}

std::unique_ptr<Container> Container::open(const QString& folder, const QString& name, Recovery recovery) {
    // The constructor is private, so the container is built with new rather than make_unique.
    std::unique_ptr<Container> c(new Container(folder, name));
    c->load(recovery);
    return c;
}

QString Container::filePath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".gs")); }

QString Container::backupPath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".bak")); }

// Main readable gives Main. Otherwise a readable backup gives Backup. Both files missing gives
// Fresh. In every other case at least one file is unreadable and none is readable: Refuse throws,
// and StartEmpty resets.
void Container::load(Recovery recovery) {
    json::object content;
    std::string why;
    const ReadResult main = readObjectFile(filePath(), content, why);
    if (main == ReadResult::Ok) {
        origin_ = Origin::Main;
    } else {
        if (main == ReadResult::Unreadable)
            Log::e(QStringLiteral("settings store: %1 cannot be decoded (%2)")
                       .arg(filePath(), QString::fromStdString(why)));
        std::string bakWhy;
        // content is still empty here, because the failed main read did not assign it.
        const ReadResult bak = readObjectFile(backupPath(), content, bakWhy);
        if (bak == ReadResult::Ok) {
            origin_ = Origin::Backup;
            Log::w(QStringLiteral("settings store: %1 restored from its backup copy").arg(name_));
            // When the main file was merely missing, moveAside returns without doing anything.
            moveAside(filePath());
        } else if (main == ReadResult::Missing && bak == ReadResult::Missing) {
            origin_ = Origin::Fresh;
        } else {
            if (bak == ReadResult::Unreadable)
                Log::e(QStringLiteral("settings store: %1 cannot be decoded (%2)")
                           .arg(backupPath(), QString::fromStdString(bakWhy)));
            if (recovery == Recovery::Refuse) {
                // The error names the main file when that one was unreadable, otherwise the
                // backup; a missing main file with an unreadable backup reports the backup's path
                // and reason.
                const bool mainBad = main == ReadResult::Unreadable;
                throw OpenError(mainBad ? filePath() : backupPath(), QString::fromStdString(mainBad ? why : bakWhy));
            }
            origin_ = Origin::Reset;
            content.clear();
            moveAside(filePath());
            moveAside(backupPath());
            Log::e(QStringLiteral("settings store: %1 starts empty").arg(name_));
        }
    }
    // json::object keeps insertion order, so loaded keys keep the file's order; they become plain
    // entries with no object type.
    for (auto& kv : content) {
        Entry e;
        e.plain = std::move(kv.value());
        entries_.emplace_back(std::string(kv.key()), std::move(e));
    }
    // A recovered container is written back at once, so the next start reads
    // the main file again.
    if (origin_ == Origin::Backup || origin_ == Origin::Reset) persist();
}

// A linear scan over the entries; the first match wins, and put never lets a key appear twice.
const Container::Entry* Container::find(std::string_view key) const {
    for (const auto& kv : entries_)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

Container::Entry* Container::find(std::string_view key) {
    for (auto& kv : entries_)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

// This copies rather than renames, so the main file stays in place for the caller to write over.
bool Container::keepCopyAside() const {
    const QString path = filePath();
    if (!QFileInfo::exists(path)) return true;
    const QString target = asideName(path);
    QString why;
    if (!safefile::copyFile(path, target, &why)) {
        Log::e(QStringLiteral("settings store: could not keep a copy of %1 as %2: %3").arg(path, target, why));
        return false;
    }
    Log::w(QStringLiteral("settings store: kept a copy of %1 as %2").arg(path, target));
    return true;
}

bool Container::contains(std::string_view key) const { return find(key) != nullptr; }

std::vector<std::string> Container::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& kv : entries_) out.push_back(kv.first);
    return out;
}

std::optional<json::value> Container::read(std::string_view key) const {
    const Entry* e = find(key);
    if (!e) return std::nullopt;
    return e->toJson();
}

// A plain write replaces any object stored under the key, so readObject gives nullptr for that key
// afterwards.
bool Container::write(std::string_view key, json::value value) {
    Entry e;
    e.plain = std::move(value);
    return put(key, std::move(e));
}

bool Container::writeIfAbsent(std::string_view key, json::value value) {
    // Checks memory only; a present key is left as it is and no file is written.
    if (contains(key)) return false;
    return write(key, std::move(value));
}

bool Container::remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            // Files are written only when a key was actually removed; an absent key returns true
            // without any write.
            return persist();
        }
    }
    return true;
}

bool Container::put(std::string_view key, Entry entry) {
    // Replacing an entry keeps the key's position; a new key goes to the end, which fixes its
    // place in the file.
    if (Entry* existing = find(key))
        *existing = std::move(entry);
    else
        entries_.emplace_back(std::string(key), std::move(entry));
    return persist();
}

json::object Container::snapshot() const {
    json::object out;
    // Object entries are encoded again on every call, so changes made in place show up here.
    for (const auto& kv : entries_) out[kv.first] = kv.second.toJson();
    return out;
}

// Encoding comes first, so an encoder that throws leaves both files untouched; the memory change
// made by the caller stays.
bool Container::persist() const {
    QByteArray bytes;
    try {
        bytes = jsonutil::toBytes(snapshot());
    } catch (const std::exception& ex) {
        Log::e(QStringLiteral("settings store: %1 cannot be encoded: %2").arg(name_, QString::fromUtf8(ex.what())));
        return false;
    }
    QString why;
    if (!safefile::makeFolder(folder_, &why)) {
        Log::e(QStringLiteral("settings store: %1; %2 was not saved").arg(why, name_));
        return false;
    }
    // When the main file cannot be written, the backup is not written either, so it keeps the last
    // complete content.
    if (!safefile::writeFile(filePath(), bytes, &why)) {
        Log::e(QStringLiteral("settings store: writing %1 failed: %2").arg(filePath(), why));
        return false;
    }
    // The backup follows the main file, so one of the two is always whole.
    if (!safefile::writeFile(backupPath(), bytes, &why)) {
        Log::e(QStringLiteral("settings store: writing %1 failed: %2").arg(backupPath(), why));
        return false;
    }
    return true;
}

}  // namespace kvstore
