/*
 * Builds a rich-text note editor on a DeltaDocument. QuillTextEdit handles keys, pasting, copying
 * and the check-box clicks, and MyQuillEditor adds a toolbar whose buttons change inline or
 * per-line JSON attributes through the document. The toolbar sits in a ToolbarFlowLayout that
 * either wraps over rows or stays in one row inside a horizontal scroll area; the profile's
 * multi-row setting chooses which. Every cursor, format or content change re-syncs the toolbar's
 * checked states through refreshToolbar. A stored document that cannot be parsed is shown as plain
 * text and made read-only, and getDocContent then returns nothing.
 */
#include "presentation/widgets/my_quill/my_quill_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextList>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "core/get/get.h"
#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/widgets/my_quill/embed_text_object.h"
#include "presentation/widgets/my_quill/time_stamp_embed.h"
#include "presentation/widgets/my_quill/time_stamp_embed_builder_widget.h"
#include "presentation/widgets/view_updates.h"
#include "richtext/color_value.h"
#include "richtext/delta_document.h"
#include "richtext/delta_highlighter.h"

using richtext::Delta;
using richtext::DeltaDocument;
namespace json = richtext::json;
namespace attr = richtext::attr;

// The toolbar's layout: its items in one row, or wrapped over rows.
class ToolbarFlowLayout : public QLayout {
public:
    explicit ToolbarFlowLayout(QWidget* parent) : QLayout(parent) {
        setContentsMargins(4, 2, 4, 2);
        setSpacing(2);
    }
    // The layout owns its items: the destructor takes out each one and deletes it.
    ~ToolbarFlowLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void setWrap(bool wrap) {
        wrap_ = wrap;
        // Invalidating makes the owning widget lay out again in the new mode.
        invalidate();
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Only a wrapping layout has a height that depends on its width.
    bool hasHeightForWidth() const override { return wrap_; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        // When wrapping, the hint is the minimum size, so the bar can be narrowed down to one item
        // per row.
        if (wrap_) return minimumSize();
        // One row: the width comes from arrange in width mode and the height from arrange, both
        // with unlimited width so nothing wraps.
        return QSize(arrange(QRect(0, 0, QWIDGETSIZE_MAX, 0), false, true),
                     arrange(QRect(0, 0, QWIDGETSIZE_MAX, 0), false));
    }
    QSize minimumSize() const override {
        QSize s;
        // The minimum is the largest single item plus the margins.
        for (QLayoutItem* item : items_) s = s.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // The height used (or, with `width`, the width of one row).
    int arrange(const QRect& rect, bool place, bool width = false) const {
        const QMargins m = contentsMargins();
        const QRect area = rect.marginsRemoved(m);
        int x = area.x();
        int y = area.y();
        int rowHeight = 0;
        for (QLayoutItem* item : items_) {
            const QSize s = item->sizeHint();
            // A new row starts only when the item would pass the right edge and is not first in
            // its row, so an item too wide for the area gets a row of its own. Example: area x
            // 4..100 with spacing 2 and items 40 wide: the first item goes at 4 and the second at
            // 46 (ending at 86). The third would end at 128, past 101, so it opens a new row.
            if (wrap_ && x > area.x() && x + s.width() > area.right() + 1) {
                x = area.x();
                y += rowHeight + spacing();
                rowHeight = 0;
            }
            if (place) item->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + spacing();
            rowHeight = std::max(rowHeight, s.height());
        }
        // The width runs to where the next item would start, with both side margins added.
        if (width) return x - area.x() + m.left() + m.right();
        // The height runs from the rect's top (the top margin included through area) to the last
        // row's bottom, plus the bottom margin.
        return y + rowHeight - rect.y() + m.bottom();
    }
    QList<QLayoutItem*> items_;
    bool wrap_ = false;
};

namespace {

QString trKeyText(const char* key) { return TranslationService::tr(key); }

// Sets the texts now and again at every switch of language: an open note
// follows the language as a new one would show it.
void translated(QObject* context, const std::function<void()>& set) {
    set();
    followLanguage(context, set);
}

// The typing format without anything of an object character.
QTextCharFormat typingFormat(const QTextCursor& c) {
    // Only the inline attributes are kept, so the format of an object character never carries into
    // typed text.
    return DeltaDocument::composeCharFormat(DeltaDocument::inlineAttributes(c.charFormat()), {});
}

json::object withoutExclusive(json::object line) {
    json::object out;
    for (const auto& kv : line)
        if (!richtext::isExclusiveLineAttribute(kv.key())) out.emplace(kv.key(), kv.value());
    return out;
}

bool hasExclusive(const json::object& line) {
    for (const auto& kv : line)
        if (richtext::isExclusiveLineAttribute(kv.key())) return true;
    return false;
}

std::string_view listValue(const json::object& line) {
    const json::value* v = line.if_contains(attr::list);
    // A list value that is missing or not a string reads as empty, meaning no list.
    return v && v->is_string() ? std::string_view(v->get_string()) : std::string_view();
}

bool lineHas(const json::object& line, std::string_view key) {
    const json::value* v = line.if_contains(key);
    // A key that is absent, null or false counts as unset; any other value, such as true, a string
    // or a number, counts as set.
    return v && !v->is_null() && !(v->is_bool() && !v->get_bool());
}

// What a stamp and the other pieces give as plain text.
QString plainTextOf(const Delta& piece) {
    QString out;
    for (const richtext::Op& op : piece.ops()) {
        if (op.isText())
            out += op.text();
        else if (auto stamp = TimeStampEmbed::from(op.embed()))
            out += TimeStampEmbedBuilderWidget::toPlainText(*stamp);
    }
    return out;
}

bool namesLocalFiles(const QMimeData* source) {
    if (!source->hasUrls()) return false;
    for (const QUrl& url : source->urls())
        if (url.isLocalFile() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

const QList<QRgb>& swatches() {
    // 21 colours, laid out by addColorButton in three rows of seven.
    static const QList<QRgb> colours = {
        0xFF000000u, 0xFFE60000u, 0xFFFF9900u, 0xFFFFFF00u, 0xFF008A00u, 0xFF0066CCu, 0xFF9933FFu,
        0xFFFFFFFFu, 0xFFFACCCCu, 0xFFFFEBCCu, 0xFFFFFFCCu, 0xFFCCE8CCu, 0xFFCCE0F5u, 0xFFEBD6FFu,
        0xFF888888u, 0xFFA10000u, 0xFFB26B00u, 0xFFB2B200u, 0xFF006100u, 0xFF0047B2u, 0xFF6B24B2u,
    };
    return colours;
}

}  // namespace

// ---- the text area ----

QuillTextEdit::QuillTextEdit(DeltaDocument* document, QWidget* parent) : QTextEdit(parent), document_(document) {
    setDocument(document);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    document->setDocumentMargin(10);
    // Typing next to a stamp must not copy the stamp's format.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        const QTextCursor c = textCursor();
        // Reset only with no selection and only when the cursor's format is an object's.
        if (!c.hasSelection() && c.charFormat().objectType() != QTextFormat::NoObject)
            setCurrentCharFormat(typingFormat(c));
    });
}

std::optional<QTextBlock> QuillTextEdit::checkBoxAt(const QPoint& pos) const {
    const QTextCursor hit = cursorForPosition(pos);
    const QTextBlock block = hit.block();
    if (DeltaDocument::listKind(DeltaDocument::lineAttributes(block)) != DeltaDocument::ListKind::Check)
        return std::nullopt;
    const QRect first = cursorRect(QTextCursor(block));
    // The hit area runs from 40 px to 2 px left of the line's first cursor position, and within 4
    // px above or below that line. Example: first.left 50 gives x in 10..47.
    if (pos.x() >= first.left() - 2 || pos.x() < first.left() - 40) return std::nullopt;
    if (pos.y() < first.top() - 4 || pos.y() > first.bottom() + 4) return std::nullopt;
    return block;
}

void QuillTextEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        if (auto block = checkBoxAt(event->position().toPoint())) {
            // The press is consumed so the cursor does not move; the editor toggles the box.
            emit checkBoxClicked(*block);
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

bool QuillTextEdit::handleEnter() {
    QTextCursor c = textCursor();
    // One edit block, so a single undo reverts the whole Enter.
    c.beginEditBlock();
    if (c.hasSelection()) c.removeSelectedText();
    const QTextBlock block = c.block();
    const json::object line = DeltaDocument::lineAttributes(block);
    // A block's length counts its separator, so 1 means the line has no text.
    const bool empty = block.length() <= 1;
    const bool list = DeltaDocument::listKind(line) != DeltaDocument::ListKind::None;
    const bool quote = lineHas(line, attr::blockquote);
    const bool code = lineHas(line, attr::codeBlock);
    if ((list || quote) && empty) {
        // Enter on an empty item leaves the list or quote.
        document_->setLineAttributes(block, withoutExclusive(line));
    } else if (code && empty && !lineHas(DeltaDocument::lineAttributes(block.next()), attr::codeBlock)) {
        // An empty last line leaves the code block.
        document_->setLineAttributes(block, withoutExclusive(line));
    } else {
        const bool atEnd = c.atBlockEnd();
        // The new line keeps the block format, and its typing format has nothing of an object
        // character.
        c.insertBlock(block.blockFormat(), typingFormat(c));
        json::object next = line;
        // A checked item starts an unchecked one.
        if (listValue(line) == "checked") next = richtext::withAttribute(line, attr::list, "unchecked");
        // A heading ends at its line's end; the next line is a normal one.
        if (line.contains(attr::header) && atEnd) next = richtext::withoutAttribute(line, attr::header);
        // The attributes are written only when they differ, so an unchanged line adds no edit.
        if (!richtext::sameAttributes(next, line)) document_->setLineAttributes(c.block(), next);
    }
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
    // Always true, so plain Enter never reaches QTextEdit's own handling.
    return true;
}

bool QuillTextEdit::handleBackspace() {
    QTextCursor c = textCursor();
    // Returning false leaves the key to QTextEdit's ordinary backspace.
    if (c.hasSelection() || !c.atBlockStart()) return false;
    const json::object line = DeltaDocument::lineAttributes(c.block());
    if (!hasExclusive(line)) return false;
    // First the line's format goes, then a second press joins the lines.
    document_->setLineAttributes(c.block(), withoutExclusive(line));
    return true;
}

void QuillTextEdit::keyPressEvent(QKeyEvent* event) {
    // Undo and redo use the document's own steps, and Ctrl+Y also redoes.
    if (event->matches(QKeySequence::Undo)) {
        document_->undoStep();
        return;
    }
    if (event->matches(QKeySequence::Redo) ||
        (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
        document_->redoStep();
        return;
    }
    if (!isReadOnly()) {
        const bool plainEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                                !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        if (plainEnter && handleEnter()) return;
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && handleBackspace()) return;
    }
    QTextEdit::keyPressEvent(event);
}

void QuillTextEdit::paintEvent(QPaintEvent* event) {
    // Code lines on a tinted box, quote lines behind a bar.
    {
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        // Block rectangles are in document coordinates; shifting them by the scroll values maps
        // them onto the viewport.
        const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        QColor tint = palette().color(QPalette::Text);
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            const json::object line = DeltaDocument::lineAttributes(b);
            const bool code = lineHas(line, attr::codeBlock);
            const bool quote = lineHas(line, attr::blockquote);
            if (!code && !quote) continue;
            const QRectF r = layout->blockBoundingRect(b).translated(offset);
            // Blocks wholly outside the viewport are skipped.
            if (r.bottom() < 0 || r.top() > viewport()->height()) continue;
            p.setPen(Qt::NoPen);
            if (code) {
                // Code lines get 8% of the text colour over the whole block. Quote lines get a 4
                // px bar at 30%, placed 2 px from the left.
                tint.setAlphaF(0.08f);
                p.setBrush(tint);
                p.drawRect(r);
            } else {
                tint.setAlphaF(0.3f);
                p.setBrush(tint);
                p.drawRect(QRectF(r.left() + 2, r.top(), 4, r.height()));
            }
        }
    }
    // Called after the boxes and bars, so the text is drawn over them.
    QTextEdit::paintEvent(event);
}

void QuillTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Undo and redo go through the document's own steps; the rest is the
    // usual menu.
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-undo") || a->objectName() == QLatin1String("edit-redo")) {
            // Dropping QTextEdit's own connections leaves only the document's step.
            a->disconnect();
            const bool undo = a->objectName() == QLatin1String("edit-undo");
            connect(a, &QAction::triggered, this,
                    [this, undo] { undo ? document_->undoStep() : document_->redoStep(); });
        }
    }
    menu->exec(event->globalPos());
    // The menu is deleted once exec returns, because it is not parented.
    delete menu;
}

