#pragma once
#include <QAbstractButton>
#include <QMargins>
#include <optional>

#include "presentation/widgets/text_fit.h"

class QVariantAnimation;

// A rounded rectangle button (corner radius height / 5) with a centred title
// and a short ink ripple on press. Unset colours follow the theme: fill
// 0xFFDDDDDD in the light theme and black in the dark one, title in the
// theme's text colour, no border.
class NormalButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString title READ text WRITE setText)
public:
    static constexpr int kRippleMs = 200;

    explicit NormalButton(const QString& title = QString(), QWidget* parent = nullptr);

    void setColor(std::optional<QColor> color);
    void setBorderColor(std::optional<QColor> color);
    void setTextColor(std::optional<QColor> color);
    void setFontSize(double points);
    // The button's own size, without the margin.
    void setButtonSize(int width, int height);
    // Room kept free around the button.
    void setMargin(const QMargins& margin);

    QColor fillColor() const;
    std::optional<QColor> borderColor() const { return borderColor_; }
    QColor textColor() const;
    double fontSize() const { return fontSize_; }
    QMargins margin() const { return margin_; }
    double cornerRadius() const;
    // The rectangle drawn, inside the margin.
    QRect buttonRect() const;
    bool rippleRunning() const;
    // Where the title is drawn, and the title as fitted there.
    QRectF textRect() const;
    TextFit::Result fittedText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void startRipple(const QPointF& from);

    std::optional<QColor> color_;
    std::optional<QColor> borderColor_;
    std::optional<QColor> textColor_;
    double fontSize_ = 14;
    QSize buttonSize_{100, 30};
    QMargins margin_;
    QVariantAnimation* ripple_;
    QPointF rippleOrigin_;
};
