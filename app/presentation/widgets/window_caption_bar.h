#pragma once
#include <QWidget>

class QLabel;
class QToolButton;

// Our own caption for the frameless main window: drag to move, minimise,
// close. Double-click toggles maximised.
class WindowCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit WindowCaptionBar(QWidget* window, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QToolButton* minimizeButton() const { return minimize_; }
    QToolButton* closeButton() const { return close_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget* window_;
    QLabel* title_;
    QToolButton* minimize_;
    QToolButton* close_;
};
