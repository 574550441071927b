/*
 * Renders every tour page in each language (zh, en) and theme (light, dark), checks the result and
 * saves it as a PNG. shots_data makes one row per language, theme and page, and shots runs each
 * row: it applies the language and theme, builds the page on a fixed-size canvas, shows it and
 * waits until it settles while stderr is captured. It then checks the log, the image size and
 * colour variety, and writes the file. initTestCase creates the SettledLoop that all rows share,
 * and cleanupTestCase releases it and restores zh.
 */
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "core/theme/theme_applier.h"
#include "core/translations/translation_service.h"
#include "support/capture_stderr.h"
#include "support/settled_loop.h"
#include "presentation/widgets/toast_utils.h"
#include "tour_pages.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 750;
// zlib's level 2 (Qt maps quality 0..100 onto levels 9..0).
constexpr int kPngQuality = 70;

// MORVIK_TOUR_DIR chooses the output directory; when it is unset or empty, the build-time default
// is used.
QString tourDir() {
    const QString dir = qEnvironmentVariable("MORVIK_TOUR_DIR");
    return dir.isEmpty() ? QStringLiteral(MORVIK_TOUR_DEFAULT_DIR) : dir;
}

// The number of different colours, counting up to `enough`.
int distinctColours(const QImage& img, int enough) {
    // Samples every third pixel in each direction, so a 1024 x 750 image is read at most at 342 x
    // 250 points, and returns early once `enough` colours are seen.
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
        // The program's own application font, as app_entry sets it.
        ThemeApplier::applyFont();
        QVERIFY(QDir().mkpath(tourDir()));
        QVERIFY(!tour::pages().empty());
        settled_ = std::make_unique<testsupport::SettledLoop>();
    }

    void shots_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("page");
        // Rows are named like "en_dark_<page name>", and there are 2 x 2 x page-count of them.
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
        // Language and theme must be applied before build, as Page's contract requires.
        TranslationService::setLanguage(language);
        tour::prepare(dark);

        QWidget canvas;
        canvas.setFixedSize(kWidth, kHeight);
        QImage shot;
        bool exposed = false;
        bool rested = false;
        // The captured log is searched below and replayed afterwards, so the output still appears.
        const QByteArray log = captureStderr([&] {
            p.build(&canvas);
            canvas.show();
            exposed = QTest::qWaitForWindowExposed(&canvas);
            // Slides and fades at their end, and all they caused handled.
            rested = settled_->rest();
            shot = canvas.grab().toImage();
        });
        std::fwrite(log.constData(), 1, size_t(log.size()), stderr);
        ToastUtils::dismiss();
        // The verifications run only after the log is replayed and toasts are dismissed, because a
        // failing QVERIFY returns early.
        QVERIFY(exposed);
        QVERIFY2(rested, "the page kept the event loop busy: it never came to rest");
        // Every picture and document a page names is there.
        QVERIFY2(!log.contains("picture missing"), log.constData());
        QVERIFY2(!log.contains("document missing"), log.constData());

        // grab() is in device pixels, so at a ratio of 2 this expects 2048 x 1500.
        QCOMPARE(shot.size(), QSize(kWidth, kHeight) * canvas.devicePixelRatioF());
        QVERIFY2(distinctColours(shot, 16) >= 16, "the page is (nearly) one flat colour");
        const QString file = QStringLiteral("%1/%2_%3_%4.png")
                                 .arg(tourDir(), language, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                      p.name);
        // Lightly compressed: the default level takes half of the whole run.
        QVERIFY2(shot.save(file, "PNG", kPngQuality), qPrintable("cannot write " + file));
        QVERIFY(QFileInfo(file).size() > 0);
    }

    void cleanupTestCase() {
        settled_.reset();
        TranslationService::setLanguage("zh");
    }

private:
    std::unique_ptr<testsupport::SettledLoop> settled_;
};

QTEST_MAIN(TourTest)
#include "tour_test.moc"
