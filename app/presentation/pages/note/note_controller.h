#pragma once
// The notes feature's state: the notes listed (newest creation first), the
// highlighted row and the width of the list panel in the split view.
//
// Registered lazily in the start-up order; the notes page, its list and its
// route register one when none is (`forScreen`), so there is one for the
// whole run. The records live in NoteManager; the list follows a note's id
// when the server gives it one.

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "data/models/note.h"
#include "data/providers/store_write.h"

class NoteController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selectedTileIndex READ selectedTileIndex WRITE setSelectedTileIndex NOTIFY selectedTileIndexChanged)
    Q_PROPERTY(
        double splitLeftSideWidth READ splitLeftSideWidth WRITE setSplitLeftSideWidth NOTIFY splitLeftSideWidthChanged)
public:
    static constexpr double kMinLeftWidth = 200;
    static constexpr double kMaxLeftWidth = 500;
    static constexpr double kDefaultLeftWidth = 250;
    // Titles made from the text are cut to this many UTF-16 code units.
    static constexpr int kTitleLength = 30;

    // Loads the list (and starts a pull of the notes).
    explicit NoteController(QObject* parent = nullptr);

    // The registered controller, built now if needed.
    static NoteController& self();
    // The same, registered first when none is: the notes' screens own it.
    static NoteController& forScreen();

    const QList<Note>& noteList() const { return noteList_; }
    int selectedTileIndex() const { return selectedTileIndex_; }
    void setSelectedTileIndex(int index);
    double splitLeftSideWidth() const { return splitLeftSideWidth_; }
    // Takes widths from 200 to 500 only; any other is ignored.
    void setSplitLeftSideWidth(double width);
    // A drag of the split handle by `dx`: ignored when it would leave the
    // bounds, so the panel stops at them.
    void dragSplitBy(double dx) { setSplitLeftSideWidth(splitLeftSideWidth_ + dx); }

    // Starts a pull (the list is read again when it has brought notes) and
    // sets the list from the store.
    void loadNotes();
    // Sets the list from the store, without asking the server.
    void refreshList();

    // The title shown for the note at `position`; empty outside the list.
    QString noteTitle(int position) const;
    // The note's title when it has one; else the first 30 code units of its
    // text (embeds as U+FFFC, each line ending with a line break; a content
    // that is no document counts as plain text), never half a surrogate pair.
    static QString noteTitle2(const Note& note);
    // The first `length` code units of `text`, one less when the cut would
    // split a surrogate pair.
    static QString cutTitle(const QString& text, int length = kTitleLength);

    // Makes a note titled "default_title", stores it at once (it is listed
    // first) and sends it to the server without waiting. The highlight stays
    // where it was. Nothing when the store refused it (logged); `outcome`,
    // when given, gets what the store did.
    std::optional<Note> createNewNote(StoreWrite* outcome = nullptr);
    // Deletes the note at `position` by its id and reads the list again; the
    // highlight stays where it was. Out of range: nothing happens. Answers
    // the local deletion: a refused one leaves the note listed.
    StoreWrite deleteNote(int position);

    // The current position of the note `objectId` in the list; -1 for none.
    int indexOf(const QString& objectId) const;

signals:
    void noteListChanged();
    void selectedTileIndexChanged(int index);
    void splitLeftSideWidthChanged(double width);
    // The note `objectId` was deleted from the list; its open editor stops
    // saving it.
    void noteDeleted(const QString& objectId);

private:
    void setNoteList(QList<Note> list);
    void followId(const QString& localId, const QString& serverId);

    QList<Note> noteList_;
    int selectedTileIndex_ = 0;
    double splitLeftSideWidth_ = kDefaultLeftWidth;
};
