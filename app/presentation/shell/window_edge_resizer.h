#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;
class QWindow;

// Lets the user resize the frameless main window from every edge and
// corner: the cursor shows the direction near an edge, and a press there
// hands the resize to the window manager (`startSystemResize`). Where the
// window manager cannot take it, the window follows the pointer itself until
// the button is released. Nothing happens while the window is maximised or
// full screen.
class WindowEdgeResizer : public QObject {
    Q_OBJECT
public:
    // The width of the band along each edge that grabs, in logical pixels.
    static constexpr int kBorder = 6;

    explicit WindowEdgeResizer(QWidget* window);
    ~WindowEdgeResizer() override;

    // The edges a point of a window of `size` is on (none inside).
    static Qt::Edges edgesAt(const QPoint& pos, const QSize& size, int border = kBorder);
    // The geometry after dragging `edges` by `delta` from `start`, never
    // below `minimum`; the opposite edges stay where they were.
    static QRect resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);

    // Replaces the call that hands the resize to the window manager (tests).
    void setSystemResize(std::function<bool(QWindow*, Qt::Edges)> start);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool resizable() const;
    void showCursorFor(Qt::Edges edges);

    QPointer<QWidget> window_;
    std::function<bool(QWindow*, Qt::Edges)> systemResize_;
    Qt::Edges cursorEdges_;
    bool overrideCursor_ = false;
    // Our own resize, where the window manager took none.
    Qt::Edges dragEdges_;
    QPoint dragStart_;
    QRect startGeometry_;
};
