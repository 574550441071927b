#pragma once
// The daily schedule screen ("my day"): weekday tabs, the timeline of the
// schedule shown and a bar with the day's self-evaluation, the notice
// switch, the delete mode and the button that adds an entry (a time picker,
// then the "input_plan" dialog). All state lives in ScheduleController.
//
// As a main page it has no title bar (the desktop layout draws the
// background); pushed as a screen of its own it shows its title bar on the
// user's background picture.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class AppDialog;
class CircleButton;
class QAbstractButton;
class QMenu;
class QScrollArea;
class ScheduleController;
class ScheduleTimeline;

class SchedulePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 99904;
    static constexpr int kTabsHeight = 35;
    static constexpr int kMenuWidth = 150;
    static constexpr int kMenuItemHeight = 50;

    explicit SchedulePage(bool showAppBar = false, QWidget* parent = nullptr);

    bool showAppBar() const { return showAppBar_; }
    ScheduleController& controller() const { return controller_; }

    // Parts as built now (tests, the tour).
    QWidget* appBar() const { return appBar_; }
    QAbstractButton* weekdayButton(int index) const;
    ScheduleTimeline* timeline() const { return timeline_; }
    QScrollArea* timelineScroll() const { return scroll_; }
    CircleButton* evaluationButton() const { return evaluation_; }
    QMenu* evaluationMenu() const { return evaluationMenu_; }
    CircleButton* noticeButton() const { return notice_; }
    CircleButton* deleteModeButton() const { return deleteMode_; }
    CircleButton* addButton() const { return add_; }
    CircleButton* summaryButton() const { return summary_; }
    CircleButton* summaryListButton() const { return summaryList_; }
    // The entry dialog while it is open.
    AppDialog* planDialog() const;
    // The text the entry dialog starts with: what was typed last.
    QString planText() const { return planText_; }

    // The bar's actions.
    void onWeekdayPressed(int index);
    void onDeleteModePressed();
    void onAddPressed();
    // Today's summary, and the written summaries, on the navigator this page
    // is in.
    void openTodaySummary();
    void openSummaryList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshTimeline();
    void refreshTabs();
    void refreshBar();
    void scrollToStart();
    void open(std::function<QWidget*()> build);

    bool showAppBar_;
    ScheduleController& controller_;
    QString planText_;
    bool scrolled_ = false;

    QPointer<QWidget> appBar_;
    QList<QAbstractButton*> weekdays_;
    ScheduleTimeline* timeline_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    CircleButton* evaluation_ = nullptr;
    QMenu* evaluationMenu_ = nullptr;
    CircleButton* notice_ = nullptr;
    CircleButton* deleteMode_ = nullptr;
    CircleButton* add_ = nullptr;
    CircleButton* summary_ = nullptr;
    CircleButton* summaryList_ = nullptr;
    QPointer<AppDialog> planDialog_;
};
