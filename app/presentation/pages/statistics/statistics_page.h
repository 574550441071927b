#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class PageTitleBar;
class QVBoxLayout;
class SegmentedSwitch;
class StatisticsController;

// Counts of the user's focus periods and events, today or of all time, as
// the switch in the title row chooses. A fresh controller counts once each
// time the page opens.
class StatisticsPage : public QWidget {
    Q_OBJECT
public:
    enum class Segment { Today, All };

    // One figure of the focus card: its value over its caption.
    struct Figure {
        QString value;
        QString caption;
        bool operator==(const Figure&) const = default;
    };
    // One row of the events card: label, bar fill and "finished/total".
    struct Row {
        QString label;
        double fill = 0;
        QString text;
        bool operator==(const Row&) const = default;
    };

    explicit StatisticsPage(QWidget* parent = nullptr);

    static QList<Figure> focusFigures(const StatisticsController& c, Segment segment, int dailyTarget);
    static QList<Row> eventRows(const StatisticsController& c, Segment segment);

    Segment segment() const { return segment_; }
    void setSegment(Segment segment);
    SegmentedSwitch* segmentSwitch() const { return switch_; }
    // The page's controller; the registered one should another page have
    // replaced it since.
    StatisticsController& controller() const;
    // What the page shows now.
    QList<Figure> shownFigures() const { return shownFigures_; }
    QList<Row> shownRows() const { return shownRows_; }

private:
    void rebuild();
    void retranslate();
    QWidget* focusCard();
    QWidget* eventsCard();

    QPointer<StatisticsController> controller_;
    PageTitleBar* bar_ = nullptr;
    SegmentedSwitch* switch_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    Segment segment_ = Segment::Today;
    QList<Figure> shownFigures_;
    QList<Row> shownRows_;
};
