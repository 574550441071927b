/*
 * Shrinks a label's font one pixel at a time until its word-wrapped lines fit a box, then draws
 * them line by line. fit tries each size from the font's own (or the floor, if that is larger)
 * down to minPixelSize, and the first size at which the widest line, the line count and the total
 * height all fit wins. Past the floor it wraps once more at the floor size and keeps only the
 * lines that have room, the last one elided. FittedLabel refits on every paint from its current
 * size and font.
 */
#include "presentation/widgets/text_fit.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

// The lines of one wrap and the natural width of the widest, which fit compares with the box to
// catch a word too long to break.
struct Wrapped {
    QStringList lines;
    qreal widest = 0;
};

// Word-wrapped lines of `text` at `font` for `width` (Chinese text breaks
// between characters, English between words; a word wider than the width
// stays whole and shows as too wide).
Wrapped wrap(const QString& text, const QFont& font, qreal width) {
    Wrapped out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // The space a break falls on is trimmed from the line's text.
            out.lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            out.widest = std::max(out.widest, line.naturalTextWidth());
        }
        layout.endLayout();
        // Keeps an empty paragraph, from two newlines in a row, as a blank line of its own.
        if (paragraph.isEmpty()) out.lines << QString();
    }
    return out;
}

int pixelSizeOf(const QFont& font) {
    // A font sized in points reports pixelSize -1; QFontInfo then gives the pixel size it resolves
    // to, at least 1.
    if (font.pixelSize() > 0) return font.pixelSize();
    return std::max(1, QFontInfo(font).pixelSize());
}

}  // namespace

namespace TextFit {

Result fit(const QString& text, const QFont& font, const QSizeF& box, int maxLines, int minPixelSize) {
    Result r;
    r.font = font;
    const int start = std::max(pixelSizeOf(font), minPixelSize);
    for (int px = start; px >= minPixelSize; --px) {
        QFont f = font;
        f.setPixelSize(px);
        const QFontMetricsF m(f);
        const Wrapped w = wrap(text, f, box.width());
        // With maxLines 0 the cap is the number of lines the height holds: a 40 px box with 15 px
        // lines allows floor(2.67) = 2, and never fewer than 1.
        const int allowed = maxLines > 0 ? maxLines : std::max(1, int(std::floor(box.height() / m.height())));
        // The 0.01 slack keeps a line exactly as wide or as tall as the box from failing on
        // rounding.
        if (w.widest <= box.width() + 0.01 && w.lines.size() <= allowed &&
            w.lines.size() * m.height() <= box.height() + 0.01) {
            r.font = f;
            r.lines = w.lines;
            r.lineHeight = m.height();
            return r;
        }
    }
    // Too long even at the floor: as many lines as fit, the last elided.
    QFont f = font;
    f.setPixelSize(minPixelSize);
    const QFontMetricsF m(f);
    // At least one line even when the box is shorter than a line, and no more than maxLines.
    int room = std::max(1, int(std::floor(box.height() / m.height())));
    if (maxLines > 0) room = std::min(room, maxLines);
    const Wrapped w = wrap(text, f, box.width());
    QStringList lines;
    for (int i = 0; i < w.lines.size() && i < room; ++i) {
        const bool last = i == room - 1;
        QString line = w.lines[i];
        if (last && i + 1 < w.lines.size()) line = w.lines.mid(i).join(QLatin1Char(' '));
        const QString shown = m.elidedText(line, Qt::ElideRight, box.width());
        if (shown != line) r.elided = true;
        lines << shown;
    }
    r.font = f;
    r.lines = lines;
    r.lineHeight = m.height();
    return r;
}

void draw(QPainter& painter, const QRectF& box, const Result& fitted, Qt::Alignment horizontal) {
    painter.save();
    painter.setFont(fitted.font);
    const qreal total = fitted.lines.size() * fitted.lineHeight;
    // A block taller than the box gets a negative offset and overflows equally at the top and the
    // bottom.
    qreal y = box.top() + (box.height() - total) / 2;
    for (const QString& line : fitted.lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), fitted.lineHeight), int(horizontal | Qt::AlignVCenter),
                         line);
        y += fitted.lineHeight;
    }
    painter.restore();
}

}  // namespace TextFit

FittedLabel::FittedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setToolTip(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// No maxLines is passed, so the label wraps to as many lines as its height holds.
TextFit::Result FittedLabel::fitted() const { return TextFit::fit(text_, font(), size()); }

QSize FittedLabel::sizeHint() const {
    const QFontMetrics m(font());
    // The text on one unwrapped line at the widget's font.
    return {m.horizontalAdvance(text_), m.height()};
}

void FittedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    TextFit::draw(p, QRectF(rect()), fitted(), horizontal_);
}
