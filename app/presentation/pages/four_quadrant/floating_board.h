#pragma once
#include <QPointer>
#include <QWidget>

class MoveController;

// The board with the floating function bar over it (float and minimal
// styles): the bar keeps the board's width and sits functionViewBottom
// above the bottom.
class FloatingBoard : public QWidget {
public:
    FloatingBoard(QWidget* board, QWidget* bar, MoveController* move, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void placeBar();

    QPointer<QWidget> board_;
    QPointer<QWidget> bar_;
    MoveController* move_;
};
