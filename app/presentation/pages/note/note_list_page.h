#pragma once
// The list of notes: a title bar with the settings and add buttons, then one
// row per note (its title and update time; the highlighted row in the theme
// colour). A row opens its note; swiping it, its context menu or the Delete
// key deletes it at once.
//
// In the split view the pages open in the detail side beside the list; the
// list shown alone (a phone tab, a page of its own) opens them on the
// navigator it is in, over itself.

#include <QWidget>
#include <functional>

#include "presentation/widgets/list_item_divider_container.h"

class LazyRowList;
class NoteController;
class NoteEditorPage;
class PageTitleBar;
class QAbstractButton;
class SwipeActionRow;

// One row's face, between the list's dividers: the title on one line and the
// update time below it.
class NoteListTile : public ListItemDividerContainer {
    Q_OBJECT
public:
    NoteListTile(int index, int height, const QString& title, const QString& subtitle, bool selected,
                 QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString title_;
    QString subtitle_;
    bool selected_;
    bool pressed_ = false;
};

class NoteListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;

    explicit NoteListPage(QWidget* parent = nullptr);

    NoteController& controller() const { return controller_; }
    LazyRowList* listView() const { return list_; }
    // The built row of the note at `position`; nullptr out of view.
    SwipeActionRow* row(int position) const;
    NoteListTile* tile(int position) const;
    QAbstractButton* settingsButton() const { return settings_; }
    QAbstractButton* addButton() const { return add_; }
    PageTitleBar* titleBar() const { return bar_; }

    // The row's tap: highlights it and opens its note.
    void openNote(int position);
    // The add button: a new note, opened at once.
    void addNote();
    // The settings button.
    void openSettings();

    // How a row's title shows on its one line.
    static QString oneLine(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildRow(int position);
    // The note editor shown beside the list in the split view, if any.
    NoteEditorPage* openEditor() const;
    // Saves the open editor before another page replaces it; false (the
    // editor stays) when its write failed.
    bool leaveOpenEditor();
    // Shows `page` beside the list in the split view, else over the list.
    void openDetail(const std::function<QWidget*()>& page);

    NoteController& controller_;
    PageTitleBar* bar_ = nullptr;
    QAbstractButton* settings_ = nullptr;
    QAbstractButton* add_ = nullptr;
    LazyRowList* list_ = nullptr;
};
