#pragma once
#include "presentation/pages/data/data_cards_page.h"

class DataItemWidget;
class ProgressRing;
class RoundedProgressBar;
class QLabel;

// Today's figures: the overview, the quadrant pies, the focus card with the
// daily target and the event most focused on, the repeating events and the
// schedule in progress. Rebuilt whenever the data controller refreshes.
class DataTodayPage : public DataCardsPage {
    Q_OBJECT
public:
    // The TOP.1 ring measures the way to ten thousand hours.
    static constexpr double kMasteryHours = 10000;

    explicit DataTodayPage(QWidget* parent = nullptr);

    // The tile whose title is the translation of `titleKey` (the first of
    // equal ones), or nullptr.
    DataItemWidget* tile(const char* titleKey) const;
    RoundedProgressBar* targetBar() const { return targetBar_; }
    QString targetText() const;
    ProgressRing* ring() const { return ring_; }
    // The ring's side for a window `windowWidth` wide: a fifth of it, at most 100.
    static int ringSide(int windowWidth);

    void rebuild() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* overviewCard();
    QWidget* focusCard();
    QWidget* repeatCard();
    QWidget* scheduleCard();

    RoundedProgressBar* targetBar_ = nullptr;
    QLabel* targetText_ = nullptr;
    ProgressRing* ring_ = nullptr;
};