bool QuillTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    // The delta format is accepted even when the data carries no plain text.
    if (source->hasFormat(kDeltaMimeType)) return true;
    return source->hasText() && !namesLocalFiles(source);
}

void QuillTextEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly()) return;
    QTextCursor c = textCursor();
    if (source->hasFormat(kDeltaMimeType)) {
        QString error;
        // A delta that cannot be read falls through, with a warning, to the plain text below.
        if (auto piece = Delta::parsePiece(QString::fromUtf8(source->data(kDeltaMimeType)), &error)) {
            document_->insertDelta(c, *piece);
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
        Log::w(
            QStringLiteral("MyQuillEditor: pasted document is not readable (%1); its plain text is taken").arg(error));
    }
    if (!source->hasText() || namesLocalFiles(source)) {
        Log::i(QStringLiteral("MyQuillEditor: only text is pasted or dropped; this has none or names files"));
        return;
    }
    document_->insertPlainText(c, source->text());
    setTextCursor(c);
    ensureCursorVisible();
}

QMimeData* QuillTextEdit::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    // With no selection, start and end are the same, which gives an empty piece.
    const Delta piece = document_->delta(c.selectionStart(), c.selectionEnd());
    auto* data = new QMimeData;
    // Both formats are written: the delta for this editor, and plain text with stamps spelled out
    // for other programs.
    data->setData(kDeltaMimeType, QByteArray::fromStdString(piece.toJsonText()));
    data->setText(plainTextOf(piece));
    return data;
}

