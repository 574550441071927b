#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

// A ring that fills clockwise from the top with a progress from 0 to 1,
// round line ends, and a short text in its centre.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr);

    // Clamped to 0..1; anything not a number counts as 0.
    void setValue(double value);
    double value() const { return value_; }
    void setText(const QString& text);
    QString text() const { return text_; }
    void setStrokeWidth(double width);
    // Empty colours follow the theme (primary on surface).
    void setColors(const QColor& fill, const QColor& track);
    // The ring keeps a square of at most this side.
    void setSide(int side);
    int side() const { return side_; }

    // The filled sweep in degrees for a progress.
    static double sweepFor(double value);

    QSize sizeHint() const override { return {side_, side_}; }
    QSize minimumSizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double value_ = 0;
    QString text_;
    double stroke_ = 10;
    int side_ = 100;
    QColor fill_;
    QColor track_;
};
