/*
 * Mirrors a Delta in a QTextDocument and back. Each line is a block whose format stores its line
 * attributes as compact JSON, and each text run is a char format storing its inline attributes.
 * Embeds and characters Qt would turn into breaks become object characters that carry their data.
 * setDelta loads and delta() exports by walking fragments; insertDelta and insertPlainText edit
 * through a cursor. After a user edit, contentsChange widens a dirty range and contentsChanged
 * reconciles block formats and list grouping in that range, joined to the edit's undo step.
 */
#include "richtext/delta_document.h"

#include <QTextBlock>
#include <QTextList>
#include <algorithm>
#include <set>

#include "richtext/color_value.h"

namespace richtext {

namespace {

// The character that stands in the text for each embed or raw character.
constexpr QChar kObject = QChar::ObjectReplacementCharacter;
// Top and bottom margin of plain lines; code and quote lines get 0.
constexpr int kParagraphSpacing = 5;

// Boost serialises without whitespace, so equal objects give equal property strings and thus equal
// formats.
QString compact(const json::object& o) {
    const std::string s = json::serialize(o);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Empty, unparsable or non-object text reads as {}, so a missing property means no attributes.
json::object objectFrom(const QString& text) {
    if (text.isEmpty()) return {};
    const QByteArray utf8 = text.toUtf8();
    boost::system::error_code ec;
    json::value v = json::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), ec);
    if (ec || !v.is_object()) return {};
    return std::move(v.get_object());
}

// Characters that QTextCursor::insertText turns into block breaks.
bool needsRawObject(QChar c) {
    // These are kept as kRawObject characters holding the original, so export gives back the exact
    // character.
    const char16_t u = c.unicode();
    return u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// Only a JSON true counts; "true" or 1 do not.
bool isTrue(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    return v && v->is_bool() && v->get_bool();
}

// Line formats may carry a value of their own (a code block's language).
bool isSet(const json::object& o, std::string_view key) {
    // Anything but absent, null or false counts, e.g. "code-block": "cpp" as well as true.
    const json::value* v = o.if_contains(key);
    return v && !v->is_null() && !(v->is_bool() && !v->get_bool());
}

// Only integer levels 1 to 3 count. An unsigned value is capped at 100 before the signed cast, so
// a huge one is refused instead of wrapping; 4 or "1" give nothing.
std::optional<int> headerLevel(const json::object& line) {
    const json::value* v = line.if_contains(attr::header);
    if (!v) return std::nullopt;
    std::int64_t n = 0;
    if (v->is_int64())
        n = v->get_int64();
    else if (v->is_uint64())
        n = std::int64_t(std::min<std::uint64_t>(v->get_uint64(), 100));
    else
        return std::nullopt;
    if (n < 1 || n > 3) return std::nullopt;
    return int(n);
}

// Accepts only a string that parseColor reads, so "#f00" or a number gives nothing.
std::optional<QColor> colorOf(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    const json::string& s = v->get_string();
    const auto argb = parseColor(QString::fromUtf8(s.data(), qsizetype(s.size())));
    if (!argb) return std::nullopt;
    return QColor::fromRgba(*argb);
}

// Code and quote lines form one box each; their inner lines are not spaced.
enum class BlockLook { Plain, Code, Quote };
// A line with both code and quote set shows as code.
BlockLook lookOf(const json::object& line) {
    if (isSet(line, attr::codeBlock)) return BlockLook::Code;
    if (isSet(line, attr::blockquote)) return BlockLook::Quote;
    return BlockLook::Plain;
}

QTextListFormat::Style listStyle(DeltaDocument::ListKind kind) {
    // Check lists use the disc style as well; their look comes from the block marker set in
    // blockFormatFor.
    return kind == DeltaDocument::ListKind::Ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
}

// A format without the properties Qt keeps of its own (list membership).
QTextFormat withoutObjectIndex(QTextFormat f) {
    // Lets block formats be compared without list membership, which reconcileLists manages on its
    // own.
    f.clearProperty(QTextFormat::ObjectIndex);
    return f;
}

}  // namespace

DeltaDocument::DeltaDocument(QObject* parent) : QTextDocument(parent) {
    // Changes are reported only once a layout exists; the upkeep needs them
    // with or without a view.
    documentLayout();
    // contentsChange records where each edit fell; contentsChanged acts once the edit is done.
    connect(this, &QTextDocument::contentsChange, this, &DeltaDocument::onContentsChange);
    connect(this, &QTextDocument::contentsChanged, this, &DeltaDocument::onContentsChanged);
}

// Every resource request gets an empty value.
QVariant DeltaDocument::loadResource(int, const QUrl&) { return QVariant(); }

json::object DeltaDocument::inlineAttributes(const QTextFormat& format) {
    return objectFrom(format.stringProperty(kInlineAttributes));
}

json::object DeltaDocument::lineAttributes(const QTextBlock& block) {
    return objectFrom(block.blockFormat().stringProperty(kLineAttributes));
}

// Only kEmbedObject formats with non-empty data are embeds; a raw object or plain text gives
// nothing.
std::optional<json::object> DeltaDocument::embedOf(const QTextCharFormat& format) {
    if (format.objectType() != kEmbedObject) return std::nullopt;
    json::object o = objectFrom(format.stringProperty(kEmbedData));
    if (o.empty()) return std::nullopt;
    return o;
}

// "checked" and "unchecked" are both Check lists; any other string or value is no list.
DeltaDocument::ListKind DeltaDocument::listKind(const json::object& line) {
    const json::value* v = line.if_contains(attr::list);
    if (!v || !v->is_string()) return ListKind::None;
    const json::string& s = v->get_string();
    if (s == "ordered") return ListKind::Ordered;
    if (s == "bullet") return ListKind::Bullet;
    if (s == "checked" || s == "unchecked") return ListKind::Check;
    return ListKind::None;
}

QTextCharFormat DeltaDocument::composeCharFormat(const json::object& inlineAttrs, const json::object&,
                                                 const QTextCharFormat& object) {
    // Starts from an empty format and copies only the object type and its payload from `object`,
    // so a plain run's format holds nothing but its inline JSON.
    QTextCharFormat f;
    if (object.objectType() == kEmbedObject) {
        f.setObjectType(kEmbedObject);
        f.setProperty(kEmbedData, object.property(kEmbedData));
    } else if (object.objectType() == kRawObject) {
        f.setObjectType(kRawObject);
        f.setProperty(kRawCharacter, object.property(kRawCharacter));
    }
    // With no attributes the property stays absent, and inlineAttributes reads {}.
    if (!inlineAttrs.empty()) f.setProperty(kInlineAttributes, compact(inlineAttrs));
    return f;
}

QTextCharFormat DeltaDocument::displayFormat(const json::object& inlineAttrs, const json::object& lineAttrs) {
    QTextCharFormat f;
    const std::optional<int> header = headerLevel(lineAttrs);
    // Any heading line shows bold, whatever its inline attributes.
    if (isTrue(inlineAttrs, attr::bold) || header) f.setFontWeight(QFont::Bold);
    if (isTrue(inlineAttrs, attr::italic)) f.setFontItalic(true);
    if (isTrue(inlineAttrs, attr::strike)) f.setFontStrikeOut(true);
    if (auto c = colorOf(inlineAttrs, attr::color)) f.setForeground(*c);
    if (auto c = colorOf(inlineAttrs, attr::background)) f.setBackground(*c);
    // Relative sizes (2, 1.5 and 1.2 times the text), so headings follow
    // the editor's font.
    if (header) f.setProperty(QTextFormat::FontSizeAdjustment, 4 - *header);
    if (lookOf(lineAttrs) == BlockLook::Code) {
        f.setFontFamilies(QStringList{QStringLiteral("monospace")});
        f.setFontStyleHint(QFont::Monospace);
        f.setFontFixedPitch(true);
    }
    return f;
}

// Derives the whole block format from the line JSON: {} gives margins of 5 above and below;
// {"code-block":true} gives 0 above and below and 10 left and right.
QTextBlockFormat DeltaDocument::blockFormatFor(const json::object& lineAttrs) {
    QTextBlockFormat want;
    if (!lineAttrs.empty()) want.setProperty(kLineAttributes, compact(lineAttrs));
    // Code and quote lines stand together as one box each.
    const BlockLook look = lookOf(lineAttrs);
    const int spacing = look == BlockLook::Plain ? kParagraphSpacing : 0;
    want.setTopMargin(spacing);
    want.setBottomMargin(spacing);
    if (look == BlockLook::Code) want.setLeftMargin(10), want.setRightMargin(10);
    if (look == BlockLook::Quote) want.setLeftMargin(16);
    if (listKind(lineAttrs) == ListKind::Check) {
        // listKind returned Check, so the value here is a string.
        const json::value* v = lineAttrs.if_contains(attr::list);
        want.setMarker(v->get_string() == "checked" ? QTextBlockFormat::MarkerType::Checked
                                                    : QTextBlockFormat::MarkerType::Unchecked);
    }
    return want;
}

// ---- loading and export ----

void DeltaDocument::insertPieces(QTextCursor& cursor, const Delta& line, const json::object& lineAttrs) {
    for (const Op& op : line.ops()) {
        if (op.isEmbed()) {
            QTextCharFormat object;
            object.setObjectType(kEmbedObject);
            object.setProperty(kEmbedData, compact(op.embed()));
            cursor.insertText(QString(kObject), composeCharFormat(op.attributes(), lineAttrs, object));
            continue;
        }
        const QTextCharFormat plain = composeCharFormat(op.attributes(), lineAttrs);
        const QString& text = op.text();
        qsizetype start = 0;
        // Runs to i == size so the run after the last break-like character is flushed too.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !needsRawObject(text[i])) continue;
            if (i > start) cursor.insertText(text.mid(start, i - start), plain);
            if (i < text.size()) {
                QTextCharFormat raw;
                raw.setObjectType(kRawObject);
                raw.setProperty(kRawCharacter, QString(text[i]));
                cursor.insertText(QString(kObject), composeCharFormat(op.attributes(), lineAttrs, raw));
            }
            start = i + 1;
        }
    }
}

