#pragma once
// A key-value container of JSON kept in one file, "<name>.gs", with a backup
// copy "<name>.bak" beside it. The whole file is loaded when the container is
// opened; reads are answered from memory; every write changes memory at once
// and then rewrites both files atomically (the main file first, then the
// backup).
//
// A value written in this process as an object (`writeObject`) stays in
// memory as that very object: `readObject` gives back the same shared_ptr,
// so changes made to it in place are seen by every later reader. It is
// encoded through its `toJson()` each time the file is written. Values loaded
// from the file are plain JSON.
//
// Single-threaded: use a container from one thread only.

#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kvstore {

namespace json = boost::json;

// A container of which no copy could be read, when the caller asked to
// decide itself (Container::Recovery::Refuse). Neither file was touched.
class OpenError : public std::runtime_error {
public:
    OpenError(const QString& path, const QString& reason)
        : std::runtime_error(reason.toStdString()), path_(path), reason_(reason) {}
    // The main file of the container.
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

class Container {
public:
    // How the files looked when the container was opened.
    enum class Origin {
        Fresh,   // neither file existed
        Main,    // the main file was read
        Backup,  // the main file was unreadable; the backup was read
        Reset    // both were unreadable and were moved aside
    };

    // What `open` does when neither the main file nor the backup can be read.
    enum class Recovery {
        StartEmpty,  // move both aside under time-stamped names, start empty
        Refuse       // throw OpenError and leave both files as they are
    };

    // Loads the container `name` from `folder` (created on the first write
    // when missing). An unreadable main file with a readable backup is
    // restored from the backup (the main file moved aside first). With
    // Recovery::StartEmpty it never fails: unreadable files are recovered as
    // far as possible and reported in the log.
    static std::unique_ptr<Container> open(const QString& folder, const QString& name,
                                           Recovery recovery = Recovery::StartEmpty);

    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    const QString& name() const { return name_; }
    QString filePath() const;
    QString backupPath() const;
    Origin origin() const { return origin_; }

    // Copies the main file aside under the name an unreadable one is moved
    // to ("<name>.gs.corrupt-<time>", 0600), for a caller that found values
    // it cannot use and is about to write over them. False (logged) when the
    // copy failed; true when there is no file.
    bool keepCopyAside() const;

    bool contains(std::string_view key) const;
    std::vector<std::string> keys() const;

    // The JSON of `key` (an object written in this process is encoded now);
    // nothing when absent.
    std::optional<json::value> read(std::string_view key) const;

    // The object of type T written under `key` in this process; nullptr when
    // the key is absent, holds plain JSON, or holds another type.
    template <class T>
    std::shared_ptr<T> readObject(std::string_view key) const {
        const Entry* e = find(key);
        if (!e || !e->object || e->type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(e->object);
    }

    // Each write returns whether the files were written; on false the value
    // in memory has changed all the same, and the failure has been logged.
    bool write(std::string_view key, json::value value);

    template <class T>
    bool writeObject(std::string_view key, std::shared_ptr<T> object) {
        if (!object) return remove(key);
        Entry e;
        e.type = std::type_index(typeid(T));
        e.encode = [](const void* p) { return json::value(static_cast<const T*>(p)->toJson()); };
        e.object = std::move(object);
        return put(key, std::move(e));
    }

    // Writes only when `key` is absent; returns false when it was present
    // (nothing changed) or the write failed.
    bool writeIfAbsent(std::string_view key, json::value value);

    // Removes `key`; true when the files were written (or the key was absent).
    bool remove(std::string_view key);

    // The whole content as it would be written to the file now.
    json::object snapshot() const;

private:
    struct Entry {
        json::value plain;
        std::shared_ptr<void> object;
        std::type_index type = std::type_index(typeid(void));
        std::function<json::value(const void*)> encode;
        json::value toJson() const { return object ? encode(object.get()) : plain; }
    };

    Container(QString folder, QString name);
    void load(Recovery recovery);
    bool put(std::string_view key, Entry entry);
    bool persist() const;
    const Entry* find(std::string_view key) const;
    Entry* find(std::string_view key);

    QString folder_;
    QString name_;
    Origin origin_ = Origin::Fresh;
    // In insertion order, so the file keeps its key order; containers hold a
    // handful of keys.
    std::vector<std::pair<std::string, Entry>> entries_;
};

}  // namespace kvstore
