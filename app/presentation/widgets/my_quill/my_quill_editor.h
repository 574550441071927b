#pragma once
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>
#include <optional>

#include "richtext/delta.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ToolbarFlowLayout;
namespace richtext {
class DeltaDocument;
}

// The text area of MyQuillEditor: keys, clicks on check boxes, the clipboard
// and drops. Paste and drop take only our own delta type and plain text,
// never HTML (whose pictures could name local files), pictures or file URLs.
class QuillTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static inline const QString kDeltaMimeType = QStringLiteral("application/x-morvik-delta");

    QuillTextEdit(richtext::DeltaDocument* document, QWidget* parent);
    richtext::DeltaDocument* deltaDocument() const { return document_; }
    // Whether the point (viewport coordinates) lies on the check box of a
    // check-list line; that line.
    std::optional<QTextBlock> checkBoxAt(const QPoint& pos) const;

signals:
    void checkBoxClicked(const QTextBlock& block);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool handleEnter();
    bool handleBackspace();
    richtext::DeltaDocument* document_;
};

// The rich-text editor: the document area and, below it, the formatting
// toolbar (one row that scrolls sideways, or several wrapped rows). Its
// document is kept and stored as JSON in the delta form.
class MyQuillEditor : public QWidget {
    Q_OBJECT
public:
    // `docContent`: the stored document text to show, or none / empty for
    // an empty document.
    explicit MyQuillEditor(std::optional<QString> docContent = std::nullopt, QWidget* parent = nullptr);

    // The JSON of the document, or none while it holds only its closing
    // line break (and when the stored text could not be read: it is then
    // shown read-only and must not be overwritten).
    std::optional<QString> getDocContent() const;
    richtext::Delta delta() const;
    bool loadFailed() const { return loadFailed_; }

    QuillTextEdit* textEdit() const { return edit_; }
    richtext::DeltaDocument* document() const { return document_; }
    QWidget* toolbar() const { return bar_; }

    // Several wrapped rows (true) or one scrolling row.
    void setMultiRowsDisplay(bool multiRows);
    bool multiRowsDisplay() const { return multiRows_; }

    // The toolbar's commands, on the selection or, for a collapsed cursor,
    // on what is typed next.
    void toggleInline(std::string_view key);
    void setColor(std::string_view key, std::optional<QColor> color);
    // Removes every inline attribute; embeds (stamps) stay.
    void clearFormatting();
    // 0 for a normal line, else heading level 1 to 3.
    void setHeader(int level);
    // "ordered", "bullet" or "unchecked" (a check list).
    void toggleList(const char* kind);
    // "code-block" or "blockquote".
    void toggleLine(std::string_view key);
    // A line break, the stamp, a blank and a line break at the end of the
    // selection; typing goes on on the next line.
    void insertTimeStamp();
    void toggleCheck(const QTextBlock& block);

protected:
    // Ctrl+B and Ctrl+I in the text toggle bold and italic.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupDocument(const std::optional<QString>& docContent);
    void buildToolbar();
    void refreshToolbar();
    QToolButton* addButton(const char* name, const char* icon, const char* tooltip, bool checkable);
    QToolButton* addColorButton(const char* name, const char* icon, const char* tooltip, std::string_view key);
    void addDivider();
    void applyInline(const std::function<richtext::json::object(richtext::json::object)>& change);

    richtext::DeltaDocument* document_ = nullptr;
    QuillTextEdit* edit_ = nullptr;
    QLabel* failure_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* bar_ = nullptr;
    ToolbarFlowLayout* flow_ = nullptr;
    QComboBox* heading_ = nullptr;
    bool multiRows_ = false;
    bool loadFailed_ = false;
};