namespace {

// Splits a delta into lines: the pieces of each line and the attributes of
// the line break that ends it; `tail` gets what follows the last break.
struct Line {
    Delta pieces;
    json::object attributes;
};

// Each "\n" ends a line and lends its op's attributes to the line. Example: "a\nb" with
// {"bold":true} gives one line "a" with line attributes {"bold":true}, and `tail` gets "b".
std::vector<Line> splitLines(const Delta& d, Delta* tail) {
    std::vector<Line> lines;
    Delta current;
    for (const Op& op : d.ops()) {
        if (op.isEmbed()) {
            current.push(op);
            continue;
        }
        const QString& text = op.text();
        qsizetype start = 0;
        // Embeds stay in the current line; only text can hold a break.
        for (qsizetype nl = text.indexOf(QLatin1Char('\n')); nl >= 0; nl = text.indexOf(QLatin1Char('\n'), start)) {
            current.insert(text.mid(start, nl - start), op.attributes());
            lines.push_back({std::move(current), op.attributes()});
            current = Delta();
            start = nl + 1;
        }
        current.insert(text.mid(start), op.attributes());
    }
    if (tail) *tail = std::move(current);
    return lines;
}

QTextBlockFormat lineFormat(const json::object& attrs) { return DeltaDocument::blockFormatFor(attrs); }

}  // namespace

