#pragma once
#include <QAbstractButton>

// A 27-point check-box icon button: a checked box when selected, an empty
// box when not. Pressing only reports the press; the owner decides the new
// state and sets it.
class SelectIconButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool isSelected READ isSelected WRITE setSelected)
public:
    static constexpr int kIconSize = 27;

    explicit SelectIconButton(bool isSelected = false, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The icon identifier shown now.
    QString iconName() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool selected_;
};
