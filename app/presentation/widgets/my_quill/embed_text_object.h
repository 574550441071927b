#pragma once
#include <QObject>
#include <QPointer>
#include <QTextObjectInterface>

class QWidget;

// Draws the object characters of the editor's document: time stamps by
// TimeStampEmbedBuilderWidget, any other embed as a framed placeholder with
// its type (its data is never fetched or opened), and the kept characters
// that are no line break (CR, U+2029, U+FDD0, U+FDD1) as a faint mark.
class EmbedTextObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // `view` gives the colours.
    explicit EmbedTextObject(QWidget* view);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

    // The placeholder text of an embed that is no stamp.
    static QString placeholderText(const QTextFormat& format);

private:
    QPointer<QWidget> view_;
};
