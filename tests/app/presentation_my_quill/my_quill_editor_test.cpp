/*
 * Drives MyQuillEditor through its public widget and checks the result by reading the whole
 * document back as Delta JSON. Each test builds an editor from a Delta string, then moves the
 * cursor, presses keys, uses the clipboard or clicks the toolbar, and compares the serialized
 * delta. The helpers in the anonymous namespace are shared by every slot: one sets a selection,
 * one sends key sequences and one serializes the document. initTestCase must run first: it fixes
 * the language to English and installs a manual clock, so tooltips and the time stamp text are the
 * same on every run.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QScrollArea>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include "core/translations/translation_service.h"
#include "presentation/widgets/my_quill/my_quill_editor.h"
#include "presentation/widgets/my_quill/time_stamp_embed.h"
#include "richtext/delta_document.h"
#include "timebase/clock.h"

namespace {

// The whole document, attributes and embeds included, becomes one string, so every test checks its
// result with a single comparison.
QString jsonOf(const MyQuillEditor& e) { return e.delta().toJsonQString(); }

// The anchor is set at `from`, then the cursor moves to `to` with the anchor kept, so from == to
// gives a plain cursor. Positions count an embed as one character: in "at " followed by a stamp,
// position 4 is just after the stamp.
void select(MyQuillEditor& e, int from, int to) {
    QTextCursor c = e.textEdit()->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    e.textEdit()->setTextCursor(c);
}

// Tokens are split on spaces: "Enter" and "Back" become one key click each, and any other token is
// typed character by character. For example, "Enter y Enter" gives Return, 'y', Return. A literal
// space cannot be typed through this helper.
void press(MyQuillEditor& e, const QString& keys) {
    for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (k == QLatin1String("Enter"))
            QTest::keyClick(e.textEdit(), Qt::Key_Return);
        else if (k == QLatin1String("Back"))
            QTest::keyClick(e.textEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(e.textEdit(), k);
    }
}

// The text the manual clock installed in initTestCase produces, the same value that appears in the
// expected timeStamp embeds.
constexpr const char* kStamp = "2026-03-05 14:07:09 Thursday";

}  // namespace

// Each slot builds its own editor; the language and the clock are the only state shared across
// slots.
class MyQuillEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // English, so that tooltip and heading titles can be compared against the English strings
        // below.
        TranslationService::setLanguage(QStringLiteral("en"));
        // With a fixed "now", insertTimeStamp writes the same stamp on every run.
        timebase::Clock::setInstance(
            std::make_shared<timebase::ManualClock>(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))));
    }
    void cleanupTestCase() {
        // Removes the shared clock and language set in initTestCase.
        timebase::Clock::setInstance(nullptr);
        TranslationService::setLanguage(QStringLiteral("zh"));
    }

    void everyToolbarButtonHasAnIconAndATooltip() {
        MyQuillEditor e;
        // Only tool buttons whose object name starts with quill_ are counted. The heading
        // drop-down is a combo box, so it is checked separately below.
        const auto buttons = e.toolbar()->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^quill_")));
        QCOMPARE(buttons.size(), 12);
        for (QToolButton* b : buttons) {
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
            // A tooltip that is just the object name fails as well as an empty one.
            QVERIFY2(!b->toolTip().isEmpty() && b->toolTip() != b->objectName(), qPrintable(b->objectName()));
        }
        auto* heading = e.toolbar()->findChild<QComboBox*>(QStringLiteral("quill_heading"));
        QVERIFY(heading);
        QCOMPARE(heading->toolTip(), QStringLiteral("Heading"));
        QCOMPARE(heading->count(), 4);
        for (int i = 0; i < heading->count(); ++i) QVERIFY(!heading->itemIcon(i).isNull());
    }

    // clang-format off
    void stampInsertionSteps_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");
        // In an empty document the stamp goes on its own line after the first line, followed by a
        // space and a new empty line. The cursor lands at 4: newline 0, stamp 1, space 2, newline
        // 3.
        QTest::newRow("empty document") << "" << 0 << 0 << QString::fromUtf8(R"([{"insert":"\n"},{"insert":{"timeStamp":"2026-03-05 14:07:09 Thursday"}},{"insert":" \n\n"}])") << 4;
        // The selected "bc" is not deleted, and the stamp line is inserted after the selection end
        // at 3. The cursor lands at 7, the start of the "d" line: a0 b1 c2 newline3 stamp4 space5
        // newline6.
        QTest::newRow("selection kept, stamp after it") << QString::fromUtf8(R"([{"insert":"abcd\n"}])") << 1 << 3 << QString::fromUtf8(R"([{"insert":"abc\n"},{"insert":{"timeStamp":"2026-03-05 14:07:09 Thursday"}},{"insert":" \nd\n"}])") << 7;
        // Inside a bullet item, the newlines that end the stamp line and the following line both
        // keep the list format. The cursor lands at 6, the start of the last empty item.
        QTest::newRow("in a list item") << QString::fromUtf8(R"([{"insert":"ab"},{"insert":"\n","attributes":{"list":"bullet"}}])") << 2 << 2 << QString::fromUtf8(R"([{"insert":"ab"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":{"timeStamp":"2026-03-05 14:07:09 Thursday"}},{"insert":" "},{"insert":"\n\n","attributes":{"list":"bullet"}}])") << 6;
    }
    // clang-format on
    void stampInsertionSteps() {
        QFETCH(QString, start);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        QFETCH(int, cursor);
        MyQuillEditor e(start);
        // Captured before the selection is changed, so the undo check compares against the
        // untouched document.
        const QString before = jsonOf(e);
        select(e, from, to);
        e.insertTimeStamp();
        QCOMPARE(jsonOf(e), expected);
        QCOMPARE(e.textEdit()->textCursor().position(), cursor);
        QVERIFY(!e.textEdit()->textCursor().hasSelection());
        // Typing goes on on the line after the stamp, as plain text.
        press(e, QStringLiteral("x"));
        // The typed x must start the block at the recorded cursor position, the empty line after
        // the stamp.
        QVERIFY(e.document()->findBlock(cursor).text().startsWith(QLatin1Char('x')));
        // One undo step each.
        e.document()->undoStep();
        e.document()->undoStep();
        QCOMPARE(jsonOf(e), before);
    }

    void clearingFormattingOverAStampKeepsIt() {
        MyQuillEditor e(QString::fromUtf8(
            R"([{"insert":"ab","attributes":{"bold":true,"link":"x"}},{"insert":{"timeStamp":"s"},"attributes":{"italic":true}},{"insert":"c","attributes":{"strike":true}},{"insert":"\n","attributes":{"header":1}}])"));
        // The range 0..4 covers a, b, the stamp and c, since the stamp counts as one character.
        select(e, 0, 4);
        // Inline attributes go, including the italic on the embed, while the header on the line's
        // newline and the stamp embed itself remain.
        e.clearFormatting();
        QCOMPARE(
            jsonOf(e),
            QString::fromUtf8(
                R"([{"insert":"ab"},{"insert":{"timeStamp":"s"}},{"insert":"c"},{"insert":"\n","attributes":{"header":1}}])"));
    }

    // clang-format off
    void pasteTakesOnlyOurTypeAndText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delta");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // Only the HTML's plain text is inserted; the img source never reaches the document.
        QTest::newRow("HTML with a picture: its text only") << "<b>hi</b><img src=\"file:///etc/passwd\">" << "hi" << "" << false << "" << QString::fromUtf8(R"([{"insert":"[hi]\n"}])");
        // HTML without any text inserts nothing.
        QTest::newRow("HTML alone: nothing") << "<img src=\"file:///etc/passwd\">" << "" << "" << false << "" << QString::fromUtf8(R"([{"insert":"[]\n"}])");
        QTest::newRow("a picture: nothing") << "" << "" << "" << true << "" << QString::fromUtf8(R"([{"insert":"[]\n"}])");
        // A URL list is refused even though text is also present.
        QTest::newRow("file URLs: nothing") << "" << "/etc/passwd" << "" << false << "file:///etc/passwd" << QString::fromUtf8(R"([{"insert":"[]\n"}])");
        // Both the CR LF pair and the lone CR become LF: "one\r\ntwo\rthree" becomes
        // "one\ntwo\nthree".
        QTest::newRow("CR LF becomes LF") << "" << "one\r\ntwo\rthree" << "" << false << "" << QString::fromUtf8(R"([{"insert":"[one\ntwo\nthree]\n"}])");
        // When the editor's own Delta type is present, it is used over both HTML and text, with
        // bold and the embed kept.
        QTest::newRow("our type wins") << "<i>x</i>" << "plain" << QString::fromUtf8(R"([{"insert":"d","attributes":{"bold":true}},{"insert":{"timeStamp":"s"}}])") << false << "" << QString::fromUtf8(R"([{"insert":"["},{"insert":"d","attributes":{"bold":true}},{"insert":{"timeStamp":"s"}},{"insert":"]\n"}])");
        // A Delta payload made only of a retain is not used, and the plain text is pasted instead.
        QTest::newRow("unreadable type: its text") << "" << "plain" << "[{\"retain\":1}]" << false << "" << QString::fromUtf8(R"([{"insert":"[plain]\n"}])");
    }
    // clang-format on
    void pasteTakesOnlyOurTypeAndText() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(QString, delta);
        QFETCH(bool, image);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        // The cursor at 1 sits between the brackets, so anything pasted shows up inside "[]".
        MyQuillEditor e(QString::fromUtf8(R"([{"insert":"[]\n"}])"));
        select(e, 1, 1);
        auto* data = new QMimeData;
        if (!html.isEmpty()) data->setHtml(html);
        if (!text.isEmpty()) data->setText(text);
        if (!delta.isEmpty()) data->setData(QuillTextEdit::kDeltaMimeType, delta.toUtf8());
        if (image) data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        if (!url.isEmpty()) data->setUrls({QUrl(url)});
        // The clipboard takes ownership of the QMimeData passed to it.
        QGuiApplication::clipboard()->setMimeData(data);
        // Pasting is expected to be possible when the result is not the unchanged "[]", or when a
        // Delta payload was offered. The image-only row gives false, and the unreadable-type row
        // gives true.
        QCOMPARE(e.textEdit()->canPaste(), !expected.contains(QLatin1String("[]")) || !delta.isEmpty());
        e.textEdit()->paste();
        QCOMPARE(jsonOf(e), expected);
    }

    void copyingAStampGivesItsText() {
        MyQuillEditor e(QString::fromUtf8(
            R"([{"insert":"at "},{"insert":{"timeStamp":"2026-03-05 14:07:09 Thursday"}},{"insert":" ok\n"}])"));
        // Covers "at " and the stamp embed.
        select(e, 0, 4);
        e.textEdit()->copy();
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        QVERIFY(m);
        // As plain text, the stamp is written as its own text.
        QCOMPARE(m->text(), QStringLiteral("at ") + QLatin1String(kStamp));
        // The Delta type holds exactly the selected ops, with the embed kept as an embed.
        QCOMPARE(QString::fromUtf8(m->data(QuillTextEdit::kDeltaMimeType)),
                 QString::fromUtf8(R"([{"insert":"at "},{"insert":{"timeStamp":"2026-03-05 14:07:09 Thursday"}}])"));
        QVERIFY(!m->hasHtml());
        // Pasted back at the end, it is the same stamp again.
        select(e, 7, 7);
        e.textEdit()->paste();
        QCOMPARE(
            jsonOf(e),
            QString::fromUtf8(
                R"([{"insert":"at "},{"insert":{"timeStamp":"2026-03-05 14:07:09 Thursday"}},{"insert":" okat "},{"insert":{"timeStamp":"2026-03-05 14:07:09 Thursday"}},{"insert":"\n"}])"));
    }

    // clang-format off
    void enterAndBackspaceInFormattedLines_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // Enter at the end of an ordered item starts another ordered item.
        QTest::newRow("list goes on") << QString::fromUtf8(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}}])") << 1 << "Enter b" << QString::fromUtf8(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},{"insert":"\n","attributes":{"list":"ordered"}}])");
        // Position 2 is the empty second item. Enter there drops its list format, so "c" is typed
        // into a plain line.
        QTest::newRow("empty item leaves the list") << QString::fromUtf8(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"\n","attributes":{"list":"bullet"}}])") << 2 << "Enter c" << QString::fromUtf8(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"c\n"}])");
        // A new item after a checked one starts unchecked.
        QTest::newRow("after a checked item an unchecked one") << QString::fromUtf8(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"checked"}}])") << 1 << "Enter b" << QString::fromUtf8(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"b"},{"insert":"\n","attributes":{"list":"unchecked"}}])");
        // Enter at the end of a heading gives a plain line.
        QTest::newRow("heading ends at its end") << QString::fromUtf8(R"([{"insert":"T"},{"insert":"\n","attributes":{"header":2}}])") << 1 << "Enter b" << QString::fromUtf8(R"([{"insert":"T"},{"insert":"\n","attributes":{"header":2}},{"insert":"b\n"}])");
        // Splitting a heading in the middle keeps the header on both halves.
        QTest::newRow("heading split in the middle") << QString::fromUtf8(R"([{"insert":"Tt"},{"insert":"\n","attributes":{"header":2}}])") << 1 << "Enter" << QString::fromUtf8(R"([{"insert":"T"},{"insert":"\n","attributes":{"header":2}},{"insert":"t"},{"insert":"\n","attributes":{"header":2}}])");
        // The first Enter adds a code line for y. The second makes an empty code line, and the
        // third Enter on that empty line leaves code, so z is typed into a plain line.
        QTest::newRow("code goes on, empty last line leaves") << QString::fromUtf8(R"([{"insert":"x"},{"insert":"\n","attributes":{"code-block":true}}])") << 1 << "Enter y Enter Enter z" << QString::fromUtf8(R"([{"insert":"x"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"y"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"z\n"}])");
        QTest::newRow("empty quote line leaves") << QString::fromUtf8(R"([{"insert":"q"},{"insert":"\n","attributes":{"blockquote":true}}])") << 1 << "Enter Enter r" << QString::fromUtf8(R"([{"insert":"q"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"r\n"}])");
        // Position 2 is the start of "b". One Backspace drops the list format but keeps the
        // indent.
        QTest::newRow("backspace leaves the list, then joins") << QString::fromUtf8(R"([{"insert":"a\nb"},{"insert":"\n","attributes":{"list":"bullet","indent":1}}])") << 2 << "Back" << QString::fromUtf8(R"([{"insert":"a\nb"},{"insert":"\n","attributes":{"indent":1}}])");
        // The second Backspace, now on a plain line, joins it with the line above.
        QTest::newRow("backspace twice joins") << QString::fromUtf8(R"([{"insert":"a\nb"},{"insert":"\n","attributes":{"list":"bullet"}}])") << 2 << "Back Back" << QString::fromUtf8(R"([{"insert":"ab\n"}])");
    }
    // clang-format on
    void enterAndBackspaceInFormattedLines() {
        QFETCH(QString, start);
        QFETCH(int, at);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        MyQuillEditor e(start);
        select(e, at, at);
        press(e, keys);
        QCOMPARE(jsonOf(e), expected);
    }

    // Ctrl+B and Ctrl+I toggle the marks the toolbar has, as its buttons do;
    // Ctrl+U, without an underline button, changes nothing.
    void marksByKeyboard() {
        MyQuillEditor e;
        // On an empty document, Ctrl+B sets bold for the next typed text instead of changing a
        // selection.
        QTest::keyClick(e.textEdit(), Qt::Key_B, Qt::ControlModifier);
        press(e, QStringLiteral("a"));
        QTest::keyClick(e.textEdit(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(e.textEdit(), Qt::Key_I, Qt::ControlModifier);
        press(e, QStringLiteral("b"));
        // Ctrl+U is ignored, so "c" stays italic and joins "b" in one op.
        QTest::keyClick(e.textEdit(), Qt::Key_U, Qt::ControlModifier);
        press(e, QStringLiteral("c"));
        QCOMPARE(jsonOf(e), QString::fromUtf8(R"([{"insert":"a","attributes":{"bold":true}},)"
                                              R"({"insert":"bc","attributes":{"italic":true}},{"insert":"\n"}])"));
        select(e, 1, 3);
        QTest::keyClick(e.textEdit(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(!jsonOf(e).contains(QLatin1String("italic")));
    }

    void undoAndRedoByKeyboard() {
        MyQuillEditor e;
        e.toggleInline(richtext::attr::bold);
        press(e, QStringLiteral("hi"));
        const QString typed = QString::fromUtf8(R"([{"insert":"hi","attributes":{"bold":true}},{"insert":"\n"}])");
        QCOMPARE(jsonOf(e), typed);
        // The typed "hi" is undone in a single step, back to the lone newline.
        QTest::keyClick(e.textEdit(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(jsonOf(e), QStringLiteral("[{\"insert\":\"\\n\"}]"));
        // A document holding only its final newline reports no content.
        QVERIFY(!e.getDocContent());
        // Ctrl+Shift+Z redoes the typing.
        QTest::keyClick(e.textEdit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(jsonOf(e), typed);
        QCOMPARE(*e.getDocContent(), typed);
    }

    void aClickOnTheBoxTogglesACheck() {
        MyQuillEditor e(QString::fromUtf8(R"([{"insert":"task"},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
        e.resize(600, 400);
        // The widget must be shown so the layout gives real cursor geometry for the click points
        // below.
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        const QRect first = e.textEdit()->cursorRect(QTextCursor(e.document()->firstBlock()));
        // A point 14 px left of the first line's cursor rectangle, at its vertical centre.
        // checkBoxAt confirms it falls on the box.
        const QPoint box(first.left() - 14, first.center().y());
        QVERIFY(e.textEdit()->checkBoxAt(box));
        QTest::mouseClick(e.textEdit()->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(jsonOf(e),
                 QString::fromUtf8(R"([{"insert":"task"},{"insert":"\n","attributes":{"list":"checked"}}])"));
        QTest::mouseClick(e.textEdit()->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(jsonOf(e),
                 QString::fromUtf8(R"([{"insert":"task"},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
        // A click on the text only moves the cursor.
        QTest::mouseClick(e.textEdit()->viewport(), Qt::LeftButton, {}, first.center() + QPoint(20, 0));
        QCOMPARE(jsonOf(e),
                 QString::fromUtf8(R"([{"insert":"task"},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
    }

    void theToolbarFollowsTheCursor() {
        MyQuillEditor e(QString::fromUtf8(
            R"([{"insert":"a "},{"insert":"bold","attributes":{"bold":true}},{"insert":"\n"},{"insert":"H"},{"insert":"\n","attributes":{"header":3}},{"insert":"i"},{"insert":"\n","attributes":{"list":"checked"}}])"));
        auto* bold = e.toolbar()->findChild<QToolButton*>(QStringLiteral("quill_bold"));
        auto* check = e.toolbar()->findChild<QToolButton*>(QStringLiteral("quill_check"));
        auto* heading = e.toolbar()->findChild<QComboBox*>(QStringLiteral("quill_heading"));
        // Positions: a0 space1 b2 o3 l4 d5 newline6 H7 newline8 i9 newline10, so 4 is inside
        // "bold".
        select(e, 4, 4);
        QVERIFY(bold->isChecked());
        QCOMPARE(heading->currentIndex(), 0);
        select(e, 1, 1);
        QVERIFY(!bold->isChecked());
        // Position 8 is on the header 3 line, and the combo index equals that level.
        select(e, 8, 8);
        QCOMPARE(heading->currentIndex(), 3);
        QVERIFY(!check->isChecked());
        // Position 10 is at the end of the checked list line.
        select(e, 10, 10);
        QVERIFY(check->isChecked());
        // The drop-down sets the heading; another line format gives way.
        heading->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the user's choice is simulated by emitting
        // it. Header 1 then replaces the list format on the cursor's line.
        emit heading->activated(1);
        QVERIFY(jsonOf(e).endsWith(QString::fromUtf8(R"({"insert":"i"},{"insert":"\n","attributes":{"header":1}}])")));
    }

    void colourPickerWritesHexAndKeepsOthers() {
        MyQuillEditor e(
            QString::fromUtf8("[{\"insert\":\"ab\",\"attributes\":{\"color\":\"#E60000\"}},{\"insert\":\"\\n\"}]"));
        // Only "b" is selected, so "a" keeps its red.
        select(e, 1, 2);
        // A colour with alpha is written as lowercase #aarrggbb, giving "#80ffff00".
        e.setColor(richtext::attr::background, QColor::fromRgba(0x80FFFF00u));
        // An opaque colour is written as lowercase #rrggbb, giving "#0066cc".
        e.setColor(richtext::attr::color, QColor(0x00, 0x66, 0xCC));
        QCOMPARE(jsonOf(e),
                 QString::fromUtf8(
                     "[{\"insert\":\"a\",\"attributes\":{\"color\":\"#E60000\"}},{\"insert\":\"b\",\"attributes\":{"
                     "\"color\":\"#0066cc\",\"background\":\"#80ffff00\"}},{\"insert\":\"\\n\"}]"));
        // No colour removes only the color attribute; the background stays.
        e.setColor(richtext::attr::color, std::nullopt);
        QCOMPARE(jsonOf(e),
                 QString::fromUtf8("[{\"insert\":\"a\",\"attributes\":{\"color\":\"#E60000\"}},{\"insert\":\"b\","
                                   "\"attributes\":{\"background\":\"#80ffff00\"}},{\"insert\":\"\\n\"}]"));
    }

    void anUnreadableStoredTextIsShownAndNeverSavedOver() {
        // Truncated JSON, which cannot be parsed as a Delta.
        const QString broken = QStringLiteral("[{\"insert\":\"half");
        MyQuillEditor e(broken);
        QVERIFY(e.loadFailed());
        QVERIFY(e.textEdit()->isReadOnly());
        // The raw stored string is shown as the first line.
        QCOMPARE(e.document()->firstBlock().text(), broken);
        press(e, QStringLiteral("x"));
        // Read-only with no content, so typing changes nothing and a caller gets nothing to save
        // over the stored text.
        QVERIFY(!e.getDocContent());
        // An empty string and a lone newline also give no content.
        QVERIFY(!MyQuillEditor(QString()).getDocContent());
        QVERIFY(!MyQuillEditor(QString::fromUtf8(R"([{"insert":"\n"}])")).getDocContent());
    }

    void multipleRowsWrapTheToolbar() {
        MyQuillEditor e;
        // At 240 px wide, twelve buttons do not fit in one row.
        e.resize(240, 400);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        auto* scroll = e.findChild<QScrollArea*>();
        QCOMPARE(scroll->widget(), e.toolbar());
        const int oneRow = e.toolbar()->height();
        // Multi-row mode takes the toolbar out of the scroll area so it can wrap into more than
        // two rows within the editor's width.
        e.setMultiRowsDisplay(true);
        // Gives the layout time to settle before the heights are measured.
        QTest::qWait(50);
        QVERIFY(scroll->widget() != e.toolbar());
        QVERIFY(e.toolbar()->height() > 2 * oneRow);
        QVERIFY(e.toolbar()->width() <= e.width());
        // Turning multi-row mode off puts the toolbar back into the scroll area at once.
        e.setMultiRowsDisplay(false);
        QCOMPARE(scroll->widget(), e.toolbar());
    }
};

// The class is declared in this .cpp file, so its moc output is included below to make Q_OBJECT
// work.
QTEST_MAIN(MyQuillEditorTest)
#include "my_quill_editor_test.moc"