// Loading is kept out of the undo history. upkeep_ keeps the load from being marked dirty. The
// normalised delta ends in "\n", so no tail is left.
void DeltaDocument::setDelta(const Delta& document) {
    const Delta d = document.normalized();
    setUndoRedoEnabled(false);
    upkeep_ = true;
    clear();
    QTextCursor cursor(this);
    const std::vector<Line> lines = splitLines(d, nullptr);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // clear() leaves one empty block, which takes the first line.
        if (i == 0)
            cursor.setBlockFormat(lineFormat(lines[i].attributes));
        else
            cursor.insertBlock(lineFormat(lines[i].attributes), QTextCharFormat());
        insertPieces(cursor, lines[i].pieces, lines[i].attributes);
    }
    // Groups lists and fixes formats over the whole document in one pass.
    reconcile();
    upkeep_ = false;
    dirtyFrom_ = dirtyTo_ = -1;
    setUndoRedoEnabled(true);
    // The dirty range and the modified flag are reset so the loaded text counts as unchanged.
    setModified(false);
}

// Appends the part of `fragment` inside [from, to). With a fragment at 10 of length 5 and a range
// of 12 to 20, it appends characters 12 to 14.
void DeltaDocument::appendFragment(Delta& out, const QTextFragment& fragment, int from, int to) const {
    const int start = std::max(from, fragment.position());
    const int end = std::min(to, fragment.position() + fragment.length());
    if (start >= end) return;
    const QTextCharFormat f = fragment.charFormat();
    const json::object attrs = inlineAttributes(f);
    const QString text = fragment.text().mid(start - fragment.position(), end - start);
    const std::optional<json::object> embed = embedOf(f);
    const bool raw = f.objectType() == kRawObject;
    const QString rawText = f.stringProperty(kRawCharacter);
    // Object characters become their embed or stored raw character; the text between them is added
    // in one insert.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the object character itself is the object (typing next to
        // one may have copied its format).
        if (text[i] == kObject && embed) {
            out.insertEmbed(*embed, attrs);
        } else if (text[i] == kObject && raw && !rawText.isEmpty()) {
            out.insert(rawText, attrs);
        } else {
            qsizetype j = i;
            while (j < text.size() && !(text[j] == kObject && (embed || raw))) ++j;
            out.insert(text.mid(i, j - i), attrs);
            i = j - 1;
        }
    }
}

