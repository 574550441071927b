#pragma once
#include <QImage>
#include <QWidget>

// What the window shows from its first frame until the root is ready: the
// launch picture of the current brightness (the logo and the application's
// name), or the logo and the name as views when the picture is missing.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // The picture drawn for a dark or a light window.
    static QString pictureName(bool dark);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage picture(bool dark);
    void showFallback();

    QImage light_, dark_;
    bool fallback_ = false;
};
