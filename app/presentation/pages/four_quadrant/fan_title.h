#pragma once
#include <QWidget>
#include <functional>

#include "core/constants/app_enums.h"

// The corner title of the centre-disc style: a quarter disc around the
// centre point with the quadrant's name and advice, turned toward it.
class FanTitle : public QWidget {
public:
    FanTitle(int position, TaskLevel level, std::function<void()> onTap, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int position_;
    TaskLevel level_;
    std::function<void()> onTap_;
};
