/*
 * Checks that DeltaDocument, which keeps a Delta inside a QTextDocument, gives back exactly the
 * JSON it was given, and that DeltaHighlighter draws looks and lists from the attributes. Each
 * test loads a fixture with setDelta, then edits it through a QTextCursor, changeLines,
 * changeInline or insertDelta. It then compares the JSON from jsonOf with an expected string, so
 * key order and run merging matter. lookAt reads what the highlighter drew from the block layout
 * rather than the stored character formats. Undo is checked one undoStep per edit.
 */
#include <QTextBlock>
#include <QTextList>
#include <QtTest>

#include "richtext/delta_document.h"
#include "richtext/delta_highlighter.h"

using richtext::Delta;
using richtext::DeltaDocument;
namespace json = richtext::json;

namespace {

// Fixtures are meant to be valid. On a parse failure qFatal stops the whole run with the parser's
// message, so an empty result is never dereferenced.
Delta parsed(const QString& text) {
    QString error;
    auto d = Delta::parse(text, &error);
    if (!d) qFatal("bad fixture: %s", qPrintable(error));
    return *d;
}

// Serialises the whole document, closing line break included, so results compare as exact strings.
QString jsonOf(const DeltaDocument& doc) { return doc.delta().toJsonQString(); }

// The look drawn at a position of a block.
QTextCharFormat lookAt(const QTextBlock& block, int offset) {
    // Ranges are half-open: a range with start 0 and length 5 covers offsets 0 to 4. With no
    // covering range, a default format is returned, whose properties read as unset.
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (offset >= r.start && offset < r.start + r.length) return r.format;
    return QTextCharFormat();
}

// Every row is stored text as the editor writes it (normalised), so it
// must come back character for character. (Texts holding a quote and a
// hash are not raw strings: moc misreads them.)
// clang-format off
void roundTripRows() {
    // A single column, because each row is both the input and the expected output.
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << R"([{"insert":"Hello world\nsecond line\n"}])";
    QTest::newRow("bold mid-line") << R"([{"insert":"Hello "},{"insert":"bold","attributes":{"bold":true}},{"insert":" world\n"}])";
    QTest::newRow("colour and background") << "[{\"insert\":\"red\",\"attributes\":{\"color\":\"#E60000\"}},{\"insert\":\" on \"},{\"insert\":\"lime\",\"attributes\":{\"background\":\"#8000ff00\",\"italic\":true,\"strike\":true}},{\"insert\":\" bad\",\"attributes\":{\"color\":\"red\"}},{\"insert\":\"\\n\"}]";
    QTest::newRow("headers 1-3") << R"([{"insert":"One"},{"insert":"\n","attributes":{"header":1}},{"insert":"Two"},{"insert":"\n","attributes":{"header":2}},{"insert":"Three"},{"insert":"\n","attributes":{"header":3}},{"insert":"body\n"}])";
    QTest::newRow("adjacent ordered and bullet lists") << R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"c"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"d"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"e"},{"insert":"\n","attributes":{"list":"ordered"}}])";
    QTest::newRow("checked and unchecked") << R"([{"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"todo"},{"insert":"\n\n","attributes":{"list":"unchecked"}}])";
    QTest::newRow("multi-line code block") << R"([{"insert":"int a = 1;"},{"insert":"\n","attributes":{"code-block":true}},{"insert":"\treturn a;"},{"insert":"\n\n","attributes":{"code-block":true}},{"insert":"after\n"}])";
    QTest::newRow("blockquote") << R"([{"insert":"quoted "},{"insert":"words","attributes":{"italic":true}},{"insert":"\n","attributes":{"blockquote":true}}])";
    QTest::newRow("stamp mid-line") << R"([{"insert":"at "},{"insert":{"timeStamp":"2026-12-16 08:00:00 Wednesday"}},{"insert":" we met\n"}])";
    QTest::newRow("two adjacent stamps") << R"([{"insert":{"timeStamp":"2026-12-16 08:00:00 Wednesday"}},{"insert":{"timeStamp":"2026-12-16 08:00:01 Wednesday"}},{"insert":{"timeStamp":"2026-12-16 08:00:01 Wednesday"},"attributes":{"bold":true}},{"insert":"\n"}])";
    // Attributes and embeds the document does not know must survive unchanged, nested key order
    // included ("z" before "a").
    QTest::newRow("unknown attributes and embed") << R"([{"insert":"link","attributes":{"link":"https://example.invalid/","bold":true,"font":"serif"}},{"insert":{"image":"file:///etc/passwd","alt":{"z":1,"a":2}},"attributes":{"width":"100"}},{"insert":"x"},{"insert":"\n","attributes":{"align":"center","header":2,"code-block":"plain"}}])";
    QTest::newRow("CJK and emoji") << R"([{"insert":"中文笔记 😀👩‍👩‍👧 ","attributes":{"bold":true}},{"insert":"日本語\n"}])";
    // CR LF pairs stay two characters each and are not turned into line breaks of their own.
    QTest::newRow("CR LF") << "[{\"insert\":\"one\\r\\ntwo\\r\\n\\r\\n\"}]";
    QTest::newRow("U+2029") << "[{\"insert\":\"para\u2029graph\u2029\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]";
    QTest::newRow("no-break space") << "[{\"insert\":\"a\u00a0b \u00a0\\n\"}]";
    // U+FDD0, U+FDD1, U+2028 and U+FFFC have special meanings inside QTextDocument, yet they must
    // still come back as stored.
    QTest::newRow("frame marks, lone CR, U+2028, U+FFFC") << "[{\"insert\":\"x\ufdd0y\ufdd1z\\rw\u2028v\ufffcu\\n\"}]";
}
// clang-format on

}  // namespace

