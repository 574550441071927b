#pragma once
#include <QList>
#include <QString>
#include <functional>

class AppDialog;
class QWidget;

// A modal picker of one column of whole numbers, "cancel" and "confirm".
class NumberPicker {
public:
    // from, from + step, ... up to `to`.
    static QList<int> values(int from, int to, int step);
    // The position of the value nearest to `current` (the smaller on a tie),
    // so a stored value off the grid still preselects a neighbour.
    static int nearestIndex(const QList<int>& values, int current);

    // Shows the picker over the window of `context`; `onChosen` gets the
    // value selected when the user confirms.
    static AppDialog* open(QWidget* context, const QString& title, const QList<int>& values, int current,
                           const std::function<QString(int)>& label, std::function<void(int)> onChosen);
};
