#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QToolButton;

// Two or more options side by side in one rounded frame; the chosen one is
// filled and its label bold.
class SegmentedSwitch : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedSwitch(const QStringList& labels, QWidget* parent = nullptr);

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    void setLabels(const QStringList& labels);
    QToolButton* button(int index) const { return buttons_.value(index); }

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void restyle();

    QList<QToolButton*> buttons_;
    int current_ = 0;
};
