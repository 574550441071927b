#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "core/translations/translation_service.h"
#include "core/utils/toast_utils.h"
#include "tour_pages.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 750;

// TODO(theme-views): take the palettes from the theme controller.
QPalette themePalette(bool dark) {
    QPalette p = QApplication::style()->standardPalette();
    const QColor primary(0xF44336);
    const QColor window = dark ? QColor(0x202020) : QColor(0xFAFAFA);
    const QColor text = dark ? QColor(Qt::white) : QColor(0x333333);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::Base, dark ? QColor(0x222222) : QColor(Qt::white));
        p.setColor(group, QPalette::Button, dark ? QColor(0x333333) : QColor(0xEEEEEE));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, primary);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

QString tourDir() {
    const QString dir = qEnvironmentVariable("MORVIK_TOUR_DIR");
    return dir.isEmpty() ? QStringLiteral(MORVIK_TOUR_DEFAULT_DIR) : dir;
}

// The number of different colours, counting up to `enough`.
int distinctColours(const QImage& img, int enough) {
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            seen.insert(img.pixel(x, y));
            if (seen.size() >= enough) return int(seen.size());
        }
    return int(seen.size());
}

}  // namespace

class TourTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QVERIFY(QDir().mkpath(tourDir()));
        QVERIFY(!tour::pages().empty());
    }

    void shots_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("page");
        for (const char* language : {"zh", "en"})
            for (bool dark : {false, true})
                for (int i = 0; i < int(tour::pages().size()); ++i)
                    QTest::addRow("%s_%s_%s", language, dark ? "dark" : "light",
                                  qPrintable(tour::pages()[size_t(i)].name))
                        << QString(language) << dark << i;
    }

    void shots() {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, page);
        const tour::Page& p = tour::pages()[size_t(page)];
        TranslationService::setLanguage(language);
        QApplication::setPalette(themePalette(dark));
        tour::prepare(dark);

        QWidget canvas;
        canvas.setFixedSize(kWidth, kHeight);
        p.build(&canvas);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        // Let slides and fades come to rest.
        QTest::qWait(300);
        const QImage shot = canvas.grab().toImage();
        ToastUtils::dismiss();

        QCOMPARE(shot.size(), QSize(kWidth, kHeight) * canvas.devicePixelRatioF());
        QVERIFY2(distinctColours(shot, 16) >= 16, "the page is (nearly) one flat colour");
        const QString file = QStringLiteral("%1/%2_%3_%4.png")
                                 .arg(tourDir(), language, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                      p.name);
        QVERIFY2(shot.save(file), qPrintable("cannot write " + file));
        QVERIFY(QFileInfo(file).size() > 0);
    }

    void cleanupTestCase() { TranslationService::setLanguage("zh"); }
};

QTEST_MAIN(TourTest)
#include "tour_test.moc"
