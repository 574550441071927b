#pragma once
#include <QWidget>

class Navigator;

// The root view: the root navigator with the desktop layout as its home
// page, shown in the user's theme and language from the first frame. It holds
// no state of its own; the theme and the texts follow ThemeController and
// LocaleController.
class App : public QWidget {
    Q_OBJECT
public:
    explicit App(QWidget* parent = nullptr);
    ~App() override;

    Navigator* rootNavigator() const { return root_; }
    bool isReady() const { return ready_; }

Q_SIGNALS:
    // Once, after the root has been painted for the first time.
    void ready();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Navigator* root_;
    bool painted_ = false;
    bool ready_ = false;
};
