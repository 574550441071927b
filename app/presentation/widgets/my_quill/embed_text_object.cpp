/*
 * Sizes and paints the inline objects of the editor's document for Qt's text layout. Both calls
 * branch on the format in the same way: a raw-character object becomes one faint mark; an embed
 * that TimeStampEmbed can read is handled by TimeStampEmbedBuilderWidget; anything else becomes a
 * dashed frame with its first key in brackets. Sizes come from the document's default font, and
 * colours come from the view while it exists.
 */
#include "presentation/widgets/my_quill/embed_text_object.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>

#include "presentation/widgets/my_quill/time_stamp_embed_builder_widget.h"
#include "presentation/widgets/view_palette.h"
#include "richtext/delta_document.h"

using richtext::DeltaDocument;

namespace {

// CR shows as ↵, U+2029 as ¶, and every other kept character as a middle dot.
QString rawMark(const QTextFormat& format) {
    const QString raw = format.stringProperty(DeltaDocument::kRawCharacter);
    if (raw == QStringLiteral("\r")) return QStringLiteral("\u21B5");
    if (raw == QString(QChar(0x2029))) return QStringLiteral("\u00B6");
    return QStringLiteral("\u00B7");
}

}  // namespace

EmbedTextObject::EmbedTextObject(QWidget* view) : QObject(view), view_(view) {}

QString EmbedTextObject::placeholderText(const QTextFormat& format) {
    const auto embed = DeltaDocument::embedOf(format.toCharFormat());
    // An embed that cannot be read, or that has no keys, shows "?".
    if (!embed || embed->empty()) return QStringLiteral("?");
    // Only the first key is shown; for example, an embed {"image": …} shows "[image]", and its
    // value is never read.
    const auto key = embed->begin()->key();
    return QStringLiteral("[%1]").arg(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

QSizeF EmbedTextObject::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const QFont base = doc->defaultFont();
    if (format.objectType() == DeltaDocument::kRawObject) {
        const QFontMetricsF m(base);
        return {m.horizontalAdvance(rawMark(format)), m.height()};
    }
    if (auto stamp = TimeStampEmbed::from(
            DeltaDocument::embedOf(format.toCharFormat()).value_or(richtext::json::object())))
        return TimeStampEmbedBuilderWidget::sizeFor(*stamp, base);
    const QFontMetricsF m(base);
    // 10 pixels wider and 4 taller than the text, which leaves room for the frame drawn 1 pixel
    // inside.
    return {m.horizontalAdvance(placeholderText(format)) + 10, m.height() + 4};
}

void EmbedTextObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                                 const QTextFormat& format) {
    const QFont base = doc->defaultFont();
    // view_ is a QPointer: once the view is gone, black text and a red primary colour are used.
    const QColor text = view_ ? view_->palette().color(QPalette::Text) : QColor(Qt::black);
    QColor faint = text;
    faint.setAlphaF(0.45f);
    // Saved and restored so the pen, brush, font and hint set here do not carry into the rest of
    // the layout's painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (format.objectType() == DeltaDocument::kRawObject) {
        painter->setFont(base);
        painter->setPen(faint);
        painter->drawText(rect, Qt::AlignCenter, rawMark(format));
    } else if (auto stamp = TimeStampEmbed::from(
                   DeltaDocument::embedOf(format.toCharFormat()).value_or(richtext::json::object()))) {
        const QColor primary = view_ ? ViewPalette::primary(view_) : QColor(Qt::red);
        TimeStampEmbedBuilderWidget::paint(painter, rect, *stamp, base, primary, text);
    } else {
        painter->setPen(QPen(faint, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        // Inset by 1 so the 1-pixel dashed pen stays inside the object's rectangle.
        painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
        painter->setFont(base);
        painter->drawText(rect, Qt::AlignCenter, placeholderText(format));
    }
    painter->restore();
}
