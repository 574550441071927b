#pragma once
#include <QString>

class QWidget;
class LoadingOverlay;

// Short messages and the loading overlay, shown over the main window (or
// over the window of `context` when one is given).
class ToastUtils {
public:
    static constexpr int kDefaultToastMs = 2000;

    // Shows `text` for `durationMs`; input goes on reaching the window. A new
    // toast replaces the one shown.
    static void showToast(const QString& text, int durationMs = kDefaultToastMs, QWidget* context = nullptr);
    // Shows the loading overlay, which blocks input to the window beneath
    // until `dismiss` is called.
    static void showLoading(QWidget* context = nullptr);
    // Removes the loading overlay (the toast leaves on its own).
    static void dismiss();

    // The overlays shown now, nullptr when none (tests, the tour).
    static LoadingOverlay* loadingOverlay();
    static LoadingOverlay* toastOverlay();
};
