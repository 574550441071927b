#pragma once
#include <QColor>
#include <QIconEngine>
#include <optional>

// Draws one glyph of the icon font (or the built-in "new" badge, or nothing)
// at whatever size the icon is asked for.
class GlyphIconEngine : public QIconEngine {
public:
    enum class Kind { Glyph, NewBadge, Blank };

    GlyphIconEngine(Kind kind, char32_t codePoint, std::optional<QColor> color, std::optional<int> size);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    // A blank icon still reserves its place, so it is never a null icon.
    bool isNull() override { return false; }

private:
    QColor colorFor(QIcon::Mode mode) const;
    int side() const;

    Kind kind_;
    char32_t codePoint_;
    std::optional<QColor> color_;
    std::optional<int> size_;
};
