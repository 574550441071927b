#pragma once
// Whose account a record the server has not confirmed yet ("local_" id)
// belongs to: the user signed in when it was made. The note lies in the
// database store "unsent_owner" ({"objectId", "owner"}), written in the same
// transaction as the record, so it survives restarts and a killed process
// and does not depend on the record's own fields (an edit rewrites those).
//
// A record without a note was made while nobody was signed in, or by an
// older version that did not note owners; UnsentRecords::leaving notes the
// latter for the user who leaves. Notes of records that reached the server
// are dropped later (UnsentRecords::forgetSent).

#include <QHash>
#include <QString>
#include <boost/json.hpp>
#include <optional>

#include "docdb/store.h"

class RecordOwners {
public:
    static constexpr const char* kStore = "unsent_owner";

    // Adds `record` to `store` and, when it is a "local_" record made while
    // `owner` was signed in, notes its owner; one transaction. Throws what
    // the store throws; nothing is written then.
    static void add(docdb::Store& store, boost::json::object record, const std::optional<QString>& owner);

    // Object id -> owner, of every noted record.
    static QHash<QString, QString> all();
    // Notes `owner` for `objectId` unless a note exists (false then); inside
    // the caller's transaction when there is one.
    static bool note(docdb::Store& ownerStore, const QString& objectId, const QString& owner);
    // The text under `key` of a stored note or record; empty when it is
    // absent or not a text.
    static QString textOf(const boost::json::object& entry, const char* key);
    // Whether `owners` gives `objectId` to an account other than `userId`.
    static bool ownedByAnother(const QHash<QString, QString>& owners, const QString& objectId, const QString& userId) {
        const QString owner = owners.value(objectId);
        return !owner.isEmpty() && owner != userId;
    }
};
