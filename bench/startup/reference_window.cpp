// The reference of the start-up figures: a bare Qt Widgets window of the
// program's size, built in the same tree with the same flags. It reports
// its first painted frame the way the program does ("first frame:") and
// quits.
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (painted_) return;
        painted_ = true;
        QTimer::singleShot(0, this, [] {
            std::printf("reference first frame:\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("reference"));
    window.resize(1024, 750);
    window.show();
    return QApplication::exec();
}
