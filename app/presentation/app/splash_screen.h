#pragma once
#include <QWidget>

// What the window shows from its first frame until the root is ready: the
// logo and the application's name.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
};
