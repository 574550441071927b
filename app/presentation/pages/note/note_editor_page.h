#pragma once
// The note editor: the title field, the creation and update times, the
// rich-text editor and a done button. It writes the note every 10 seconds,
// when it leaves the screen (replaced, closed, its tab switched away), when
// the window is minimised or hidden, when the application loses the focus,
// on quit and when it is destroyed; each write only when the title or the
// text changed since the last successful one. A write the store refuses is
// told once with a toast and tried again by every later save.
//
// A new note whose body was never written is not stored by the editor; a
// note whose body the user empties is stored as the empty document. A note whose content is
// not a document is shown read-only and never written. Once the note is
// deleted the editor stays open but writes nothing.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "data/models/note.h"
#include "data/providers/store_write.h"

class MyQuillEditor;
class QAbstractButton;
class QLabel;
class QLineEdit;
class PageTitleBar;
namespace timebase {
class ClockTimer;
}

class NoteEditorPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAutosaveIntervalMs = 10000;

    explicit NoteEditorPage(Note note, QWidget* parent = nullptr);
    ~NoteEditorPage() override;

    // The note as last written (its id follows the server's).
    const Note& note() const { return note_; }
    QLineEdit* titleField() const { return title_; }
    MyQuillEditor* editor() const { return editor_; }
    QAbstractButton* doneButton() const { return done_; }
    QLabel* createdLabel() const { return created_; }
    QLabel* updatedLabel() const { return updated_; }
    PageTitleBar* titleBar() const { return bar_; }
    bool isReadOnly() const { return readOnly_; }
    bool isDeleted() const { return deleted_; }
    // The last write was refused by the store (a full disk): what is shown
    // is not stored yet, and the next save tries again.
    bool saveFailed() const { return !refused_.ok(); }
    bool autosaveActive() const;

    // The note's title, else the title made from its text.
    QString noteFinalTitle() const;
    // Writes the note when something changed: the title (the "default_title"
    // text for an empty field) and the document. The local write is done
    // when this returns; the task ends when the server has answered.
    QCoro::Task<> saveNote();
    // Saves, then closes the editor; stays open, with the failure toast,
    // when the write failed.
    void done();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followId(const QString& localId, const QString& serverId);
    void markDeleted(const QString& objectId);
    void watchWindow();
    void showSaveFailure();

    Note note_;
    // What the last write stored (or what was opened).
    QString savedTitle_;
    QString savedContent_;
    // Whether the note's body was ever written: an empty body is then
    // stored, else the note is left unwritten.
    bool hadContent_ = false;
    bool readOnly_ = false;
    bool deleted_ = false;
    // The last write, when the store refused it; done otherwise.
    StoreWrite refused_;
    bool destroying_ = false;
    bool focusedOnce_ = false;

    PageTitleBar* bar_ = nullptr;
    QLineEdit* title_ = nullptr;
    QAbstractButton* done_ = nullptr;
    QLabel* created_ = nullptr;
    QLabel* updated_ = nullptr;
    MyQuillEditor* editor_ = nullptr;
    timebase::ClockTimer* autosave_ = nullptr;
    QPointer<QWidget> watchedWindow_;
};
