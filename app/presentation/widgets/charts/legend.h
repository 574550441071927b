#pragma once
#include <QColor>
#include <QString>

// One entry of a chart's key: a name and the colour it stands for.
struct Legend {
    QString name;
    QColor color;
};
