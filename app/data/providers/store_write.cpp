/*
 * Turns a write to the local database into a StoreWrite value instead of an exception.
 * runWriteTransaction runs the body inside database.transaction and catches what leaves it: the
 * body's own failure arrives as an Answered exception, and any std::exception is logged and
 * answered as Refused. clearStore uses it to empty a whole store.
 */
#include "data/providers/store_write.h"

#include <exception>

#include "core/log/log.h"

namespace {

// Carries a failure the body answered out of the transaction, so that the
// database undoes what the body wrote before it.
struct Answered {
    StoreWrite result;
};

}  // namespace

StoreWrite runWriteTransaction(docdb::Database& database, const QString& what, const std::function<StoreWrite()>& body,
                               const std::source_location& where) {
    try {
        database.transaction([&] {
            StoreWrite result = body();
            // Returning normally would let the transaction keep the body's writes, so a failed
            // answer is thrown instead and caught below with its reason intact.
            if (!result) throw Answered{std::move(result)};
        });
        return StoreWrite::done();
    } catch (Answered& answered) {
        Log::w(QStringList{what, answered.result.reason()}, where);
        return std::move(answered.result);
    } catch (const std::exception& e) {
        const QString why = QString::fromUtf8(e.what());
        Log::e(QStringList{what, QStringLiteral("failed locally; nothing is written"), why}, where);
        return StoreWrite::refused(why);
    }
}

StoreWrite clearStore(docdb::Store& store, const QString& subject, const std::source_location& where) {
    std::size_t count = 0;
    const StoreWrite result = runWriteTransaction(
        store.database(), QStringLiteral("Deleting all local data about %1").arg(subject),
        [&] {
            // Read only after a successful run, so 12 cleared records log "all 12 pieces"; after a
            // failure the count is not reported.
            count = store.clear();
            return StoreWrite::done();
        },
        where);
    if (result)
        Log::s(QStringLiteral("You have deleted all %1 pieces of data about %2!").arg(count).arg(subject), where);
    return result;
}
