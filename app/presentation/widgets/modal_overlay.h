#pragma once
#include <QPointer>
#include <QWidget>

// A layer that covers the whole of its host window. While blocking it takes
// every click, wheel turn and key (window shortcuts included) meant for the
// window beneath and keeps the keyboard focus inside itself; the focus
// returns to where it was when the layer goes.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    explicit ModalOverlay(QWidget* host, bool blocking = true);
    ~ModalOverlay() override;

    bool isBlocking() const { return blocking_; }
    // Covers the host and shows the layer on top of everything in it.
    void open();
    // Hides the layer, gives the focus back and deletes the layer later.
    void dismiss();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The widget that gets the focus when the layer opens.
    virtual QWidget* initialFocus() { return this; }

private:
    void onApplicationFocusChanged(QWidget* old, QWidget* now);

    QPointer<QWidget> host_;
    QPointer<QWidget> previousFocus_;
    bool blocking_;
    bool dismissing_ = false;
};
