/*
 * Keeps the notes list newest first, read from the local store through NoteManager, and tells
 * views with noteListChanged. Built with the database open, it shows the local notes at once and
 * starts a server pull that re-reads them when it succeeds; created and deleted notes are written
 * locally first and sent to the server afterwards. It follows NoteManager's change from a local id
 * to a server id in the list it holds, and keeps two view settings, the selected tile and the
 * split's left width.
 */
#include "presentation/pages/note/note_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "data/manager/note_manager.h"
#include "data/providers/tarnvel_manager.h"
#include "richtext/delta.h"

namespace {

// Views built without the database (tests of other screens) show no notes.
bool databaseOpen() { return TarnvelManager::database() != nullptr; }

// A note without a creation time counts as 0 ms, so it sorts after every dated note.
qint64 createdMs(const Note& note) { return note.createdTime() ? note.createdTime()->toMSecsSinceEpoch() : 0; }

QList<Note> newestFirst(const QList<Note>& list) {
    // Each creation time is read once: reading one converts a stored date,
    // too slow to repeat in every comparison of the sort.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(std::size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) order.emplace_back(createdMs(list[i]), i);
    // Descending by time; stable_sort keeps equal times in stored order. Example: times 5, 9, 5
    // give the index order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<Note> sorted;
    sorted.reserve(list.size());
    for (const auto& [created, i] : order) sorted.append(list[i]);
    return sorted;
}

// Reads the list again once a pull has finished, while the controller lives.
QCoro::Task<> pullThenRefresh(QPointer<NoteController> controller) {
    // A failed pull leaves the list as it is; the QPointer stops a refresh after the controller is
    // gone.
    const bool pulled = co_await NoteManager::instance().syncDataFromServerToLocal();
    if (pulled && controller) controller->refreshList();
}

}  // namespace

NoteController::NoteController(QObject* parent) : QObject(parent) {
    // Without the database there is no id-following connection and no load, so the list stays
    // empty.
    if (!databaseOpen()) {
        Log::e(QStringLiteral("NoteController: the database is not open; no notes are shown"));
        return;
    }
    connect(&NoteManager::instance(), &NoteManager::objectIdChanged, this, &NoteController::followId);
    loadNotes();
}

NoteController& NoteController::self() { return Get::require<NoteController>(); }

// Registers the controller if needed and returns it; self() alone requires one to be registered
// already.
NoteController& NoteController::forScreen() {
    Get::putIfAbsent<NoteController>();
    return self();
}

void NoteController::setSelectedTileIndex(int index) {
    if (index == selectedTileIndex_) return;
    selectedTileIndex_ = index;
    emit selectedTileIndexChanged(index);
}

void NoteController::setSplitLeftSideWidth(double width) {
    // Widths outside kMinLeftWidth..kMaxLeftWidth and unchanged widths are dropped without a
    // signal.
    if (width < kMinLeftWidth || width > kMaxLeftWidth || width == splitLeftSideWidth_) return;
    splitLeftSideWidth_ = width;
    emit splitLeftSideWidthChanged(width);
}

void NoteController::loadNotes() {
    if (!databaseOpen()) return;
    // The pull is started without waiting, so the local list is shown now and read again when the
    // pull finishes.
    pullThenRefresh(QPointer<NoteController>(this));
    refreshList();
}

void NoteController::refreshList() {
    if (!databaseOpen()) return;
    setNoteList(newestFirst(NoteManager::instance().readFromLocal()));
}

void NoteController::setNoteList(QList<Note> list) {
    noteList_ = std::move(list);
    emit noteListChanged();
}

QString NoteController::noteTitle(int position) const {
    if (position < 0 || position >= noteList_.size()) return QString();
    return noteTitle2(noteList_.at(position));
}

// Example: length 3 on "ab" followed by a surrogate pair cuts at 2, giving "ab" instead of "ab"
// plus half the pair.
QString NoteController::cutTitle(const QString& text, int length) {
    if (text.size() <= length) return text;
    int cut = length;
    // Half an emoji would show as a broken glyph.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) --cut;
    return text.left(cut);
}

// A title wins; otherwise the content is parsed as a rich-text document and its plain text, with
// embeds as object-replacement characters, is cut to title length.
QString NoteController::noteTitle2(const Note& note) {
    if (!note.title().isEmpty()) return note.title();
    const QString content = note.content().value_or(QString());
    if (content.isEmpty()) return QString();
    // A content that is no document is shown (and titled) as the raw text.
    const auto document = richtext::Delta::parse(content);
    return cutTitle(document ? document->plainText(QChar::ObjectReplacementCharacter) : content);
}

std::optional<Note> NoteController::createNewNote(StoreWrite* outcome) {
    if (!databaseOpen()) {
        if (outcome) *outcome = StoreWrite::closed();
        return std::nullopt;
    }
    NoteManager& manager = NoteManager::instance();
    Note note = Note::init(TranslationService::tr("default_title"));
    const StoreWrite stored = manager.createLocally(note);
    // The outcome is reported even when the local write fails.
    if (outcome) *outcome = stored;
    // Nothing to edit: what was typed could not be kept.
    if (!stored) return std::nullopt;
    manager.sendCreated(note);
    // The new note is prepended to the held list rather than read back from the store.
    QList<Note> list = noteList_;
    list.prepend(note);
    setNoteList(std::move(list));
    return note;
}

StoreWrite NoteController::deleteNote(int position) {
    // An out-of-range position counts as done, with nothing removed.
    if (position < 0 || position >= noteList_.size()) return StoreWrite::done();
    if (!databaseOpen()) return StoreWrite::closed();
    Note note = noteList_.at(position);
    NoteManager& manager = NoteManager::instance();
    const StoreWrite removed = manager.removeLocally(note);
    // A failed local removal is returned as is; nothing is sent and the list is unchanged.
    if (!removed) return removed;
    const QString id = note.objectId();
    // The local removal is done; the server's follows.
    manager.sendRemoved(note);
    Log::d(QStringLiteral("NoteController deleteNote %1").arg(id));
    refreshList();
    emit noteDeleted(id);
    return removed;
}

int NoteController::indexOf(const QString& objectId) const {
    // The id is passed through NoteManager::currentId before comparing; -1 when no note has the
    // result.
    const QString id = NoteManager::currentId(objectId);
    for (int i = 0; i < noteList_.size(); ++i)
        if (noteList_.at(i).objectId() == id) return i;
    return -1;
}

void NoteController::followId(const QString& localId, const QString& serverId) {
    bool changed = false;
    // Every note with the local id takes the server id; one signal covers them all, and none is
    // sent when nothing matched.
    for (Note& note : noteList_) {
        if (note.objectId() != localId) continue;
        note.setObjectId(serverId);
        changed = true;
    }
    if (changed) emit noteListChanged();
}
