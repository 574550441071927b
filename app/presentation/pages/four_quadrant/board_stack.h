#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class MoveController;

// The board stack: four panels around the centre point, the corner titles
// and the centre button, laid out again on every change of the geometry.
class BoardStack : public QWidget {
public:
    BoardStack(MoveController* move, std::function<qreal()> fanSize, QWidget* parent = nullptr);

    void setParts(QList<QWidget*> panels, QList<QWidget*> fans, QWidget* button);
    void relayout();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    MoveController* move_;
    std::function<qreal()> fanSize_;
    QList<QPointer<QWidget>> panels_;
    QList<QPointer<QWidget>> fans_;
    QPointer<QWidget> button_;
};
