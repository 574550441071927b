#pragma once
#include <QList>
#include <QWidget>

class DataController;
class DataItemWidget;
class QScrollArea;
class QVBoxLayout;

// The all-time figures: the quadrant pies, finished events per quadrant over
// the last 14 days, and the focus card with its 14-day bars. Rebuilt
// whenever the data controller refreshes.
class DataTotalPage : public QWidget {
    Q_OBJECT
public:
    explicit DataTotalPage(QWidget* parent = nullptr);

    QList<DataItemWidget*> tiles() const;
    void rebuild();

private:
    QWidget* focusCard();

    DataController& data_;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};