// characterCount includes the final block's separator, so the last line's "\n" is exported too.
Delta DeltaDocument::delta() const { return delta(0, characterCount()).normalized(); }

Delta DeltaDocument::delta(int from, int to) const {
    Delta out;
    // Each block's separator position is lineEnd; a "\n" with the block's line attributes is added
    // only when that position is inside the range. Selecting "ab" inside "abc" therefore yields no
    // newline.
    for (QTextBlock b = findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) appendFragment(out, it.fragment(), from, to);
        const int lineEnd = b.position() + b.length() - 1;
        if (lineEnd >= from && lineEnd < to) out.insert(QStringLiteral("\n"), lineAttributes(b));
    }
    return out;
}

// Replaces any selection and inserts a piece in one undo step. Each complete line of the piece
// ends with a new block; the text after the last break joins the current line.
void DeltaDocument::insertDelta(QTextCursor& cursor, const Delta& piece) {
    cursor.beginEditBlock();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    Delta tail;
    const std::vector<Line> lines = splitLines(piece, &tail);
    for (const Line& line : lines) {
        const QTextBlock before = cursor.block();
        insertPieces(cursor, line.pieces, line.attributes);
        // The break ends this line with the piece's attributes; the rest of
        // the line goes on under the attributes it had.
        cursor.insertBlock(before.blockFormat(), QTextCharFormat());
        // The line just completed, now the previous block, takes the piece's attributes for its
        // break.
        setLineAttributes(cursor.block().previous(), line.attributes);
    }
    // The tail takes on the attributes of the line it lands in.
    insertPieces(cursor, tail, lineAttributes(cursor.block()));
    cursor.endEditBlock();
}

void DeltaDocument::insertEmbed(QTextCursor& cursor, const json::object& embed, const json::object& attributes) {
    insertDelta(cursor, Delta().insertEmbed(embed, attributes));
}

// Normalises CRLF, CR and U+2029 to "\n", so "a\r\nb" becomes two lines. Every line is inserted
// with the inline attributes found at the cursor before the selection is removed.
void DeltaDocument::insertPlainText(QTextCursor& cursor, QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    const json::object attrs = inlineAttributesAt(cursor);
    cursor.beginEditBlock();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // New lines go on as the line they are pasted into (a list stays a
        // list).
        if (i > 0) cursor.insertBlock(cursor.blockFormat(), QTextCharFormat());
        insertPieces(cursor, Delta().insert(lines[i], attrs), lineAttributes(cursor.block()));
    }
    cursor.endEditBlock();
}

// ---- attributes at the cursor and their changes ----

json::object DeltaDocument::inlineAttributesAt(const QTextCursor& cursor) const {
    return inlineAttributes(cursor.charFormat());
}

// Without a selection, checks the attributes used for typing. With one, every non-newline op of
// the selection must have `key` equal to `value`; a selection of only line breaks gives false.
bool DeltaDocument::selectionHas(const QTextCursor& cursor, std::string_view key, const json::value& value) const {
    auto has = [&](const json::object& attrs) {
        const json::value* v = attrs.if_contains(key);
        return v && *v == value;
    };
    if (!cursor.hasSelection()) return has(inlineAttributesAt(cursor));
    const Delta piece = delta(cursor.selectionStart(), cursor.selectionEnd());
    bool any = false;
    for (const Op& op : piece.ops()) {
        if (op.isText() && op.text() == QStringLiteral("\n")) continue;
        any = true;
        if (!has(op.attributes())) return false;
    }
    return any;
}

