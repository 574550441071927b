/*
 * Runs the backend client's set-up as a coroutine and records its outcome on an object that
 * deletes itself afterwards. start() allocates the object, and run() awaits ParseManager::init and
 * sorts a thrown error into a database failure or another failure. It logs the text and hands both
 * to a callback, which stores them, emits finished() and schedules deletion.
 */
#include "core/startup/backend_set_up.h"

#include <QPointer>
#include <exception>

#include "core/log/log.h"
#include "docdb/database_error.h"

namespace {

QCoro::Task<void> run(QPointer<BackendSetUp> self, ParseManager::ClientIdentity identity,
                      std::function<void(bool, QString)> done) {
    bool databaseFailed = false;
    QString error;
    try {
        co_await ParseManager::init(std::move(identity));
    } catch (const docdb::DatabaseError& e) {
        databaseFailed = true;
        error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) Log::e("backend client set-up failed: " + error);
    // The QPointer turns null once the object has been deleted, so the callback is skipped instead
    // of touching freed memory.
    if (self) done(databaseFailed, error);
}

}  // namespace

BackendSetUp* BackendSetUp::start(ParseManager::ClientIdentity identity) {
    auto* setUp = new BackendSetUp();
    QPointer<BackendSetUp> guard(setUp);
    run(guard, std::move(identity), [guard](bool databaseFailed, QString error) {
        if (!guard) return;
        guard->finished_ = true;
        guard->databaseFailed_ = databaseFailed;
        guard->error_ = std::move(error);
        Q_EMIT guard->finished();
        guard->deleteLater();
    });
    return setUp;
}
