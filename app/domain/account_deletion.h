#pragma once
// Deletes the signed-in user's account on the backend: first every record
// of the user there (events, focus periods, schedules, daily summaries,
// notes), page by page, then the user. A running synchronisation is waited
// for and none starts meanwhile, so nothing is sent back while the records
// go. At the first refusal the deletion stops: the user stays signed in
// with the session as it was. Only after the server has deleted the user
// is the session forgotten and the user signed out. The local records stay.
//
//   switch (co_await AccountDeletion::deleteAccount()) { ... }

#include <QCoroTask>
#include <QString>
#include <QStringList>

class AccountDeletion {
public:
    enum class Outcome {
        Deleted,       // records and user gone, signed out
        NotSignedIn,   // nothing to delete
        Failed,        // stopped at a refusal or a network fault; still signed in
        SessionEnded,  // the server no longer took the session; signed out locally
    };

    // The record classes deleted, in this order.
    static const QStringList& recordClasses();
    static constexpr int kPageSize = 100;

    // `pageSize` objects are listed and deleted at a time.
    static QCoro::Task<Outcome> deleteAccount(int pageSize = kPageSize);
};