void DeltaDocument::changeInline(QTextCursor& cursor, const std::function<json::object(json::object)>& change) {
    // Without a selection there is nothing to change; typing formats come from formatForTyping.
    if (!cursor.hasSelection()) return;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    struct Edit {
        int from, to;
        QTextCharFormat format;
    };
    // All edits are collected before any is applied, so the fragment walk sees the formats as they
    // were. Applying them inside one edit block makes one undo step.
    std::vector<Edit> edits;
    for (QTextBlock b = findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        const json::object line = lineAttributes(b);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = std::max(from, f.position());
            const int e = std::min(to, f.position() + f.length());
            if (s >= e) continue;
            // Keeps the fragment's object type and payload, so embeds and raw characters survive
            // the change.
            edits.push_back({s, e, composeCharFormat(change(inlineAttributes(f.charFormat())), line, f.charFormat())});
        }
    }
    QTextCursor c(this);
    c.beginEditBlock();
    for (const Edit& e : edits) {
        c.setPosition(e.from);
        c.setPosition(e.to, QTextCursor::KeepAnchor);
        c.setCharFormat(e.format);
    }
    c.endEditBlock();
}

QTextCharFormat DeltaDocument::formatForTyping(const QTextCursor& cursor,
                                               const std::function<json::object(json::object)>& change) const {
    // Gives the format for the next typed text without changing the document.
    return composeCharFormat(change(inlineAttributesAt(cursor)), lineAttributes(cursor.block()));
}

void DeltaDocument::setLineAttributes(const QTextBlock& block, const json::object& attributes) {
    QTextBlockFormat f = blockFormatFor(attributes);
    // Keeps the block in its list for now; reconcileRange then regroups it.
    if (block.blockFormat().hasProperty(QTextFormat::ObjectIndex)) f.setObjectIndex(block.blockFormat().objectIndex());
    QTextCursor c(this);
    // With its list grouping, in the same undo step.
    c.beginEditBlock();
    QTextCursor(block).setBlockFormat(f);
    // Reconciles this block, its neighbours and any list run it belongs to.
    reconcileRange(block.blockNumber(), block.blockNumber(), true);
    c.endEditBlock();
}

// Applies `change` to every line from the selection start's block through the selection end's
// block, or to the cursor's line alone, in one undo step.
void DeltaDocument::changeLines(QTextCursor& cursor, const std::function<json::object(json::object)>& change) {
    QTextCursor c(this);
    c.beginEditBlock();
    const QTextBlock last = findBlock(cursor.selectionEnd());
    for (QTextBlock b = findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        setLineAttributes(b, change(lineAttributes(b)));
        if (b == last) break;
    }
    c.endEditBlock();
}

// ---- upkeep after edits ----

void DeltaDocument::onContentsChange(int from, int, int added) {
    if (upkeep_) return;
    const int to = from + added;
    dirtyFrom_ = dirtyFrom_ < 0 ? from : std::min(dirtyFrom_, from);
    dirtyTo_ = std::max(dirtyTo_, to);
}

void DeltaDocument::onContentsChanged() {
    if (upkeep_ || dirtyFrom_ < 0) return;
    const int from = dirtyFrom_;
    const int to = dirtyTo_;
    // The span is taken and cleared first so later edits start a fresh one.
    dirtyFrom_ = dirtyTo_ = -1;
    // Undo and redo replay edits whose reconciliation was recorded in the same step, so nothing is
    // redone here.
    if (replaying_) return;
    const int first = findBlock(from).blockNumber();
    // `to` may point past the last character; it is clamped to a valid position.
    const int last = findBlock(std::min(to, characterCount() - 1)).blockNumber();
    // Most edits (typing) need nothing; the history is touched only when
    // something changes, and then as part of the edit that caused it.
    if (!reconcileRange(first, last, false)) return;
    // upkeep_ keeps these format changes from marking the document dirty again.
    upkeep_ = true;
    QTextCursor c(this);
    c.joinPreviousEditBlock();
    reconcileRange(first, last, true);
    c.endEditBlock();
    upkeep_ = false;
    dirtyFrom_ = dirtyTo_ = -1;
}

