/*
 * Paints each fragment of the current block with the look that DeltaDocument::displayFormat
 * derives from the fragment's stored inline attributes and its line's attributes; setFormat works
 * only on the layout, so the document's own formats stay untouched.
 */
#include "richtext/delta_highlighter.h"

#include <QTextBlock>

#include "richtext/delta_document.h"

namespace richtext {

DeltaHighlighter::DeltaHighlighter(DeltaDocument* document) : QSyntaxHighlighter(document) {}

void DeltaHighlighter::highlightBlock(const QString&) {
    const QTextBlock block = currentBlock();
    const json::object line = DeltaDocument::lineAttributes(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat look = DeltaDocument::displayFormat(DeltaDocument::inlineAttributes(f.charFormat()),
                                                                  line);
        // A fragment whose derived look has no properties gets no setFormat call and keeps the
        // default look; positions are made relative to the block, as setFormat expects.
        if (!look.properties().isEmpty()) setFormat(f.position() - block.position(), f.length(), look);
    }
}

}  // namespace richtext
