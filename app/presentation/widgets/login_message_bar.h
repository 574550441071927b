#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPropertyAnimation;
class QToolButton;

// The bar that asks the user to log in. It slides in at the bottom of the
// window, beside the desktop's rail, and stays until it is tapped (which
// runs its action), swiped away or closed (its close control, or Esc
// anywhere in the window). Keyboard: Enter or Space taps it.
class LoginMessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 8;
    static constexpr int kRadius = 8;
    static constexpr int kAnimationMs = 200;
    // How far a drag must go before the bar is swiped away.
    static constexpr int kSwipeDistance = 60;

    LoginMessageBar(QWidget* host, std::function<void()> action);

    void present();
    // Slides the bar out and deletes it; runs the action when `runAction`.
    void dismiss(bool runAction);
    bool isDismissing() const { return dismissing_; }

    static QColor backgroundColor(const QWidget* w);
    static QColor textColor(const QWidget* w);
    QToolButton* closeButton() const { return close_; }

signals:
    void dismissed(bool tapped);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QRect restingGeometry() const;
    QRect hiddenGeometry() const;
    void applyColors();

    QPointer<QWidget> host_;
    std::function<void()> action_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* message_;
    QLabel* login_;
    QToolButton* close_;
    QPropertyAnimation* animation_;
    QPoint pressPos_;
    bool pressed_ = false;
    // The focus mark shows only for focus moved by the keyboard.
    bool keyboardFocus_ = false;
    bool dragged_ = false;
    bool dismissing_ = false;
};