// replaying_ makes onContentsChanged skip reconciliation while the history replays.
void DeltaDocument::undoStep() {
    replaying_ = true;
    undo();
    replaying_ = false;
}

void DeltaDocument::redoStep() {
    replaying_ = true;
    redo();
    replaying_ = false;
}

void DeltaDocument::reconcile(int firstBlock, int lastBlock) { reconcileRange(firstBlock, lastBlock, true); }

// Widens the range by one block on each side, then to whole list runs. An edit in block 5, with a
// list over blocks 3 to 8 and plain blocks 2 and 9, checks blocks 2 to 9. A dry run (`apply`
// false) stops at the first difference found.
bool DeltaDocument::reconcileRange(int firstBlock, int lastBlock, bool apply) {
    if (lastBlock < 0 || lastBlock >= blockCount()) lastBlock = blockCount() - 1;
    firstBlock = std::clamp(firstBlock, 0, lastBlock);
    // A neighbour's spacing depends on its neighbours, and list runs are
    // grouped whole.
    auto inList = [&](int n) { return listKind(lineAttributes(findBlockByNumber(n))) != ListKind::None; };
    firstBlock = std::max(0, firstBlock - 1);
    lastBlock = std::min(blockCount() - 1, lastBlock + 1);
    while (firstBlock > 0 && inList(firstBlock)) --firstBlock;
    while (lastBlock < blockCount() - 1 && inList(lastBlock)) ++lastBlock;
    if (!apply) {
        if (reconcileLists(firstBlock, lastBlock, false)) return true;
        for (int n = firstBlock; n <= lastBlock; ++n)
            if (reconcileBlock(findBlockByNumber(n), false)) return true;
        return false;
    }
    QTextCursor c(this);
    c.beginEditBlock();
    // Lists are settled before block formats, so reconcileBlock keeps the list index this pass
    // set.
    bool changed = reconcileLists(firstBlock, lastBlock, true);
    for (int n = firstBlock; n <= lastBlock; ++n) changed |= reconcileBlock(findBlockByNumber(n), true);
    c.endEditBlock();
    return changed;
}

// Gives each run of neighbouring blocks of one list kind one QTextList. A block's current list is
// kept unless its style is wrong or an earlier run in the range already claimed it. Bullet,
// bullet, ordered gives one disc list of two blocks and one decimal list.
bool DeltaDocument::reconcileLists(int firstBlock, int lastBlock, bool apply) {
    bool changed = false;
    std::set<QTextList*> used;
    QTextList* current = nullptr;
    ListKind currentKind = ListKind::None;
    for (int n = firstBlock; n <= lastBlock; ++n) {
        const QTextBlock b = findBlockByNumber(n);
        const ListKind kind = listKind(lineAttributes(b));
        if (kind == ListKind::None) {
            if (QTextList* l = b.textList()) {
                changed = true;
                if (!apply) return true;
                l->remove(b);
            }
            // A non-list block ends the run, so the next list block starts a new list.
            current = nullptr;
            currentKind = kind;
            continue;
        }
        if (kind != currentKind || !current) {
            QTextList* l = b.textList();
            if (!l || l->format().style() != listStyle(kind) || used.count(l)) {
                changed = true;
                if (!apply) return true;
                QTextListFormat f;
                f.setStyle(listStyle(kind));
                f.setIndent(1);
                // A block moves between lists only by leaving the old one.
                if (QTextList* old = b.textList()) old->remove(b);
                QTextCursor c(b);
                l = c.createList(f);
            }
            current = l;
            currentKind = kind;
            used.insert(l);
        } else if (b.textList() != current) {
            changed = true;
            if (!apply) return true;
            if (QTextList* old = b.textList()) old->remove(b);
            current->add(b);
        }
    }
    return changed;
}

// Compares the wanted format with the block's own, ignoring list membership; only a difference
// costs an edit.
bool DeltaDocument::reconcileBlock(const QTextBlock& block, bool apply) {
    QTextBlockFormat want = blockFormatFor(lineAttributes(block));
    if (withoutObjectIndex(block.blockFormat()) == withoutObjectIndex(want)) return false;
    if (!apply) return true;
    // The list membership stays as the list pass left it.
    if (block.blockFormat().hasProperty(QTextFormat::ObjectIndex))
        want.setObjectIndex(block.blockFormat().objectIndex());
    QTextCursor(block).setBlockFormat(want);
    return true;
}

}  // namespace richtext
