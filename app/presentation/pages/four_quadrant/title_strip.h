#pragma once
#include <QWidget>
#include <functional>

#include "core/constants/app_enums.h"

// A quadrant's title strip (top or bottom title style): the quadrant's title
// and an add icon; the footer strip acts as a whole.
class TitleStrip : public QWidget {
public:
    TitleStrip(int position, TaskLevel level, bool footer, std::function<void()> onAdd, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool footer_;
    std::function<void()> onAdd_;
};
