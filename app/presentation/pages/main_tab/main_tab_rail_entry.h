#pragma once
#include <QAbstractButton>

// One entry of the desktop rail: icon above label in a rounded box; the
// selected entry in the theme's primary colour. Reached with the keyboard
// only (a click does not move the focus), which shows a focus ring.
class MainTabRailEntry : public QAbstractButton {
    Q_OBJECT
public:
    MainTabRailEntry(int index, const QString& titleKey, const QString& icon, QWidget* parent = nullptr);

    int index() const { return index_; }
    QString titleKey() const { return titleKey_; }
    QString label() const;
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Call after the language switched.
    void retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    int index_;
    QString titleKey_;
    QString icon_;
    bool selected_ = false;
};
