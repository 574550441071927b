#pragma once
// Records the server has not confirmed yet ("local_" ids) and whose account
// they belong to, so that a sign-in neither loses them nor sends them to the
// wrong account.
//
// Every record made while a user is signed in has its owner noted from its
// creation (RecordOwners); records of older versions got none, and whatever
// of those is still unsent when a user leaves (signs out, or another account
// takes over) was made under that user: leaving() notes it as that user's.
// A record with no owner noted was made while nobody was signed in.
//
// At a sign-in, before the local stores are emptied, and at the start of
// every synchronisation, setAsideForOthers() moves the unsent records of
// other accounts out of the record stores into the store "unsent_held" (they
// are never sent to the account signed in) and brings back the held records
// of the account signed in; what is left unsent then belongs to that account
// or to nobody and is pushed to it.

#include <QString>
#include <QStringList>

#include "data/manager/record_owners.h"
#include "data/providers/store_write.h"

class UnsentRecords {
public:
    static constexpr const char* kOwnerStore = RecordOwners::kStore;
    static constexpr const char* kHeldStore = "unsent_held";

    // The record stores that hold synchronised records, in push order.
    static QStringList recordStores();

    // Notes every unsent record that has no owner yet as `userId`'s, in one
    // transaction. Nothing to do (done) without a database or a user.
    static StoreWrite leaving(const QString& userId);
    // Moves other accounts' unsent records aside and brings `userId`'s held
    // records back, in one transaction; a refused write moves nothing.
    static StoreWrite setAsideForOthers(const QString& userId);
    // Forgets the owners of records that are neither unsent nor held any
    // more. Housekeeping: a refused write is logged and the notes stay for
    // the next run.
    static void forgetSent();
};
