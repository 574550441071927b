#pragma once
#include <QWidget>

#include "presentation/widgets/my_quill/time_stamp_embed.h"

// Shows a time stamp: a clock icon in the theme colour (3 pixels of space
// above, below and after it), then the stamp text at 16 pixels. The editor
// draws stamps inside its text with paint(); the widget shows one alone.
class TimeStampEmbedBuilderWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTextPixelSize = 16;
    static constexpr int kIconSpace = 3;

    explicit TimeStampEmbedBuilderWidget(TimeStampEmbed embed, QWidget* parent = nullptr);

    // The stamp's plain text (copying, searching): its text.
    static QString toPlainText(const TimeStampEmbed& embed) { return embed.text(); }
    static QFont textFont(const QFont& base);
    static QSizeF sizeFor(const TimeStampEmbed& embed, const QFont& base);
    static void paint(QPainter* painter, const QRectF& rect, const TimeStampEmbed& embed, const QFont& base,
                      const QColor& iconColor, const QColor& textColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimeStampEmbed embed_;
};
