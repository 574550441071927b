#pragma once
// The notes view: the list panel, a drag handle, and the detail side (a
// navigator of its own, 99921, empty at first) in which the list opens a
// note's editor or the note settings, each replacing the page shown.

#include <QWidget>

class Navigator;
class NoteController;
class NoteListPage;

// The bar between the panels: dragging it sideways moves the list's edge.
class NoteSplitHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 5;
    static constexpr int kBarHeight = 50;

    explicit NoteSplitHandle(NoteController& controller, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NoteController& controller_;
    bool dragging_ = false;
    double lastX_ = 0;
};

class NotePage : public QWidget {
    Q_OBJECT
public:
    explicit NotePage(QWidget* parent = nullptr);

    // The notes view `widget` lives in; nullptr outside one.
    static NotePage* of(const QWidget* widget);

    NoteController& controller() const { return controller_; }
    NoteListPage* listPage() const { return list_; }
    NoteSplitHandle* handle() const { return handle_; }
    Navigator* detailNavigator() const { return detail_; }

private:
    void applyWidth();

    NoteController& controller_;
    NoteListPage* list_ = nullptr;
    NoteSplitHandle* handle_ = nullptr;
    Navigator* detail_ = nullptr;
};
