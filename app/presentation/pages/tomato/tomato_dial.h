#pragma once
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

// The focus timer's radial dial: a scale from 0 to the cycle's length in
// minutes with one coloured range per phase (work in the theme colour, rest
// in the success colour, each labelled), a needle that eases to the elapsed
// minutes over a second, and a centred text under the hub.
class TomatoDial : public QWidget {
    Q_OBJECT
public:
    struct Range {
        double from = 0;  // minutes
        double to = 0;
        bool work = true;
    };

    explicit TomatoDial(QWidget* parent = nullptr);

    // The ranges of `pairs` work/rest pairs of `work` and `rest` seconds.
    static QList<Range> rangesFor(double work, double rest, int pairs);

    void setScale(double maxMinutes, const QList<Range>& ranges);
    double maxMinutes() const { return max_; }
    const QList<Range>& ranges() const { return ranges_; }
    // Where the needle goes (minutes); it moves there with an easing.
    void setNeedle(double minutes);
    double needleTarget() const { return target_; }
    double needleShown() const { return shown_; }
    void setCenterText(const QString& text);
    QString centerText() const { return centerText_; }

    QSize sizeHint() const override { return {340, 340}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double max_ = 30;
    QList<Range> ranges_;
    double target_ = 0;
    double shown_ = 0;
    QString centerText_;
    QVariantAnimation needle_;
};
