#pragma once
// The backend client's own state (signed-in user, installation) as text
// records of the database's main store, so it lives in the one encrypted
// file with everything else.

#include <QString>
#include <optional>

#include "docdb/store.h"
#include "parse/parse_state_store.h"

class TarnvelStateStore final : public parse::ParseStateStore {
public:
    explicit TarnvelStateStore(docdb::Store store) : store_(std::move(store)) {}

    // Nothing when absent; a value that is not text is logged and ignored.
    std::optional<QString> get(const QString& key) const override;
    // False (logged) when the database could not write the change; the
    // answer is the parse library's, so these stay plain booleans.
    bool set(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;
    // Lists are kept as JSON arrays of texts.
    std::optional<QStringList> getList(const QString& key) const override;
    bool setList(const QString& key, const QStringList& values) override;

private:
    docdb::Store store_;
};
