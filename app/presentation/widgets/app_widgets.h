#pragma once
#include <QString>

#include "presentation/widgets/app_dialog.h"

class QWidget;

// Shared view helpers.
class AppWidgets {
public:
    // Shows the application's dialog over the window of `context` (the main
    // window when none) and returns it; it deletes itself when it closes and
    // tells the result through `AppDialog::finished`.
    static AppDialog* showAppDialog(const QString& cancelText, const QString& confirmText, const QString& title,
                                    AppDialog::Options options = {}, QWidget* context = nullptr);
    // The application logo, 60 x 60 with continuous rounded corners.
    static QWidget* logoRound(QWidget* parent = nullptr);
    // The same, 40 x 40.
    static QWidget* logoRound2(QWidget* parent = nullptr);
    // Starts decoding both logos at their drawn size for `dpr` on threads,
    // for the first logoRound() and logoRound2() to take.
    static void prefetchLogos(qreal dpr);
    // A horizontal divider 0.5 high.
    static QWidget* divider(QWidget* parent = nullptr);
};