// ---- the editor ----

MyQuillEditor::MyQuillEditor(std::optional<QString> docContent, QWidget* parent) : QWidget(parent) {
    Log::d(QStringLiteral("MyQuillEditor build"));
    document_ = new DeltaDocument(this);
    // Parented to the document, which owns it.
    new richtext::DeltaHighlighter(document_);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    failure_ = new QLabel(this);
    failure_->setWordWrap(true);
    failure_->setContentsMargins(10, 6, 10, 6);
    failure_->hide();
    column_->addWidget(failure_);
    edit_ = new QuillTextEdit(document_, this);
    translated(edit_, [this] { edit_->setPlaceholderText(trKeyText("quill_placeholder")); });
    auto* objects = new EmbedTextObject(edit_);
    // One handler serves both object types; it branches on the format itself.
    document_->documentLayout()->registerHandler(DeltaDocument::kEmbedObject, objects);
    document_->documentLayout()->registerHandler(DeltaDocument::kRawObject, objects);
    column_->addWidget(edit_, 1);
    connect(edit_, &QuillTextEdit::checkBoxClicked, this, &MyQuillEditor::toggleCheck);
    // The toolbar must exist before setupDocument, which disables it when loading fails.
    buildToolbar();
    setupDocument(docContent);
    bool multi = false;
    if (Get::isRegistered<StorageController>()) {
        StorageController* storage = Get::find<StorageController>();
        const auto profile = storage->profile();
        multi = profile && profile->noteConfig && profile->noteConfig->multiRowsDisplay;
        connect(storage, &StorageController::profileChanged, this, [this](std::shared_ptr<ProfileModel> p) {
            setMultiRowsDisplay(p && p->noteConfig && p->noteConfig->multiRowsDisplay);
        });
    }
    // Set to the opposite so the call below passes its early return and places the bar. Example:
    // multi false sets multiRows_ true, and the call with false then puts the bar in the scroll
    // area.
    multiRows_ = !multi;
    setMultiRowsDisplay(multi);
    // Each of these three changes re-syncs the buttons and the heading box.
    connect(edit_, &QTextEdit::cursorPositionChanged, this, &MyQuillEditor::refreshToolbar);
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &MyQuillEditor::refreshToolbar);
    connect(document_, &QTextDocument::contentsChanged, this, &MyQuillEditor::refreshToolbar);
    refreshToolbar();
}

