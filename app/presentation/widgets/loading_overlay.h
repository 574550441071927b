#pragma once
#include "presentation/widgets/modal_overlay.h"

class QLabel;
class WaveIndicator;

// The loading overlay and the toast: a rounded box in the middle of the
// window, dark in a light theme and light in a dark one. The loading form
// shows the wave indicator and blocks the window beneath; the toast form
// shows a message and lets input through.
class LoadingOverlay : public ModalOverlay {
    Q_OBJECT
public:
    enum class Kind { Loading, Toast };
    LoadingOverlay(QWidget* host, Kind kind, const QString& message = {});

    Kind kind() const { return kind_; }
    QString message() const;
    // The box's colours for the theme shown around `w`.
    static QColor boxColor(const QWidget* w);
    static QColor contentColor(const QWidget* w);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void applyColors();
    void layoutBox();

    Kind kind_;
    QWidget* box_;
    WaveIndicator* indicator_ = nullptr;
    QLabel* label_ = nullptr;
};
