#pragma once
// The focus timer's screen: the elapsed or remaining time, the dial of the
// cycle's phases with the event's name, and the buttons for strict mode, the
// number of pairs, the background sound, the settings and start/stop. It
// shows the state of TomatoController and calls it. A main page of the
// desktop layout (no title bar) or a screen of its own with a title bar.
//
// Minimising or hiding the window counts as going to the background, and
// showing it again as coming back: the phases that ended meanwhile are then
// closed and the time is counted anew.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "presentation/widgets/app_dialog.h"

class QLabel;
class CircleButton;
class TomatoController;
class TomatoDial;

class TomatoPage : public QWidget {
    Q_OBJECT
public:
    // The focus timer's own navigator, for a page outside every navigator.
    static constexpr int kNavigatorId = 99902;

    explicit TomatoPage(bool showAppBar = false, QWidget* parent = nullptr);
    ~TomatoPage() override;

    bool showAppBar() const { return showAppBar_; }

    // Parts as built (tests, the tour).
    QLabel* timeLabel() const { return time_; }
    TomatoDial* dial() const { return dial_; }
    CircleButton* strictButton() const { return strict_; }
    CircleButton* pairsButton() const { return pairs_; }
    CircleButton* bellButton() const { return bell_; }
    CircleButton* settingsButton() const { return settings_; }
    CircleButton* startButton() const { return start_; }
    QWidget* appBar() const { return appBar_; }
    // The dialog the start button opened last, while it is shown.
    AppDialog* openDialog() const { return dialog_; }

    // The start button's action: the sign-in request when starting signed
    // out, the stop question while counting, else the choose-an-event dialog.
    void startOrStop();
    void toggleStrict();
    void togglePairs();
    void openBells();
    void openSettings();

    // The icon names the buttons show (tests).
    QString strictIconColorName() const;
    QString pairsIconName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshProgress();
    void refreshControls();
    void open(std::function<QWidget*()> build);

    bool showAppBar_;
    TomatoController& controller_;
    QWidget* appBar_ = nullptr;
    QLabel* time_ = nullptr;
    TomatoDial* dial_ = nullptr;
    CircleButton* strict_ = nullptr;
    CircleButton* pairs_ = nullptr;
    CircleButton* bell_ = nullptr;
    CircleButton* settings_ = nullptr;
    CircleButton* start_ = nullptr;
    QLabel* strictIcon_ = nullptr;
    QLabel* pairsIcon_ = nullptr;
    QLabel* bellIcon_ = nullptr;
    QLabel* settingsIcon_ = nullptr;
    QLabel* startIcon_ = nullptr;
    QString strictColor_;
    QString pairsIconName_;
    QPointer<QWidget> watchedWindow_;
    QPointer<AppDialog> dialog_;
};
