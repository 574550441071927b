#pragma once
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

// The board's geometry: the movable point where the four quadrants meet, the
// round button drawn on it, and the offset of the floating function bar.
// Values are logical pixels of the board; `changed` follows every change.
class MoveController : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kButtonSize = 40;
    static constexpr qreal kEdgeMargin = 65;
    static constexpr qreal kFunctionViewHeight = 70;

    explicit MoveController(QObject* parent = nullptr);

    qreal buttonSize() const { return kButtonSize; }
    qreal edgeMargin() const { return kEdgeMargin; }
    qreal centerX() const { return centerX_; }
    qreal centerY() const { return centerY_; }
    QPointF center() const { return {centerX_, centerY_}; }
    qreal buttonLeft() const { return centerX_ - kButtonSize / 2; }
    qreal buttonTop() const { return centerY_ - kButtonSize / 2; }
    // 0 while the floating bar is shown, -70 while it is slid out of view.
    qreal functionViewBottom() const { return functionViewBottom_; }
    qreal functionViewHeight() const { return kFunctionViewHeight; }
    QSizeF boardSize() const { return boardSize_; }

    // The view whose size is the board's (the page's board stack).
    void setStackWidget(QWidget* stack) { stack_ = stack; }
    QWidget* stackWidget() const { return stack_; }

    // Measures the stack view and centres on it; skipped while it has not
    // been laid out (the centre stays where it is).
    void updateCenterPoint();
    // The board has size `size`: the centre point goes to its middle.
    void updateCenter(const QSizeF& size);
    // The board was resized to `size`: the centre keeps its relative place
    // and stays inside the margins, so no panel leaves the board. The first
    // measurement centres.
    void resizeBoard(const QSizeF& size);
    // Follows a drag of the centre button by `delta`, kept 65 from the edges.
    void move(const QPointF& delta);
    // Moves the centre to the margin point of a corner (Qt::AlignBottom |
    // Qt::AlignLeft and so on); any other alignment changes nothing.
    void moveToEdge(Qt::Alignment corner);
    // The function bar: a vertical drag of `deltaY` slides it (down hides),
    // the end of the drag snaps it, a tap toggles it.
    void moveVertical4FunctionViewUpdate(qreal deltaY);
    void moveVertical4FunctionViewEnd();
    void moveVertical4FunctionViewTap();

    // The clamp of one coordinate on a side of `extent`: at least the margin,
    // then at most extent - margin, and never outside the board itself.
    static qreal clampCoordinate(qreal value, qreal extent);

signals:
    void changed();

private:
    qreal centerX_;
    qreal centerY_;
    qreal functionViewBottom_ = 0;
    QSizeF boardSize_;
    QPointer<QWidget> stack_;
};
