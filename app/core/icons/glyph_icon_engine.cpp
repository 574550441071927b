#include "core/icons/glyph_icon_engine.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QRawFont>
#include <QThread>
#include <algorithm>

#include "core/icons/icon_utils.h"

GlyphIconEngine::GlyphIconEngine(Kind kind, char32_t codePoint, std::optional<QColor> color, std::optional<int> size)
    : kind_(kind), codePoint_(codePoint), color_(std::move(color)), size_(size) {}

int GlyphIconEngine::side() const { return std::max(0, size_.value_or(IconUtils::defaultSize())); }

QColor GlyphIconEngine::colorFor(QIcon::Mode mode) const {
    QColor c = color_.value_or(IconUtils::defaultColor());
    // Disabled icons fade rather than change hue, so a coloured icon stays recognisable.
    if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.38f);
    return c;
}

void GlyphIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    if (kind_ == Kind::Blank || rect.isEmpty()) return;
    const int s = std::min(rect.width(), rect.height());
    const QRectF box(rect.x() + (rect.width() - s) / 2.0, rect.y() + (rect.height() - s) / 2.0, s, s);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QColor c = colorFor(mode);
    if (kind_ == Kind::Glyph) {
        // The outline comes straight from the font: one glyph needs no text
        // layout or shaping.
        const QRawFont raw = IconUtils::rawFont(s);
        const char32_t cp = codePoint_;
        const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(QString::fromUcs4(&cp, 1))
                                                    : QList<quint32>();
        if (glyphs.size() == 1 && glyphs.first() != 0) {
            // The glyphs are drawn on the font's em square; centre that square
            // in the box (not the ink) so every icon sits on the same grid.
            const qreal em = raw.pixelSize();
            const qreal advance = raw.advancesForGlyphIndexes(glyphs).value(0).x();
            const qreal baseline = box.top() + (box.height() - em) / 2.0 +
                                   raw.ascent() * em / (raw.ascent() + raw.descent());
            const QPointF origin(box.left() + (box.width() - advance) / 2.0, baseline);
            // Drawn as text is: the font's own rasteriser and the painter's
            // glyph cache, several times cheaper than filling the outline as
            // a path, and the same look but for the baseline snapped to a pixel.
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions({QPointF(0, 0)});
            painter->setPen(c);
            painter->drawGlyphRun(origin, run);
        }
    } else {
        // The "new" badge: a rounded plate with the word cut out of it.
        const QRectF plate = box.adjusted(s * 0.04, s * 0.25, -s * 0.04, -s * 0.25);
        QPainterPath badge;
        badge.addRoundedRect(plate, s * 0.1, s * 0.1);
        QFont f;
        f.setBold(true);
        f.setPixelSize(std::max(1, int(plate.height() * 0.62)));
        QPainterPath word;
        word.addText(0, 0, f, QStringLiteral("NEW"));
        const QRectF wb = word.boundingRect();
        word.translate(plate.center() - wb.center());
        painter->fillPath(badge.subtracted(word), c);
    }
    painter->restore();
}

QSize GlyphIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    int s = std::min(size.width(), size.height());
    if (size_) s = std::min(s, side());
    s = std::max(0, s);
    return {s, s};
}

QPixmap GlyphIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap GlyphIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    const QSize logical = actualSize(size, mode, state);
    if (logical.isEmpty()) return {};
    // The same icon is drawn in many rows and again on every repaint: each
    // look is drawn once and shared (the cache lives on the GUI thread).
    const bool cached = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    const QString key = QStringLiteral("glyph-icon:%1:%2:%3:%4x%5:%6:%7")
                            .arg(int(kind_))
                            .arg(uint(codePoint_))
                            .arg(colorFor(mode).rgba())
                            .arg(logical.width())
                            .arg(logical.height())
                            .arg(int(mode))
                            .arg(scale);
    QPixmap pm;
    if (cached && QPixmapCache::find(key, &pm)) return pm;
    pm = QPixmap(logical * scale);
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), logical), mode, state);
    }
    if (cached) QPixmapCache::insert(key, pm);
    return pm;
}

QList<QSize> GlyphIconEngine::availableSizes(QIcon::Mode, QIcon::State) { return {QSize(side(), side())}; }

QIconEngine* GlyphIconEngine::clone() const { return new GlyphIconEngine(kind_, codePoint_, color_, size_); }

QString GlyphIconEngine::key() const { return QStringLiteral("GlyphIconEngine"); }
