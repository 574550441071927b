#include "data/manager/note_manager.h"

#include "data/manager/record_sync.h"
#include "data/manager/store_values.h"
#include "core/log/log.h"
#include "data/manager/stored_record_fields.h"
#include "jsonutil/json_util.h"
#include "timebase/clock.h"

namespace json = boost::json;

NoteManager& NoteManager::instance() {
    static NoteManager manager;
    return manager;
}

NoteManager::NoteManager() : TarnvelBase(TarnvelManager::kNoteStore) {}

std::shared_ptr<parse::ParseClient> NoteManager::activeClient() const { return RecordSync::activeClient(client_); }

std::vector<docdb::RecordKey> NoteManager::keysOf(const QString& objectId) const {
    return store.findKeys(docdb::Finder{docdb::Filter::equals("objectId", jsonutil::toJsonString(objectId)), {}, 0, 0});
}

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

QCoro::Task<> NoteManager::create(Note note) {
    // Held by value: the manager may be gone when the server answers.
    docdb::Store local = store;
    const auto claim = RecordSync::takeFreeCreatedTime(local, note);
    if (auto client = activeClient()) {
        Note toSend = note;
        // The server gives the id; a "local_" one would be taken for an update.
        toSend.setObjectId({});
        RecordSync::giveUserAcl(toSend);
        const auto saved = co_await client->save(std::move(toSend));
        if (saved) {
            Log::s(QStringLiteral("create save success = %1").arg(saved.result().objectId()));
            local.add(convertParseObjectToTarnvel(saved.result()));
            co_return;
        }
        Log::e(QStringLiteral("create save failure = %1 (code %2)").arg(saved.errorMessage()).arg(saved.errorCode()));
    }
    local.add(convertParseObjectToTarnvel(note));
}

QCoro::Task<> NoteManager::update(Note note) {
    note.setUpdatedTime(timebase::Clock::instance().now());
    const json::object record = convertParseObjectToTarnvel(note);
    for (const auto& key : keysOf(note.objectId())) store.put(key, record);

    // A note the server never confirmed is sent by the next push instead.
    if (note.hasLocalId()) co_return;
    if (auto client = activeClient()) {
        const QString id = note.objectId();
        // A failure stays queued for the next synchronisation.
        if (!co_await RecordSync::sendUpdate(client, std::move(note), QStringLiteral("note ") + id))
            Log::e(QStringLiteral(">>> update failure = note %1 not acknowledged by the server").arg(id));
    }
}

QCoro::Task<> NoteManager::remove(Note note) {
    store.remove(docdb::Finder{docdb::Filter::equals("objectId", jsonutil::toJsonString(note.objectId())), {}, 0, 0});
    if (note.hasLocalId() || note.objectId().isEmpty()) co_return;
    if (auto client = activeClient()) {
        const QString id = note.objectId();
        if (!co_await RecordSync::sendDelete(client, parse::ParseObject(note.className(), id),
                                             QStringLiteral("note ") + id))
            Log::e(QStringLiteral(">>> delete failure = note %1 not acknowledged by the server").arg(id));
    }
}

void NoteManager::deleteLocalAll() {
    const std::size_t count = store.clear();
    Log::s(QStringLiteral("You have deleted all %1 pieces of data about note!").arg(count));
}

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
    r["content"] = jsonutil::toJsonString(n.content().value_or(QString()));
    return r;
}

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
    const QDateTime now = timebase::Clock::instance().now();
    if (!opts.createdTime) opts.createdTime = now;
    if (!opts.updatedTime) opts.updatedTime = now;
    return Note::init(title.value_or(QString()), std::move(opts));
}

// ---- synchronisation -------------------------------------------------------------------

namespace {

RecordSync::Kind<Note> noteKind() {
    RecordSync::Kind<Note> kind;
    kind.storeName = TarnvelManager::kNoteStore;
    kind.label = "note";
    kind.read = [](const json::object& record) { return NoteManager::convertTarnvelToParseObject(record); };
    kind.reset = [](const Note& n) { return Note::reset(n); };
    kind.write = [](const parse::ParseObject& o) { return NoteManager::convertParseObjectToTarnvel(o); };
    return kind;
}

}  // namespace

QCoro::Task<bool> NoteManager::syncDataFromLocalToServer() { return RecordSync::push(noteKind(), activeClient()); }

QCoro::Task<bool> NoteManager::syncDataFromServerToLocal() { return RecordSync::pull(noteKind(), activeClient()); }
