/*
 * Keeps notes in the local store and mirrors their changes to the backend. Create, update and
 * remove each write the store first, in one transaction (createLocally, updateLocally,
 * removeLocally), and contact the server only when that write succeeded. The create path waits for
 * the server's answer and hands it to RecordSync::takeServerCopy. That call swaps the "local_" id
 * for the server's and decides whether edits made meanwhile must follow as an update, or whether
 * the server's object must be deleted again. Id swaps are recorded in replacedIds_ on the
 * registry's shared manager, and currentId follows them, so update and remove still find a note
 * held under its old id. The two converters map between Note and its store record, and noteKind
 * packages them for the generic push and pull.
 */
#include "data/manager/note_manager.h"

#include <QHash>

#include "data/manager/record_owners.h"
#include "data/manager/record_sync.h"
#include "data/manager/store_values.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "data/models/current_user.h"
#include "data/manager/stored_record_fields.h"
#include "jsonutil/json_util.h"
#include "timebase/clock.h"

namespace json = boost::json;

// The static helpers below use Get::find rather than this, so they do nothing instead of failing
// when no shared manager is registered.
NoteManager& NoteManager::instance() { return Get::require<NoteManager>(); }

NoteManager::NoteManager() : TarnvelBase(TarnvelManager::kNoteStore) {}

// An explicitly set client_ takes precedence over the application's. The result is null while
// unconfigured or signed out, and every sender here treats null as "send nothing".
std::shared_ptr<parse::ParseClient> NoteManager::activeClient() const { return RecordSync::activeClient(client_); }

// Several keys can share one id. Update writes all of them and remove deletes all of them.
std::vector<docdb::RecordKey> NoteManager::keysOf(const QString& objectId) const {
    return RecordSync::keysOf(store, objectId);
}

// Values that are not objects are logged here. Objects the converter cannot read are logged by it;
// both are left out.
QList<Note> NoteManager::readFromLocal() const {
    QList<Note> out;
    for (const auto& record : store.find()) {
        if (!record.value.is_object()) {
            Log::e(QStringLiteral("Note record %1 is not an object: skipped")
                       .arg(QString::fromStdString(docdb::keyToString(record.key))));
            continue;
        }
        if (auto note = convertTarnvelToParseObject(record.value.get_object())) out.append(std::move(*note));
    }
    return out;
}

StoreWrite NoteManager::createLocally(Note& note) {
    // Released once the record is stored: the store then holds the time.
    const auto claim = RecordSync::takeFreeCreatedTime(store, note);
    // An absent or empty owner makes RecordOwners::add store the record without an owner note.
    const auto owner = CurrentUser::objectId();
    // The lambda reads `note` by reference after takeFreeCreatedTime may have moved its creation
    // time, so the stored record carries the free millisecond.
    return writeTransaction(*database, QStringLiteral("create of note ") + note.objectId(),
                            [&] { RecordOwners::add(store, convertParseObjectToTarnvel(note), owner); });
}

