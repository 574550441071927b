#pragma once
#include <QAbstractButton>
#include <optional>

// A 50 x 50 circular button: the given colour (else the theme's card colour)
// with either a child view or a short caption made from the title, centred at
// 14 points semi-bold and shrunk to fit. Clicked by mouse or keyboard.
class CircleButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    static constexpr int kDiameter = 50;
    static constexpr int kCaptionPointSize = 14;
    // A whole caption is kept at this size at least; the button widens.
    static constexpr int kWholeCaptionPixelSize = 11;
    static constexpr int kWholeCaptionPadding = 8;

    explicit CircleButton(const QString& title = QString(), QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    // The text on the face (empty while a child is shown).
    QString caption() const;
    // The whole title on the face, in up to two lines, instead of the
    // shortened caption; the button widens into a pill where the text
    // needs it (filter buttons whose title is their state).
    void setWholeCaption(bool whole);
    bool wholeCaption() const { return whole_; }
    // A title in up to two lines, without its colons: "Time: All" gives
    // "Time\nAll", "隐藏已完成" gives "隐藏\n已完成".
    static QString wholeCaptionOf(const QString& title);
    // The caption's font: the largest of the sizes it shrinks through (a
    // tenth smaller each, down to the smallest readable one) at which it
    // fits the face's inner square, else the smallest.
    QFont captionFont() const;
    // The square inside the circle that the caption must fit.
    QRectF captionBox() const;

    // The fill; unset means the theme's card colour.
    void setColor(std::optional<QColor> color);
    std::optional<QColor> color() const { return color_; }
    QColor fillColor() const;

    // Shows `child` in place of the caption (null goes back to the caption);
    // the button owns it.
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    // Replaces the caption's colour (default: the theme's display text).
    void setCaptionColor(std::optional<QColor> color);

    QSize sizeHint() const override { return {width(), kDiameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString title_;
    std::optional<QColor> color_;
    std::optional<QColor> captionColor_;
    QWidget* child_ = nullptr;
    bool whole_ = false;

    void fitWidth();
};