void MyQuillEditor::setupDocument(const std::optional<QString>& docContent) {
    // No content, or empty content, leaves an empty and editable document.
    if (!docContent || docContent->isEmpty()) return;
    QString error;
    if (auto d = Delta::parse(*docContent, &error)) {
        document_->setDelta(*d);
        return;
    }
    // Shown as stored, read-only, and never saved over.
    Log::e(QStringLiteral("MyQuillEditor: the stored document cannot be read: %1").arg(error));
    loadFailed_ = true;
    // The raw text goes in as one plain insert.
    document_->setDelta(Delta().insert(*docContent));
    edit_->setReadOnly(true);
    translated(failure_, [this] { failure_->setText(trKeyText("quill_load_failed")); });
    failure_->show();
    bar_->setEnabled(false);
}

std::optional<QString> MyQuillEditor::getDocContent() const {
    // Returning nothing after a failed load keeps the unread original from being saved over.
    if (loadFailed_) return std::nullopt;
    return richtext::storedText(document_->delta());
}

Delta MyQuillEditor::delta() const { return document_->delta(); }

QToolButton* MyQuillEditor::addButton(const char* name, const char* icon, const char* tooltip, bool checkable) {
    auto* b = new QToolButton(bar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(IconUtils::icon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(20, 20));
    translated(b, [b, tooltip] {
        b->setToolTip(trKeyText(tooltip));
        b->setAccessibleName(b->toolTip());
    });
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    // Without focus, a click leaves the keyboard focus in the text; the tooltip doubles as the
    // accessible name, and both follow the language.
    b->setFocusPolicy(Qt::NoFocus);
    flow_->addWidget(b);
    return b;
}

QToolButton* MyQuillEditor::addColorButton(const char* name, const char* icon, const char* tooltip,
                                           std::string_view key) {
    QToolButton* b = addButton(name, icon, tooltip, false);
    b->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(b);
    auto* grid = new QWidget(menu);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(6, 6, 6, 6);
    cells->setSpacing(3);
    // A copy of the key, because the lambdas below run after this call's string_view may have
    // gone.
    const std::string keyText(key);
    int i = 0;
    for (QRgb rgb : swatches()) {
        auto* swatch = new QToolButton(grid);
        const QString text = richtext::colorText(rgb);
        swatch->setObjectName(QStringLiteral("swatch_") + text);
        swatch->setToolTip(text);
        swatch->setFixedSize(20, 20);
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #80808080; }").arg(text));
        // The menu closes first, then the colour is applied to the selection or to the typing
        // format.
        connect(swatch, &QToolButton::clicked, this, [this, menu, keyText, rgb] {
            menu->close();
            setColor(keyText, QColor::fromRgba(rgb));
        });
        // Seven swatches per row: for example, the eighth (i = 7) goes to row 1, column 0.
        cells->addWidget(swatch, i / 7, i % 7);
        ++i;
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    QAction* none = menu->addAction(QString());
    translated(none, [none] { none->setText(trKeyText("quill_no_color")); });
    // "No colour" removes the attribute instead of setting one.
    connect(none, &QAction::triggered, this, [this, keyText] { setColor(keyText, std::nullopt); });
    b->setMenu(menu);
    return b;
}

bool MyQuillEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress && !edit_->isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Bold)) {
            toggleInline(attr::bold);
            return true;
        }
        if (key->matches(QKeySequence::Italic)) {
            toggleInline(attr::italic);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MyQuillEditor::addDivider() {
    auto* line = new QFrame(bar_);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(9, 22);
    line->setStyleSheet(QStringLiteral("color: #40808080;"));
    flow_->addWidget(line);
}

void MyQuillEditor::buildToolbar() {
    // No parent here: setMultiRowsDisplay puts it in the column or in the scroll area.
    bar_ = new QWidget;
    bar_->setObjectName(QStringLiteral("quillToolbar"));
    flow_ = new ToolbarFlowLayout(bar_);
    connect(addButton("quill_bold", "format_bold", "quill_bold", true), &QToolButton::clicked, this,
            [this] { toggleInline(attr::bold); });
    connect(addButton("quill_italic", "format_italic", "quill_italic", true), &QToolButton::clicked, this,
            [this] { toggleInline(attr::italic); });
    // The desktop's keys for the marks the toolbar offers (it has no underline).
    edit_->installEventFilter(this);
    connect(addButton("quill_strike", "format_strikethrough", "quill_strike", true), &QToolButton::clicked, this,
            [this] { toggleInline(attr::strike); });
    addColorButton("quill_color", "format_color_text", "quill_text_color", attr::color);
    addColorButton("quill_background", "format_color_fill", "quill_background_color", attr::background);
    connect(addButton("quill_clear", "format_clear", "quill_clear_format", false), &QToolButton::clicked, this,
            &MyQuillEditor::clearFormatting);
    addDivider();
    heading_ = new QComboBox(bar_);
    heading_->setObjectName(QStringLiteral("quill_heading"));
    heading_->setFocusPolicy(Qt::NoFocus);
    // Its width follows the names of the language shown, switched or not.
    heading_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The item's index is the heading level 0–3, which refreshToolbar and setHeader rely on.
    heading_->addItem(IconUtils::icon(QStringLiteral("text_fields")), QString());
    heading_->addItem(IconUtils::icon(QStringLiteral("looks_one")), QString());
    heading_->addItem(IconUtils::icon(QStringLiteral("looks_two")), QString());
    heading_->addItem(IconUtils::icon(QStringLiteral("looks_3")), QString());
    translated(heading_, [this] {
        heading_->setToolTip(trKeyText("quill_heading"));
        const char* const names[] = {"quill_heading_normal", "quill_heading_1", "quill_heading_2", "quill_heading_3"};
        for (int i = 0; i < 4; ++i) heading_->setItemText(i, trKeyText(names[i]));
    });
    // activated fires only on the user's choice, so refreshToolbar's setCurrentIndex does not call
    // setHeader.
    connect(heading_, &QComboBox::activated, this, &MyQuillEditor::setHeader);
    flow_->addWidget(heading_);
    addDivider();
    connect(addButton("quill_ordered", "format_list_numbered", "quill_ordered_list", true), &QToolButton::clicked, this,
            [this] { toggleList("ordered"); });
    connect(addButton("quill_bullet", "format_list_bulleted", "quill_bullet_list", true), &QToolButton::clicked, this,
            [this] { toggleList("bullet"); });
    connect(addButton("quill_check", "checklist", "quill_check_list", true), &QToolButton::clicked, this,
            [this] { toggleList("unchecked"); });
    connect(addButton("quill_code", "code", "quill_code_block", true), &QToolButton::clicked, this,
            [this] { toggleLine(attr::codeBlock); });
    addDivider();
    connect(addButton("quill_quote", "format_quote", "quill_quote", true), &QToolButton::clicked, this,
            [this] { toggleLine(attr::blockquote); });
    addDivider();
    connect(addButton("quill_time_stamp", "access_time", "quill_time_stamp", false), &QToolButton::clicked, this,
            &MyQuillEditor::insertTimeStamp);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The one-row bar scrolls sideways only.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable, so the bar keeps its one-row width and the area scrolls across it.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    column_->addWidget(scroll_);
}

void MyQuillEditor::setMultiRowsDisplay(bool multiRows) {
    if (multiRows == multiRows_) return;
    multiRows_ = multiRows;
    flow_->setWrap(multiRows);
    if (multiRows) {
        // takeWidget hands the bar back without deleting it, so it can move to the column.
        if (scroll_->widget() == bar_) scroll_->takeWidget();
        scroll_->hide();
        column_->addWidget(bar_);
        bar_->show();
    } else {
        column_->removeWidget(bar_);
        bar_->adjustSize();
        // Sized by hand to its one-row hint, because the scroll area does not resize it.
        bar_->resize(flow_->sizeHint());
        scroll_->setWidget(bar_);
        // Tall enough for the row plus a horizontal scroll bar, so the bar is never covered.
        scroll_->setFixedHeight(flow_->sizeHint().height() + scroll_->horizontalScrollBar()->sizeHint().height());
        scroll_->show();
    }
}

void MyQuillEditor::refreshToolbar() {
    const QTextCursor c = edit_->textCursor();
    auto check = [this](const char* name, bool on) {
        // Buttons are found by object name each time; a name with no button is skipped.
        if (auto* b = bar_->findChild<QToolButton*>(QString::fromLatin1(name))) b->setChecked(on);
    };
    check("quill_bold", document_->selectionHas(c, attr::bold, true));
    check("quill_italic", document_->selectionHas(c, attr::italic, true));
    check("quill_strike", document_->selectionHas(c, attr::strike, true));
    const json::object line = DeltaDocument::lineAttributes(c.block());
    const std::string_view list = listValue(line);
    check("quill_ordered", list == "ordered");
    check("quill_bullet", list == "bullet");
    check("quill_check", list == "checked" || list == "unchecked");
    check("quill_code", lineHas(line, attr::codeBlock));
    check("quill_quote", lineHas(line, attr::blockquote));
    int level = 0;
    // A header that is not an integer from 1 to 3 shows as Normal (index 0).
    if (const json::value* h = line.if_contains(attr::header);
        h && h->is_int64() && h->get_int64() >= 1 && h->get_int64() <= 3)
        level = int(h->get_int64());
    heading_->setCurrentIndex(level);
}

void MyQuillEditor::applyInline(const std::function<json::object(json::object)>& change) {
    QTextCursor c = edit_->textCursor();
    // With a selection the range changes; without one only the format of the next typed characters
    // changes.
    if (c.hasSelection())
        document_->changeInline(c, change);
    else
        edit_->setCurrentCharFormat(document_->formatForTyping(c, change));
    refreshToolbar();
    edit_->setFocus();
}

void MyQuillEditor::toggleInline(std::string_view key) {
    // Read before the change: if the selection already has the mark, it is removed; otherwise it
    // is set to true.
    const bool on = document_->selectionHas(edit_->textCursor(), key, true);
    const std::string k(key);
    applyInline([on, k](json::object a) {
        return on ? richtext::withoutAttribute(a, k) : richtext::withAttribute(a, k, true);
    });
}

void MyQuillEditor::setColor(std::string_view key, std::optional<QColor> color) {
    const std::string k(key);
    const QString text = color ? richtext::colorText(color->rgba()) : QString();
    applyInline([k, text](json::object a) {
        if (text.isEmpty()) return richtext::withoutAttribute(a, k);
        return richtext::withAttribute(a, k, json::string(text.toStdString()));
    });
}

void MyQuillEditor::clearFormatting() {
    // Every inline attribute is dropped, colours included.
    applyInline([](json::object) { return json::object(); });
}

void MyQuillEditor::setHeader(int level) {
    QTextCursor c = edit_->textCursor();
    document_->changeLines(c, [level](json::object line) {
        // Keep the heading's place in the attributes when only its level
        // changes.
        if (level > 0 && line.contains(attr::header)) return richtext::withAttribute(line, attr::header, level);
        // Otherwise the line loses its exclusive attributes first; level 0 stops there.
        line = withoutExclusive(line);
        return level > 0 ? richtext::withAttribute(line, attr::header, level) : line;
    });
    refreshToolbar();
    edit_->setFocus();
}

void MyQuillEditor::toggleList(const char* kind) {
    QTextCursor c = edit_->textCursor();
    const std::string_view current = listValue(DeltaDocument::lineAttributes(c.block()));
    const std::string want(kind);
    const bool check = want == "unchecked";
    // The check button counts both states as on, so pressing it on a checked line removes the
    // list.
    const bool on = check ? (current == "checked" || current == "unchecked") : current == want;
    document_->changeLines(c, [on, want](json::object line) {
        if (on) return withoutExclusive(line);
        // Another kind of list on the line is replaced, not kept.
        return richtext::withAttribute(withoutExclusive(line), attr::list, json::string(want));
    });
    refreshToolbar();
    edit_->setFocus();
}

void MyQuillEditor::toggleLine(std::string_view key) {
    QTextCursor c = edit_->textCursor();
    const bool on = lineHas(DeltaDocument::lineAttributes(c.block()), key);
    const std::string k(key);
    document_->changeLines(c, [on, k](json::object line) {
        line = withoutExclusive(line);
        // Code and quote likewise replace any other exclusive attribute on the line.
        return on ? line : richtext::withAttribute(line, k, true);
    });
    refreshToolbar();
    edit_->setFocus();
}

void MyQuillEditor::insertTimeStamp() {
    if (edit_->isReadOnly()) return;
    QTextCursor c = edit_->textCursor();
    // The stamp goes after the selection's end; the selection itself is left as it is.
    const int p = c.selectionEnd();
    c.setPosition(p);
    c.beginEditBlock();
    // 1: a line break at p, the cursor after it.
    document_->insertDelta(c, Delta().insert(QStringLiteral("\n"), DeltaDocument::lineAttributes(c.block())));
    // 2: the stamp; 3: one blank; 4: a line break. Each moves the cursor one
    // further.
    document_->insertEmbed(c, TimeStampEmbed::now().toEmbed());
    document_->insertDelta(c, Delta().insert(QStringLiteral(" ")));
    // Both line breaks copy the current line's attributes, so the new lines keep its line format.
    document_->insertDelta(c, Delta().insert(QStringLiteral("\n"), DeltaDocument::lineAttributes(c.block())));
    // The whole insert is one undo step.
    c.endEditBlock();
    edit_->setTextCursor(c);
    edit_->setFocus();
}

void MyQuillEditor::toggleCheck(const QTextBlock& block) {
    const json::object line = DeltaDocument::lineAttributes(block);
    const std::string_view v = listValue(line);
    // Lines that are not check items are left alone.
    if (v != "checked" && v != "unchecked") return;
    document_->setLineAttributes(block,
                                 richtext::withAttribute(line, attr::list, v == "checked" ? "unchecked" : "checked"));
    refreshToolbar();
}
