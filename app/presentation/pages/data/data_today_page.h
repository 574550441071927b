#pragma once
#include <QWidget>

class DataController;
class DataItemWidget;
class ProgressRing;
class RoundedProgressBar;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// Today's figures: the overview, the quadrant pies, the focus card with the
// daily target and the event most focused on, the repeating events and the
// schedule in progress. Rebuilt whenever the data controller refreshes.
class DataTodayPage : public QWidget {
    Q_OBJECT
public:
    // The TOP.1 ring measures the way to ten thousand hours.
    static constexpr double kMasteryHours = 10000;

    explicit DataTodayPage(QWidget* parent = nullptr);

    // The tile whose title is the translation of `titleKey` (the first of
    // equal ones), or nullptr.
    DataItemWidget* tile(const char* titleKey) const;
    QList<DataItemWidget*> tiles() const;
    RoundedProgressBar* targetBar() const { return targetBar_; }
    QString targetText() const;
    ProgressRing* ring() const { return ring_; }
    // The ring's side for a window `windowWidth` wide: a fifth of it, at most 100.
    static int ringSide(int windowWidth);

    void rebuild();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* overviewCard();
    QWidget* focusCard();
    QWidget* repeatCard();
    QWidget* scheduleCard();

    DataController& data_;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    RoundedProgressBar* targetBar_ = nullptr;
    QLabel* targetText_ = nullptr;
    ProgressRing* ring_ = nullptr;
};
