#pragma once
// Where the client keeps its own state between runs: the signed-in user
// (with its session token) and this installation, as JSON texts under
// fixed keys. The application backs it by its encrypted database; tests use
// MemoryStateStore.

#include <QString>
#include <QStringList>
#include <optional>

namespace parse {

class ParseStateStore {
public:
    // The keys the client uses.
    static constexpr const char* kUserKey = "plimsol_parse_sdk_user";
    static constexpr const char* kInstallationKey = "plimsol_parse_sdk_installation";
    // Saves and deletions waiting to be sent (ParseOfflineQueue), each a
    // list of texts.
    static constexpr const char* kObjectsKey = "plimsol_parse_sdk_objects";
    static constexpr const char* kDeletesKey = "plimsol_parse_sdk_deletes";

    virtual ~ParseStateStore() = default;
    virtual std::optional<QString> get(const QString& key) const = 0;
    // Both return false when the value could not be written.
    virtual bool set(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;

    // A list of texts under `key`; nothing when absent. The default keeps it
    // as one JSON text through get/set; a store that can hold lists itself
    // overrides both.
    virtual std::optional<QStringList> getList(const QString& key) const;
    // An empty list removes the key.
    virtual bool setList(const QString& key, const QStringList& values);
};

}  // namespace parse
