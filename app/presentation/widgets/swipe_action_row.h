#pragma once
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;
class QPushButton;

// A list row that can be swiped sideways to uncover up to two actions, one
// under each side, each over half the row. The three ways to reach an
// action are equivalent: dragging the row with the mouse and pressing the
// uncovered action, the row's context menu, and (for the end action, which
// is the destructive one by convention) the Delete key. Running an action
// closes the row first. The row's content keeps its own taps and keys; a
// click on an open row only closes it.
class SwipeActionRow : public QWidget {
    Q_OBJECT
public:
    enum class Side { Start, End };

    struct Action {
        QString icon;   // IconUtils identifier, drawn white
        QString label;  // shown on the pane; may be empty (icon only)
        QString name;   // the menu entry and the accessible name; the label when empty
        QColor color;
        std::function<void()> run;
    };

    // Takes `content` over as the row's face.
    explicit SwipeActionRow(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    void setAction(Side side, Action action);
    bool hasAction(Side side) const;

    // > 0 uncovers the start action, < 0 the end action.
    int offset() const { return offset_; }
    void setOffset(int offset);
    // The side that is fully uncovered now.
    std::optional<Side> openSide() const;
    void open(Side side);
    void close();
    // Closes the row, then runs the action of `side` (nothing without one).
    void trigger(Side side);

    // The uncovered action's button, built at the first swipe.
    QPushButton* paneButton(Side side) const;
    // Shows the row's menu at `globalPos`; the menu deletes itself when it
    // closes. Nullptr when the row has no action.
    QMenu* showContextMenu(const QPoint& globalPos);

    QSize sizeHint() const override;

signals:
    void opened(SwipeActionRow::Side side);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct Slot {
        std::optional<Action> action;
        QPushButton* button = nullptr;
    };
    Slot& slot(Side side) { return side == Side::Start ? start_ : end_; }
    const Slot& slot(Side side) const { return side == Side::Start ? start_ : end_; }
    void makeButton(Side side);
    void layoutPanes();
    // The shared handling of what reaches the content; true consumes it.
    bool handleMouse(QEvent* event);
    bool handleKey(QKeyEvent* e);

    QWidget* content_;
    Slot start_;
    Slot end_;
    int offset_ = 0;
    int pressOffset_ = 0;
    QPointF pressGlobal_;
    bool pressed_ = false;
    bool swiping_ = false;
};