// The document kept in a QTextDocument: what goes in comes out, and the
// look and the lists follow the attributes.
class DeltaDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data() { roundTripRows(); }
    void roundTrip() {
        // Rows are already normalised, so parsing and serialising alone must give the row back
        // before the document is involved.
        QFETCH(QString, stored);
        const Delta d = parsed(stored);
        QCOMPARE(d.toJsonQString(), stored);
        DeltaDocument doc;
        doc.setDelta(d);
        QCOMPARE(jsonOf(doc), stored);
        // Positions in the document are positions in the delta.
        QCOMPARE(qsizetype(doc.characterCount()), d.length());
        // A copy of everything, pasted into an empty document, is the same
        // document followed by the empty line pasted into.
        DeltaDocument pasted;
        QTextCursor c(&pasted);
        // The range 0 to characterCount() takes everything, closing break included. It is pasted
        // at position 0 of an empty document, whose own break stays after it.
        pasted.insertDelta(c, doc.delta(0, doc.characterCount()));
        Delta expected = d;
        // For example, the "plain" row gains one more empty line at its end.
        expected.insert(QStringLiteral("\n"));
        QCOMPARE(jsonOf(pasted), expected.toJsonQString());
    }

    // The fixture has eight lines, block numbers 0 to 7: a header 1, two ordered items, a bullet,
    // a checked item, an unchecked item, a code-block line and a red line.
    void theLookFollowsTheAttributes() {
        DeltaDocument doc;
        richtext::DeltaHighlighter look(&doc);
        doc.setDelta(parsed(QString::fromUtf8(
            "[{\"insert\":\"Title\"},{\"insert\":\"\\n\",\"attributes\":{\"header\":1}},{\"insert\":\"a\"},{\"insert\":"
            "\"\\n\",\"attributes\":{\"list\":\"ordered\"}},{\"insert\":\"b\"},{\"insert\":\"\\n\",\"attributes\":{"
            "\"list\":\"ordered\"}},{\"insert\":\"c\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"bullet\"}},{"
            "\"insert\":\"d\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"checked\"}},{\"insert\":\"e\"},{"
            "\"insert\":\"\\n\",\"attributes\":{\"list\":\"unchecked\"}},{\"insert\":\"code\"},{\"insert\":\"\\n\","
            "\"attributes\":{\"code-block\":true}},{\"insert\":\"red\",\"attributes\":{\"color\":\"#80ff0000\"}},{"
            "\"insert\":\"\\n\"}]")));
        const QTextCharFormat tf = lookAt(doc.findBlockByNumber(0), 0);
        QCOMPARE(tf.fontWeight(), int(QFont::Bold));
        // Header level 1 gives a size adjustment of 3. The header 2 case below gives 2.
        QCOMPARE(tf.intProperty(QTextFormat::FontSizeAdjustment), 3);
        // The look is drawn, not stored.
        QVERIFY(!doc.findBlockByNumber(0).begin().fragment().charFormat().hasProperty(QTextFormat::FontWeight));
        // Runs of the same kind share one list, another kind starts another.
        QTextList* ordered = doc.findBlockByNumber(1).textList();
        QVERIFY(ordered);
        QCOMPARE(ordered->count(), 2);
        // Ordered lines map to ListDecimal.
        QCOMPARE(ordered->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(doc.findBlockByNumber(2).textList(), ordered);
        QTextList* bullet = doc.findBlockByNumber(3).textList();
        QVERIFY(bullet && bullet != ordered);
        // Checked and unchecked lines share one list and are told apart only by the block marker.
        QTextList* checks = doc.findBlockByNumber(4).textList();
        QVERIFY(checks && checks != bullet);
        QCOMPARE(doc.findBlockByNumber(5).textList(), checks);
        QCOMPARE(doc.findBlockByNumber(4).blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
        QCOMPARE(doc.findBlockByNumber(5).blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
        // A code block is not a list and is drawn in a fixed-pitch font.
        QVERIFY(!doc.findBlockByNumber(6).textList());
        QVERIFY(lookAt(doc.findBlockByNumber(6), 0).fontFixedPitch());
        // The alpha 0x80 in "#80ff0000" is kept, so the colour is compared as ARGB.
        QCOMPARE(lookAt(doc.findBlockByNumber(7), 0).foreground().color(), QColor::fromRgba(0x80FF0000u));
    }

    // The lines start as ordered, bullet, ordered, which makes three separate lists.
    void editsKeepTheListsAndTheLookInStep() {
        DeltaDocument doc;
        richtext::DeltaHighlighter look(&doc);
        const QString start = QString::fromUtf8(
            R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"c"},{"insert":"\n","attributes":{"list":"ordered"}}])");
        doc.setDelta(parsed(start));
        // The middle line becomes ordered: the three join one list.
        QTextCursor c(doc.findBlockByNumber(1));
        // changeLines hands each touched line's attributes to the function and stores what it
        // returns. The cursor c stays in block 1 for both changes.
        doc.changeLines(c, [](json::object line) { return richtext::withAttribute(line, "list", "ordered"); });
        QTextList* l = doc.findBlockByNumber(0).textList();
        QVERIFY(l);
        QCOMPARE(l->count(), 3);
        // It leaves the list again: two lists around a plain line.
        doc.changeLines(c, [](json::object line) { return richtext::withoutAttribute(line, "list"); });
        QVERIFY(!doc.findBlockByNumber(1).textList());
        QVERIFY(doc.findBlockByNumber(0).textList() != doc.findBlockByNumber(2).textList());
        // Leaving a list also clears the indent that list membership gave the block.
        QCOMPARE(doc.findBlockByNumber(1).blockFormat().indent(), 0);
        // One undo step each, back to the start.
        doc.undoStep();
        doc.undoStep();
        QCOMPARE(jsonOf(doc), start);
        QCOMPARE(doc.findBlockByNumber(0).textList()->count(), 1);
        QVERIFY(doc.findBlockByNumber(1).textList() != doc.findBlockByNumber(0).textList());
        // Joining a heading with the plain line below gives the heading's
        // look to the whole line.
        doc.setDelta(parsed(
            QString::fromUtf8(R"([{"insert":"Head"},{"insert":"\n","attributes":{"header":2}},{"insert":"tail\n"}])")));
        QTextCursor join(&doc);
        // Position 4 is the header's line break right after "Head". Deleting it joins the lines,
        // and the merged line keeps that break's header 2.
        join.setPosition(4);
        join.deleteChar();
        QCOMPARE(jsonOf(doc),
                 QString::fromUtf8(R"([{"insert":"Headtail"},{"insert":"\n","attributes":{"header":2}}])"));
        // Offset 6 falls in the "tail" part of "Headtail", which shows that the header look now
        // covers the joined text.
        QCOMPARE(lookAt(doc.firstBlock(), 6).intProperty(QTextFormat::FontSizeAdjustment), 2);
        doc.undoStep();
        QCOMPARE(
            jsonOf(doc),
            QString::fromUtf8(R"([{"insert":"Head"},{"insert":"\n","attributes":{"header":2}},{"insert":"tail\n"}])"));
    }

    // The bold embed sits at position 0, and position 1 is just after it.
    void typingNextToAnEmbedGivesText() {
        DeltaDocument doc;
        doc.setDelta(
            parsed(QString::fromUtf8(R"([{"insert":{"timeStamp":"t"},"attributes":{"bold":true}},{"insert":"\n"}])")));
        QTextCursor c(&doc);
        c.setPosition(1);
        // What a text edit does when typing: the format of the character
        // before the cursor.
        c.insertText(QStringLiteral("ab"), c.charFormat());
        // The typed text takes the embed's bold but stays text in a separate run, since embeds
        // never merge with text.
        QCOMPARE(
            jsonOf(doc),
            QString::fromUtf8(
                R"([{"insert":{"timeStamp":"t"},"attributes":{"bold":true}},{"insert":"ab","attributes":{"bold":true}},{"insert":"\n"}])"));
    }

    // Inserts a piece at position 4, between "Head" and "Tail". The piece has a bullet break in
    // the middle and no closing break.
    void aPastedLineBreakEndsTheLineWithItsAttributes() {
        DeltaDocument doc;
        doc.setDelta(parsed(QString::fromUtf8(R"([{"insert":"HeadTail"},{"insert":"\n","attributes":{"header":1}}])")));
        QTextCursor c(&doc);
        c.setPosition(4);
        doc.insertDelta(
            c,
            *Delta::parsePiece(QString::fromUtf8(
                R"([{"insert":"x"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"y","attributes":{"italic":true}}])")));
        // "Headx" ends at the pasted break with its bullet. The italic "y" runs into "Tail", whose
        // line keeps the original header 1.
        QCOMPARE(
            jsonOf(doc),
            QString::fromUtf8(
                R"([{"insert":"Headx"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"y","attributes":{"italic":true}},{"insert":"Tail"},{"insert":"\n","attributes":{"header":1}}])"));
        // The whole paste is undone as one step.
        doc.undoStep();
        QCOMPARE(jsonOf(doc),
                 QString::fromUtf8(R"([{"insert":"HeadTail"},{"insert":"\n","attributes":{"header":1}}])"));
    }

    void inlineChangesKeepUnknownAttributesAndEmbeds() {
        DeltaDocument doc;
        doc.setDelta(
            parsed(QString::fromUtf8("[{\"insert\":\"ab\",\"attributes\":{\"font\":\"serif\",\"color\":\"#ff0000\"}},{"
                                     "\"insert\":{\"timeStamp\":\"t\"}},{\"insert\":\"\\n\"}]")));
        QTextCursor c(&doc);
        // Selects positions 1 to 3: the "b" and the embed.
        c.setPosition(1);
        c.setPosition(3, QTextCursor::KeepAnchor);
        doc.changeInline(c, [](json::object a) { return richtext::withAttribute(a, "bold", true); });
        // Bold is added after the existing keys, so "font" and "color" keep their order. The
        // unselected "a" is split into its own run.
        QCOMPARE(jsonOf(doc),
                 QString::fromUtf8(
                     "[{\"insert\":\"a\",\"attributes\":{\"font\":\"serif\",\"color\":\"#ff0000\"}},{\"insert\":\"b\","
                     "\"attributes\":{\"font\":\"serif\",\"color\":\"#ff0000\",\"bold\":true}},{\"insert\":{"
                     "\"timeStamp\":\"t\"},\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]"));
        // Every selected character is now bold, so this holds. "font" fails below because the
        // embed has no font.
        QVERIFY(doc.selectionHas(c, "bold", true));
        QVERIFY(!doc.selectionHas(c, "font", "serif"));
    }

    void nothingIsEverFetched() {
        DeltaDocument doc;
        // The document gives no resource for an image URL, so an embed never makes it load a file.
        QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd"))).isValid());
    }
};

// QTEST_MAIN creates a GUI application object, which the text layout and fonts used above need.
QTEST_MAIN(DeltaDocumentTest)
#include "delta_document_test.moc"
