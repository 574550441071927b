#pragma once
// What a change to the local database came to, as a value. The database
// layer below throws (docdb::DatabaseError on a full disk or a refused
// sync); the record managers catch there, log once, and hand their callers
// one of these instead, so a caller cannot forget a failure ([[nodiscard]])
// and the screens tell the user from one place (showStoreFailure).

#include <QString>
#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>

#include "docdb/database.h"
#include "docdb/store.h"

class [[nodiscard]] StoreWrite {
public:
    enum class Failure {
        None,
        // No stored record has the id (deleted meanwhile, on this device or
        // by a synchronisation): nothing was written.
        Missing,
        // The database refused the write (full disk, a failed sync, an
        // unreadable record): nothing of it was kept.
        Refused,
        // The database is not open (start-up failed): nothing can be written.
        Closed,
    };

    StoreWrite() = default;  // done
    static StoreWrite done() { return {}; }
    static StoreWrite missing(QString what) { return {Failure::Missing, std::move(what)}; }
    static StoreWrite refused(QString why) { return {Failure::Refused, std::move(why)}; }
    static StoreWrite closed() { return {Failure::Closed, QStringLiteral("the database is not open")}; }

    bool ok() const { return failure_ == Failure::None; }
    explicit operator bool() const { return ok(); }
    Failure failure() const { return failure_; }
    // Why, for the log; empty when done.
    const QString& reason() const { return reason_; }

private:
    StoreWrite(Failure failure, QString reason) : failure_(failure), reason_(std::move(reason)) {}

    Failure failure_ = Failure::None;
    QString reason_;
};

// Runs `body` as one transaction of `database`: all its writes are kept or
// none. An exception from it (or from the commit) is logged with `what`, at
// the caller's place, and answered as a Refused failure. `body` may answer a
// StoreWrite itself (a Missing record); a failure then undoes what it wrote.
StoreWrite runWriteTransaction(docdb::Database& database, const QString& what, const std::function<StoreWrite()>& body,
                               const std::source_location& where);

template <class F>
StoreWrite writeTransaction(docdb::Database& database, const QString& what, F&& body,
                            const std::source_location& where = std::source_location::current()) {
    return runWriteTransaction(
        database, what,
        [&body]() -> StoreWrite {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                body();
                return StoreWrite::done();
            } else {
                return body();
            }
        },
        where);
}

// Deletes every record of `store` in one transaction and logs at the success
// level how many went, as data about `subject` ("note", "tomato", ...).
StoreWrite clearStore(docdb::Store& store, const QString& subject,
                      const std::source_location& where = std::source_location::current());
