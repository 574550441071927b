#pragma once
#include <QWidget>

class WindowCaptionBar;

// The frame of the application inside the host's translucent, frameless
// window: rounded panel, our caption bar, and the body where pages go.
class MainWindowShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 750;

    explicit MainWindowShell(QWidget* window, QWidget* parent = nullptr);

    // Puts the shell into the host window's content view, applies the window
    // options (1024 x 750, centred, frameless, translucent), shows and
    // focuses the window. Returns the shell.
    static MainWindowShell* install(QWidget* window);

    WindowCaptionBar* captionBar() const { return caption_; }
    // The area below the caption; replaces whatever body was there.
    void setBody(QWidget* body);
    QWidget* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowCaptionBar* caption_;
    QWidget* body_ = nullptr;
};
