#pragma once
#include <QString>
#include <functional>

#include "presentation/app/startup_failure.h"

class AppDialog;
class QWidget;

// Tells the user which start-up step failed, why, and where its file is, and
// offers the two ways on: quit (the file stays as it is), or move the file
// aside under a time-stamped name and start with an empty one. Texts in the
// current language; the translation table may not be readable yet.
class StartupFailureDialog {
public:
    static AppDialog* show(const StartupFailure& failure, std::function<void()> onQuit,
                           std::function<void()> onMoveAside, QWidget* context = nullptr);

    // The texts of the dialog for `failure` in `language` ("zh" or "en").
    struct Texts {
        QString title;
        QString body;
        QString quit;
        QString moveAside;
    };
    static Texts texts(const StartupFailure& failure, const QString& language);
};
