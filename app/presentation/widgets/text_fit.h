#pragma once
// Fitting a short label into a fixed box: the largest font size from the
// given one down to a floor (10 px) at which the word-wrapped text fits
// whole; when even the floor is too big, the lines that fit at the floor
// with the last one elided at its end. Text is never scaled below the floor
// and never drawn wider than its box, so it is never cut at both ends.

#include <QFont>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace TextFit {

constexpr int kMinPixelSize = 10;

struct Result {
    QFont font;
    QStringList lines;  // as drawn, top to bottom
    bool elided = false;
    qreal lineHeight = 0;
};

// `maxLines` 0 allows as many lines as the box's height holds.
Result fit(const QString& text, const QFont& font, const QSizeF& box, int maxLines = 0,
           int minPixelSize = kMinPixelSize);

// Draws a fitted result centred in `box` (each line aligned by `horizontal`).
void draw(QPainter& painter, const QRectF& box, const Result& fitted, Qt::Alignment horizontal = Qt::AlignHCenter);

}  // namespace TextFit

#include <QWidget>

// A label that fits its text into its own box as above (for fixed-height
// strips where a wrapped QLabel would be cut); the whole text is its
// tooltip and accessible name.
class FittedLabel : public QWidget {
public:
    explicit FittedLabel(const QString& text, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setAlignment(Qt::Alignment horizontal) {
        horizontal_ = horizontal;
        update();
    }
    TextFit::Result fitted() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {20, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment horizontal_ = Qt::AlignLeft;
};