QCoro::Task<> NoteManager::sendCreated(Note stored) {
    auto client = activeClient();
    // Not signed in: the next push creates it.
    if (!client) co_return;
    // Held by value: the manager may be gone when the server answers.
    docdb::Store local = store;
    std::shared_ptr<docdb::Database> db = database;
    const QString localId = stored.objectId();
    // Captured before the await and compared after it, so an answer that arrives after a user
    // switch is not written into the new user's store.
    const quint64 generation = CurrentUser::generation();
    // Content without the id and server times: takeServerCopy compares the record's current
    // content with it to tell whether the note changed while the save was pending.
    const json::object sent = RecordSync::contentOf(convertParseObjectToTarnvel(stored));
    Note toSend = stored;
    // The server gives the id; a "local_" one would be taken for an update.
    toSend.setObjectId({});
    RecordSync::giveUserAcl(toSend);
    // Every field is marked so the whole note goes out with the create, not only fields changed
    // since it was loaded.
    toSend.markAllDirty();
    const auto saved = co_await client->save(std::move(toSend));
    if (!saved) {
        Log::e(QStringLiteral("create save failure = %1 (code %2); note %3 stays local for the next push")
                   .arg(saved.errorMessage())
                   .arg(saved.errorCode())
                   .arg(localId));
        co_return;
    }
    Log::s(QStringLiteral("create save success = %1").arg(saved.result().objectId()));
    // The stores were emptied and filled again for another user; the object
    // stays on the server for its owner.
    if (CurrentUser::generation() != generation) {
        Log::w(
            QStringLiteral("create of note %1 answered after the signed-in user changed; answer dropped").arg(localId));
        co_return;
    }
    const QString serverId = saved.result().objectId();
    // With adopted false, a record still equal to `sent` is replaced whole by the server's copy
    // (Stored). Otherwise it keeps its fields and takes only the id and server times (Changed).
    // The id-change callback is only built inside the transaction and is run below, after commit.
    RecordSync::ServerCopy taken = RecordSync::takeServerCopy(
        *db, local, localId, convertParseObjectToTarnvel(saved.result()), sent, false,
        [](const QString& from, const QString& to) -> std::function<void()> {
            return [from, to] { noteIdReplaced(from, to); };
        });
    switch (taken.outcome) {
    case RecordSync::ServerCopy::Outcome::Malformed:
        Log::e(QStringLiteral("create of note %1 answered without an object id; it stays local").arg(localId));
        co_return;
    case RecordSync::ServerCopy::Outcome::Failed:
        Log::e(QStringLiteral("note %1 could not take the server's id: %2").arg(localId, taken.error));
        co_return;
    // Another path already gave the record this server id, so no callback was built and nothing is
    // left to do.
    case RecordSync::ServerCopy::Outcome::Taken: co_return;
    case RecordSync::ServerCopy::Outcome::Gone:
        // Deleted while its create was on its way.
        co_await RecordSync::sendDelete(client, parse::ParseObject(QString::fromLatin1(Note::kClassName), serverId),
                                        QStringLiteral("note ") + serverId);
        co_return;
    case RecordSync::ServerCopy::Outcome::Stored:
    case RecordSync::ServerCopy::Outcome::Changed: break;
    }
    // Runs only for Stored and Changed, after the transaction committed, so objectIdChanged is
    // emitted once the store holds the new id.
    if (taken.afterCommit) taken.afterCommit();
    // Only Changed has local edits the server lacks; a Stored record already equals the server's
    // copy.
    if (taken.outcome != RecordSync::ServerCopy::Outcome::Changed) co_return;
    // What was typed while the create was on its way.
    if (auto now = convertTarnvelToParseObject(taken.kept))
        co_await RecordSync::sendUpdate(client, std::move(*now), QStringLiteral("note ") + serverId);
}

// The returned task finishes only after the server has answered. A refused local write sends
// nothing and returns that refusal.
QCoro::Task<StoreWrite> NoteManager::create(Note note) {
    const StoreWrite stored = createLocally(note);
    if (stored) co_await sendCreated(std::move(note));
    co_return stored;
}

// Example: with replacedIds_ holding "local_a" to "X", currentId("local_a") takes "X" on the first
// lookup and stops at the second, since "X" has no entry. An id never replaced comes back
// unchanged.
QString NoteManager::currentId(const QString& objectId) {
    QString id = objectId;
    const NoteManager* shared = Get::find<NoteManager>();
    if (!shared) return id;
    // A chain is one step long in practice; the bound guards a cycle.
    for (int i = 0; i < 8; ++i) {
        const auto it = shared->replacedIds_.constFind(id);
        if (it == shared->replacedIds_.constEnd()) break;
        id = *it;
    }
    return id;
}

