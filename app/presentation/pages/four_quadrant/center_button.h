#pragma once
#include <QPointF>
#include <QWidget>
#include <functional>

class MoveController;

// The round button on the board's centre point: dragging moves the point, a
// tap hides or shows the corner titles. The arrow keys move the point too.
class CenterButton : public QWidget {
public:
    CenterButton(MoveController* move, std::function<qreal()> angle, std::function<void()> onTap, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    MoveController* move_;
    std::function<qreal()> angle_;
    std::function<void()> onTap_;
    QPointF last_;
    bool moved_ = false;
};
