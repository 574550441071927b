#pragma once
// A QTextDocument that holds a rich-text document without loss. The delta's
// attributes live in user properties of the formats: a piece's own
// attributes in its character format, a line's in the block format of its
// line. Everything drawn from them is derived and never read back: the
// character look by DeltaHighlighter, the line look (spacing, check boxes,
// list grouping) by the upkeep after each edit. Embeds are
// object characters carrying their JSON. Characters that QTextDocument would
// turn into line breaks (CR, U+2029, U+FDD0, U+FDD1) are kept as object
// characters carrying the original character, so a stored text comes back
// unchanged; document positions therefore equal delta positions.

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <optional>

#include "richtext/delta.h"

namespace richtext {

class DeltaDocument : public QTextDocument {
    Q_OBJECT
public:
    // Format properties.
    static constexpr int kInlineAttributes = QTextFormat::UserProperty + 0x5201;
    static constexpr int kLineAttributes = QTextFormat::UserProperty + 0x5202;
    static constexpr int kEmbedData = QTextFormat::UserProperty + 0x5203;
    static constexpr int kRawCharacter = QTextFormat::UserProperty + 0x5204;
    // Object types of the object characters.
    static constexpr int kEmbedObject = QTextFormat::UserObject + 0x52;
    static constexpr int kRawObject = QTextFormat::UserObject + 0x53;

    // The list kinds a run of lines is grouped by.
    enum class ListKind { None, Ordered, Bullet, Check };

    explicit DeltaDocument(QObject* parent = nullptr);

    // Replaces the content; the undo history starts empty.
    void setDelta(const Delta& document);
    // The whole document, normalised.
    Delta delta() const;
    // The piece between two positions (for copying): no closing line break
    // is added, and a line break is included only when its line's end lies
    // inside.
    Delta delta(int from, int to) const;
    // Inserts `piece` at the cursor (replacing its selection), as one undo
    // step. A line break of the piece ends the current line with the
    // piece's line attributes; the rest of the line keeps its own.
    void insertDelta(QTextCursor& cursor, const Delta& piece);

    // The attributes stored in a format or line.
    static json::object inlineAttributes(const QTextFormat& format);
    static json::object lineAttributes(const QTextBlock& block);
    // The embed of an object character's format.
    static std::optional<json::object> embedOf(const QTextCharFormat& format);
    static ListKind listKind(const json::object& lineAttributes);

    // The inline attributes at the cursor: those typing would give.
    json::object inlineAttributesAt(const QTextCursor& cursor) const;
    // Whether every piece of the selection has `key` equal to `value` (for
    // a collapsed cursor: the attributes typing would give).
    bool selectionHas(const QTextCursor& cursor, std::string_view key, const json::value& value) const;

    // Changes the inline attributes of every piece in the selection; a
    // collapsed cursor changes nothing (see formatForTyping).
    void changeInline(QTextCursor& cursor, const std::function<json::object(json::object)>& change);
    // The character format for typing at a collapsed cursor after `change`.
    QTextCharFormat formatForTyping(const QTextCursor& cursor,
                                    const std::function<json::object(json::object)>& change) const;
    // Changes the line attributes of every line the selection touches.
    void changeLines(QTextCursor& cursor, const std::function<json::object(json::object)>& change);
    void setLineAttributes(const QTextBlock& block, const json::object& attributes);

    // Inserts one embed at the cursor (replacing its selection).
    void insertEmbed(QTextCursor& cursor, const json::object& embed, const json::object& attributes = {});
    // A plain text at the cursor with the attributes typing would give;
    // CR LF, CR and U+2029 become line breaks.
    void insertPlainText(QTextCursor& cursor, QString text);

    // The stored character format of a piece with `inlineAttrs`; `object`
    // gives the object character's properties. It holds no look.
    static QTextCharFormat composeCharFormat(const json::object& inlineAttrs, const json::object& lineAttrs,
                                             const QTextCharFormat& object = QTextCharFormat());
    // The look of such a piece on a line with `lineAttrs` (drawn by
    // DeltaHighlighter, never stored in the document).
    static QTextCharFormat displayFormat(const json::object& inlineAttrs, const json::object& lineAttrs);
    // The block format of a line: its attributes and the look derived from
    // them (spacing, check marks); list membership is added by the upkeep.
    static QTextBlockFormat blockFormatFor(const json::object& lineAttrs);

    // Undo and redo without the after-edit upkeep (the history already holds
    // it).
    void undoStep();
    void redoStep();

    // Brings the line look and the list grouping of the given blocks in
    // line with their attributes (the whole document without arguments).
    void reconcile(int firstBlock = 0, int lastBlock = -1);

protected:
    // Nothing is ever fetched for a document (no pictures, no files).
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void onContentsChange(int from, int removed, int added);
    void onContentsChanged();
    void insertPieces(QTextCursor& cursor, const Delta& line, const json::object& lineAttrs);
    void appendFragment(Delta& out, const QTextFragment& fragment, int from, int to) const;
    // With `apply` false only tells whether anything would change.
    bool reconcileRange(int firstBlock, int lastBlock, bool apply);
    bool reconcileLists(int firstBlock, int lastBlock, bool apply);
    bool reconcileBlock(const QTextBlock& block, bool apply);

    int dirtyFrom_ = -1;
    int dirtyTo_ = -1;
    bool upkeep_ = false;
    bool replaying_ = false;
};

}  // namespace richtext
