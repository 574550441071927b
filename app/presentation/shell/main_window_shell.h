#pragma once
#include <QWidget>

class WindowCaptionBar;
class WindowEdgeResizer;

// The frame of the application inside the host's translucent, frameless
// window: rounded panel, our caption bar, and the body where pages go.
class MainWindowShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 750;
    // The smallest window the desktop layout still fits in.
    static constexpr int kMinimumWidth = 800;
    static constexpr int kMinimumHeight = 560;
    static constexpr int kCornerRadius = 10;

    explicit MainWindowShell(QWidget* window, QWidget* parent = nullptr);

    // Puts the shell into the host window's content view, applies the window
    // options (1024 x 750, centred, frameless, translucent, resizable from
    // every edge down to the minimum size), shows and focuses the window.
    // Returns the shell.
    static MainWindowShell* install(QWidget* window);

    WindowCaptionBar* captionBar() const { return caption_; }
    // The area below the caption; replaces whatever body was there.
    void setBody(QWidget* body);
    // The body's size once the window is laid out: the window less the
    // caption bar's fixed height above it. Known before the first layout.
    QSize bodySize() const;
    // The body at the window's size on a first start, before any shell is made.
    static QSize defaultBodySize();
    QWidget* body() const { return body_; }

    // The radius the window's corners are drawn with now: square while the
    // window is maximised or full screen.
    int cornerRadius() const;
    WindowEdgeResizer* resizer() const { return resizer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCorners();

    QWidget* window_;
    WindowCaptionBar* caption_;
    QWidget* body_ = nullptr;
    QWidget* corners_[4] = {};
    WindowEdgeResizer* resizer_ = nullptr;
};
