#pragma once
// Draws the look of a DeltaDocument's pieces (bold, colours, heading sizes,
// the code font) from their stored attributes. The look lives in the text
// layout only: it is never part of the document, its undo history or what
// is exported.

#include <QSyntaxHighlighter>

namespace richtext {

class DeltaDocument;

class DeltaHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit DeltaHighlighter(DeltaDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

}  // namespace richtext
