#pragma once
#include <functional>

#include "presentation/widgets/modal_overlay.h"

class QLabel;
class QPushButton;
class QFrame;

// The application's two-button dialog, drawn inside the window over a dim
// barrier. Each button closes the dialog first and then runs its callback.
// Keyboard: Enter presses the focused button (confirm when none has the
// focus), Esc dismisses like a tap on the barrier.
class AppDialog : public ModalOverlay {
    Q_OBJECT
public:
    enum class Result { Cancelled, Confirmed, Dismissed };
    Q_ENUM(Result)

    struct Options {
        bool barrierDismissible = true;
        // Shown under the title, scrollable when long; the dialog takes it.
        QWidget* content = nullptr;
        std::function<void()> onCancel;
        std::function<void()> onConfirm;
    };

    AppDialog(QWidget* host, const QString& cancelText, const QString& confirmText, const QString& title,
              Options options);

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }
    QFrame* panel() const { return panel_; }
    bool barrierDismissible() const { return options_.barrierDismissible; }

    // Closes the dialog with `result` and runs the matching callback.
    void finish(Result result);

signals:
    // After the dialog closed and its callback ran.
    void finished(AppDialog::Result result);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void layoutPanel();
    void applyColors();

    Options options_;
    QFrame* panel_;
    QLabel* title_;
    QWidget* content_ = nullptr;
    QPushButton* cancel_;
    QPushButton* confirm_;
    bool finished_ = false;
};
