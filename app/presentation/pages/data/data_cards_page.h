#pragma once
#include <QList>
#include <QWidget>

class DataController;
class DataItemWidget;
class QVBoxLayout;

// A page of data cards: a column of cards in a scroll area, built anew
// (rebuild) whenever the data controller refreshes, the language or the
// theme switches.
class DataCardsPage : public QWidget {
    Q_OBJECT
public:
    QList<DataItemWidget*> tiles() const;
    virtual void rebuild() = 0;

protected:
    explicit DataCardsPage(QWidget* parent = nullptr);

    // An empty card content, its parts stacked in `column`.
    static QWidget* cardContent(QVBoxLayout*& column);
    // Doubles of `values`, as the charts take them.
    static QList<double> doubles(const QList<int>& values);

    DataController& data_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};
