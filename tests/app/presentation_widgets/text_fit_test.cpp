/*
 * Checks that TextFit::fit gets the app's translated labels into the fixed boxes the app gives
 * them, in English and in Chinese. fits_data builds one row per language, label key and box. The
 * boxes come from the text rects of NormalButtons of set sizes and from the fan lines of the
 * four-quadrant page. fits then looks the label up and fits it, checking the font's floor and
 * ceiling, the line count, the total height, the width of each line, and that what shows is the
 * label's own start, elided only where the row allows it. The language is global state in
 * TranslationService, so both the data function and cleanupTestCase set it back to Chinese.
 */
#include <QApplication>
#include <QFontMetricsF>
#include <QTest>

#include "core/constants/app_enums.h"
#include "core/theme/app_style.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/widgets/normal_button.h"
#include "presentation/widgets/text_fit.h"

// Labels that must fit their fixed boxes in both languages: the editor's
// level grid and name-size buttons, and the two lines of the board's
// centre-disc titles.
namespace {

// The order matches kAdviceKeys index by index; index 0 is the only name that must show whole on
// the English disc.
const char* const kNameKeys[4] = {"important_urgent_abbr", "important_not_urgent_abbr", "urgent_not_important_abbr",
                                  "not_important_not_urgent_abbr"};
const char* const kAdviceKeys[4] = {"do_it_now", "do_it_planning", "do_it_authorize", "do_it_reduce"};

// Drops spaces and newlines so that texts compare by their characters alone, whatever breaks the
// fit put in; "Do it\nnow" and "Do it now" both become "Doitnow".
QString squeezed(QString s) {
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\n'));
    return s;
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT

    void addRows(const char* where, const QString& language, const char* key, const QSizeF& box, int pixelSize,
                 bool bold, int maxLines, bool whole) {
        // Rows are named like "level grid en small", so a failure names the place, the language
        // and the key.
        QTest::addRow("%s %s %s", where, qPrintable(language), key)
            << language << QString::fromLatin1(key) << box << pixelSize << bold << maxLines << whole;
    }

private slots:
    // Every run of fits leaves the global language at its own row's language, so Chinese is
    // restored once all rows are done.
    void cleanupTestCase() { TranslationService::setLanguage(QStringLiteral("zh")); }

    void fits_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<int>("pixelSize");  // the size asked for
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("whole");  // must show without eliding
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            // The level grid: 100 x 30 buttons.
            TranslationService::setLanguage(language);
            NormalButton level(QStringLiteral("x"));
            level.setButtonSize(100, 30);
            for (const char* key : kNameKeys)
                addRows("level grid", language, key, level.textRect().size(), 14, false, 0, true);
            NormalButton size(QStringLiteral("x"));
            size.setButtonSize(50, 30);
            for (const char* key : {"small", "medium", "big"})
                addRows("name size", language, key, size.textRect().size(), 18, false, 0, true);
            // The centre disc: the name on the outer line, the advice on the
            // inner; Chinese names and every advice show whole.
            for (const FourQuadrantPage::FanLine& line : FourQuadrantPage::fanLines(FourQuadrantPage::kFanSize)) {
                // The height is the span between the line's near and far edges, and the width is
                // the line's own width.
                const QSizeF box(line.width, line.far - line.near);
                for (int i = 0; i < 4; ++i) {
                    // Name lines get bold names, and only English names other than index 0 may be
                    // elided; advice lines get the plain advice, which must always show whole.
                    if (line.name)
                        addRows("disc name", language, kNameKeys[i], box, 12, true, 1,
                                language == QStringLiteral("zh") || i == 0);
                    else
                        addRows("disc advice", language, kAdviceKeys[i], box, 12, false, 1, true);
                }
            }
        }
        TranslationService::setLanguage(QStringLiteral("zh"));
    }

    void fits() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QSizeF, box);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(int, maxLines);
        QFETCH(bool, whole);
        // Each row sets its own language before the lookup, because tr reads the global language.
        TranslationService::setLanguage(language);
        const QString text = TranslationService::tr(key);
        QFont font = QApplication::font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        const TextFit::Result r = TextFit::fit(text, font, box, maxLines);

        QVERIFY2(r.font.pixelSize() >= TextFit::kMinPixelSize, qPrintable(QString::number(r.font.pixelSize())));
        QVERIFY(r.font.pixelSize() <= pixelSize);
        QVERIFY(!r.lines.isEmpty());
        if (maxLines > 0) QVERIFY(r.lines.size() <= maxLines);
        // The hundredth of a pixel allows for floating rounding in line count times line height.
        QVERIFY(r.lines.size() * r.lineHeight <= box.height() + 0.01);
        const QFontMetricsF m(r.font);
        for (const QString& line : r.lines)
            QVERIFY2(m.horizontalAdvance(line) <= box.width() + 0.5,
                     qPrintable(QStringLiteral("\"%1\" is %2 wide in %3")
                                    .arg(line)
                                    .arg(m.horizontalAdvance(line))
                                    .arg(box.width())));
        // Never cut at the start: the text shown begins as the label does.
        const QString shown = r.lines.join(QLatin1Char(' '));
        // The ellipsis U+2026 is removed before the prefix test, so a shown "Im…" is checked as
        // "Im" against the label's start.
        QVERIFY2(squeezed(text).startsWith(squeezed(shown).remove(QChar(0x2026))), qPrintable(shown));
        // An elided result must come from a row that allows it and must end in an ellipsis;
        // otherwise every character of the label must show.
        if (r.elided) {
            QVERIFY2(!whole, qPrintable(QStringLiteral("\"%1\" elided to \"%2\"").arg(text, shown)));
            QVERIFY(r.lines.last().endsWith(QChar(0x2026)));
        } else {
            QCOMPARE(squeezed(shown), squeezed(text));
        }
    }

    // A label too long for its box at the floor is elided at its end, never
    // scaled below 10 px.
    void tooLongIsElidedAtTheEnd() {
        QFont font = QApplication::font();
        font.setPixelSize(14);
        const TextFit::Result r = TextFit::fit(QStringLiteral("Important and urgent, do it now"), font, QSizeF(40, 14));
        // A 40 by 14 box cannot hold this sentence even at the floor, so the size stops at
        // kMinPixelSize and the single line is cut.
        QCOMPARE(r.font.pixelSize(), TextFit::kMinPixelSize);
        QCOMPARE(r.lines.size(), 1);
        QVERIFY(r.elided);
        QVERIFY(r.lines.first().startsWith(QStringLiteral("Im")));
        QVERIFY(r.lines.first().endsWith(QChar(0x2026)));
    }
};

QTEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
