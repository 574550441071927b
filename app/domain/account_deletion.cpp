#include "domain/account_deletion.h"

#include <QPointer>
#include <QSet>
#include <memory>

#include "core/log/log.h"
#include "data/models/current_user.h"
#include "data/providers/parse_manager.h"
#include "data/service/data_service.h"
#include "domain/user_controller.h"
#include "parse/parse_client.h"
#include "parse/parse_error.h"
#include "parse/parse_query.h"

namespace {

struct Refusal {
    int code = 0;
    QString message;
    bool refused() const { return code != 0; }
};

// Lists the class's objects the session can see, a page at a time, and
// deletes them one by one until none is left. The first failed listing or
// deletion ends it.
QCoro::Task<Refusal> deleteAllOf(std::shared_ptr<parse::ParseClient> client, QString className, int pageSize,
                                 quint64 generation) {
    QSet<QString> tried;
    for (;;) {
        parse::ParseQuery query(className);
        query.selectKeys({QStringLiteral("objectId")});
        query.orderByAscending(QStringLiteral("objectId"));
        query.limit(pageSize);
        const auto page = co_await client->find(std::move(query));
        if (CurrentUser::generation() != generation)
            co_return Refusal{parse::ErrorCode::OtherCause, QStringLiteral("the signed-in user changed")};
        if (!page.success()) co_return Refusal{page.errorCode(), page.errorMessage()};
        const auto& objects = page.result();
        for (const auto& object : objects) {
            const QString id = object.objectId();
            // Listed again after its deletion answered: the server keeps it.
            if (tried.contains(id))
                co_return Refusal{parse::ErrorCode::OtherCause,
                                  QStringLiteral("%1 %2 stays after its deletion").arg(className, id)};
            tried.insert(id);
            const auto done = co_await client->deleteObject(parse::ParseObject(className, id));
            if (CurrentUser::generation() != generation)
                co_return Refusal{parse::ErrorCode::OtherCause, QStringLiteral("the signed-in user changed")};
            if (!done.success()) co_return Refusal{done.errorCode(), done.errorMessage()};
        }
        if (static_cast<int>(objects.size()) < pageSize) co_return Refusal{};
    }
}

// Logs where the deletion stopped and what the account is left as.
QCoro::Task<AccountDeletion::Outcome> stopped(QString step, Refusal r, quint64 generation,
                                              std::shared_ptr<parse::ParseClient> client) {
    Log::e(QStringLiteral("Account deletion stopped at %1: %2 (%3)").arg(step, r.message).arg(r.code));
    if (r.code == parse::ErrorCode::InvalidSessionToken && CurrentUser::generation() == generation) {
        // The session is gone on the server: shown as signed in with it,
        // every request would fail.
        client->clearCurrentUser();
        co_await UserController::self().logout();
        co_return AccountDeletion::Outcome::SessionEnded;
    }
    co_return AccountDeletion::Outcome::Failed;
}

}  // namespace

const QStringList& AccountDeletion::recordClasses() {
    static const QStringList classes{QStringLiteral("Task"), QStringLiteral("Tomato"), QStringLiteral("Schedule"),
                                     QStringLiteral("DailySummary"), QStringLiteral("Note")};
    return classes;
}

QCoro::Task<AccountDeletion::Outcome> AccountDeletion::deleteAccount(int pageSize) {
    if (pageSize <= 0) pageSize = kPageSize;
    QPointer<UserController> users(&UserController::self());
    if (!users->user()) co_return Outcome::NotSignedIn;
    const QString userId = users->user()->objectId();
    auto client = ParseManager::client();

    // Nothing may be pushed back while the records go: a run under way is
    // let finish, and none starts until this is over.
    const auto held = DataService::hold();
    co_await DataService::waitUntilIdle();
    const quint64 generation = CurrentUser::generation();
    if (!users || !users->user() || users->user()->objectId() != userId) {
        Log::w(QStringLiteral("Account deletion: the signed-in user changed before it started"));
        co_return Outcome::Failed;
    }

    const QString user = QStringLiteral("the user");
    if (userId.isEmpty()) co_return co_await stopped(user, {-1, QStringLiteral("no object id")}, generation, client);
    for (const QString& className : recordClasses()) {
        const Refusal r = co_await deleteAllOf(client, className, pageSize, generation);
        if (r.refused()) co_return co_await stopped(className, r, generation, client);
        Log::i(QStringLiteral("Account deletion: every %1 of the user is deleted").arg(className));
    }

    const auto done = co_await client->deleteObject(parse::ParseObject(QStringLiteral("_User"), userId));
    if (CurrentUser::generation() != generation)
        co_return co_await stopped(user, {-1, QStringLiteral("the signed-in user changed")}, generation, client);
    if (!done.success()) co_return co_await stopped(user, {done.errorCode(), done.errorMessage()}, generation, client);

    Log::s(QStringLiteral("Account deletion: the user %1 is deleted on the server").arg(userId));
    // The session died with the user: forgotten first, so the sign-out
    // sends nothing.
    client->clearCurrentUser();
    if (users) co_await users->logout();
    co_return Outcome::Deleted;
}