void NoteManager::noteIdReplaced(const QString& localId, const QString& serverId) {
    if (localId == serverId) return;
    // Without a shared manager nobody follows the notes' ids.
    NoteManager* shared = Get::find<NoteManager>();
    if (!shared) return;
    // A later server id for the same local id overwrites the earlier one.
    shared->replacedIds_.insert(localId, serverId);
    emit shared->objectIdChanged(localId, serverId);
}

// The id is resolved first, so a caller still holding a "local_" id writes the record that took
// the server's id. `before` is read outside the transaction, and only when some record has the id.
StoreWrite NoteManager::updateLocally(Note& note, std::optional<Note>& before) {
    note.setObjectId(currentId(note.objectId()));
    note.setUpdatedTime(timebase::Clock::instance().now());
    json::object record = convertParseObjectToTarnvel(note);
    const auto keys = keysOf(note.objectId());
    if (!keys.empty()) before = RecordSync::stored<Note>(store, note.objectId(), &convertTarnvelToParseObject);
    return writeTransaction(*database, QStringLiteral("update of note ") + note.objectId(), [&]() -> StoreWrite {
        // Deleted (or never stored): a save must not bring it back.
        if (keys.empty()) return StoreWrite::missing(QStringLiteral("no such note is stored; nothing is written"));
        for (const auto& key : keys) {
            json::object next = record;
            // A copy held since before the server's answer has no server
            // times; the stored ones stay.
            if (const json::value* was = store.peek(key); was && was->is_object()) {
                for (const char* serverKey : {"createdAt", "updatedAt"}) {
                    const json::value* stored = was->get_object().if_contains(serverKey);
                    // Only a null in the new record is filled in; a server time that `note`
                    // carries overwrites the stored one.
                    if (stored && !stored->is_null() && next.at(serverKey).is_null()) next[serverKey] = *stored;
                }
            }
            store.put(key, std::move(next));
        }
        return StoreWrite::done();
    });
}

QCoro::Task<> NoteManager::sendUpdated(Note note, std::optional<Note> before) {
    // A note the server never confirmed is sent whole by its create or the
    // next push instead.
    if (note.hasLocalId()) co_return;
    // Signed out or unconfigured: nothing is sent and nothing is logged, and the local write
    // stands.
    if (auto client = activeClient()) {
        const QString id = note.objectId();
        // A failure stays queued for the next synchronisation.
        if (!co_await RecordSync::sendUpdate(client, std::move(note), QStringLiteral("note ") + id, std::move(before)))
            Log::e(QStringLiteral(">>> update failure = note %1 not acknowledged by the server").arg(id));
    }
}

// When the local write fails, the server is never contacted and `before` goes unused.
QCoro::Task<StoreWrite> NoteManager::update(Note note) {
    std::optional<Note> before;
    const StoreWrite written = updateLocally(note, before);
    if (!written) co_return written;
    co_await sendUpdated(std::move(note), std::move(before));
    co_return written;
}

// Every record with the resolved id is removed, so duplicates under one id go together.
StoreWrite NoteManager::removeLocally(Note& note) {
    note.setObjectId(currentId(note.objectId()));
    const auto keys = keysOf(note.objectId());
    return writeTransaction(*database, QStringLiteral("delete of note ") + note.objectId(), [&] {
        for (const auto& key : keys) store.remove(key);
    });
}

QCoro::Task<> NoteManager::sendRemoved(Note note) {
    // A create still on its way deletes the server's object when it answers.
    if (note.hasLocalId() || note.objectId().isEmpty()) co_return;
    // A failed delete is logged here as well as by sendDelete; sendDelete's log says it stays
    // queued.
    if (auto client = activeClient()) {
        const QString id = note.objectId();
        if (!co_await RecordSync::sendDelete(client, parse::ParseObject(note.className(), id),
                                             QStringLiteral("note ") + id))
            Log::e(QStringLiteral(">>> delete failure = note %1 not acknowledged by the server").arg(id));
    }
}

