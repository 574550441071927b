#pragma once
#include <QAbstractButton>

// An on/off switch: a rounded track with a sliding thumb, in the theme
// colour when on. Space toggles it from the keyboard.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 26}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