QCoro::Task<StoreWrite> NoteManager::remove(Note note) {
    const StoreWrite removed = removeLocally(note);
    if (removed) co_await sendRemoved(std::move(note));
    co_return removed;
}

StoreWrite NoteManager::deleteLocalAll() { return clearStore(store, QStringLiteral("note")); }

// Another class yields an empty object. The object is copied into a Note so its typed getters
// apply. The local creation and update times fall back to the server's createdAt and updatedAt
// when the note has none, so a note known only from the server still stores local times.
json::object NoteManager::convertParseObjectToTarnvel(const parse::ParseObject& object) {
    if (object.className() != QLatin1String(Note::kClassName)) return {};
    Note n;
    static_cast<parse::ParseObject&>(n) = object;

    json::object r;
    r["objectId"] = n.objectId().isEmpty() ? json::value(nullptr) : json::value(jsonutil::toJsonString(n.objectId()));
    r["createdAt"] = StoreValues::msOrNull(n.createdAt());
    r["updatedAt"] = StoreValues::msOrNull(n.updatedAt());
    r["note"] = jsonutil::toJsonString(n.note());
    r["createdTime"] = StoreValues::msOrNull(n.createdTime() ? n.createdTime() : n.createdAt());
    r["updateTime"] = StoreValues::msOrNull(n.updatedTime() ? n.updatedTime() : n.updatedAt());
    r["title"] = jsonutil::toJsonString(n.title());
    // Absent content is stored as empty text.
    r["content"] = jsonutil::toJsonString(n.content().value_or(QString()));
    return r;
}

// StoredRecordFields collects type problems instead of stopping at the first one, and any problem
// rejects the whole record, logging every reason. The server's createdAt and updatedAt are not
// read into the note here.
std::optional<Note> NoteManager::convertTarnvelToParseObject(const json::object& record) {
    StoredRecordFields in(record);
    NoteInit opts;
    opts.objectId = in.text("objectId");
    opts.note = in.text("note");
    opts.createdTime = in.time("createdTime");
    opts.updatedTime = in.time("updateTime");
    const auto title = in.text("title");
    opts.content = in.text("content");

    if (!in.ok()) {
        Log::e(QStringLiteral("Note record %1 cannot be read (%2): skipped")
                   .arg(opts.objectId.value_or(QStringLiteral("(no id)")), in.problems().join(", ")));
        return std::nullopt;
    }
    // A record without local times gets the current time, and gets it again on every read, since
    // nothing is written back.
    const QDateTime now = timebase::Clock::instance().now();
    if (!opts.createdTime) opts.createdTime = now;
    if (!opts.updatedTime) opts.updatedTime = now;
    return Note::init(title.value_or(QString()), std::move(opts));
}

// ---- synchronisation -------------------------------------------------------------------

namespace {

// Bundles the note converters and the id-change hook for RecordSync's generic push and pull. As in
// sendCreated, idChanged only returns an action, for the caller to run after its commit.
RecordSync::Kind<Note> noteKind() {
    RecordSync::Kind<Note> kind;
    kind.storeName = TarnvelManager::kNoteStore;
    kind.label = "note";
    kind.read = [](const json::object& record) { return NoteManager::convertTarnvelToParseObject(record); };
    kind.reset = [](const Note& n) { return Note::reset(n); };
    kind.write = [](const parse::ParseObject& o) { return NoteManager::convertParseObjectToTarnvel(o); };
    kind.idChanged = [](const QString& localId, const QString& serverId) -> std::function<void()> {
        return [localId, serverId] { NoteManager::noteIdReplaced(localId, serverId); };
    };
    return kind;
}

}  // namespace

// A null active client is passed through; the generic push decides what that means.
QCoro::Task<bool> NoteManager::syncDataFromLocalToServer() { return RecordSync::push(noteKind(), activeClient()); }

QCoro::Task<bool> NoteManager::syncDataFromServerToLocal() { return RecordSync::pull(noteKind(), activeClient()); }
