#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

#include "core/get/get.h"
#include "core/utils/app_pictures.h"
#include "data/providers/storage_controller.h"
#include "presentation/app/wiring.h"
#include "presentation/widgets/personalized_background_container.h"

using Container = PersonalizedBackgroundContainer;

class BackgroundContainerTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString redPicture;

    void usePicture(const QString& name, int mask) {
        Get::putInstance(std::make_unique<Container::SettingsSource>(
            Container::SettingsSource{[name, mask] { return Container::Settings{name, mask}; }}));
    }

    static QPalette palette(bool dark) {
        QPalette p;
        p.setColor(QPalette::Window, dark ? QColor(0x202020) : QColor(0xFAFAFA));
        return p;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        redPicture = dir.filePath("red.png");
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(redPicture));
    }
    void cleanup() { Get::remove<Container::SettingsSource>(); }

    // clang-format off
    void layers_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("notebook");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("override");  // -1: the stored strength
        QTest::addColumn<bool>("drawsPicture");
        QTest::addColumn<int>("maskAlpha");  // -1: no mask
        const QString def = Container::kDefaultPicture;
        QTest::newRow("default picture, light: no mask") << def << true << false << "" << false << -1 << true << -1;
        QTest::newRow("default picture, dark: mask") << def << true << false << "" << true << -1 << true << 128;
        QTest::newRow("custom picture, light: mask") << "/p/x.jpg" << true << false << "" << false << -1 << true << 128;
        QTest::newRow("override 0: transparent") << "/p/x.jpg" << true << false << "" << false << 0 << true << 0;
        QTest::newRow("override 100: opaque") << "/p/x.jpg" << true << false << "" << true << 100 << true << 255;
        QTest::newRow("override clamped") << "/p/x.jpg" << true << false << "" << true << 250 << true << 255;
        QTest::newRow("no background") << def << false << false << "" << true << -1 << false << -1;
        QTest::newRow("notebook inside layout") << "/p/x.jpg" << true << true << "" << true << -1 << false << -1;
        QTest::newRow("notebook as its own page") << "/p/x.jpg" << true << true << "/NoteListPage" << true << -1
                                                  << true << -1;
    }
    // clang-format on
    void layers() {
        QFETCH(QString, picture);
        QFETCH(bool, show);
        QFETCH(bool, notebook);
        QFETCH(QString, route);
        QFETCH(bool, dark);
        QFETCH(int, override);
        QFETCH(bool, drawsPicture);
        QFETCH(int, maskAlpha);
        const auto l = Container::layersFor({picture, 50}, show,
                                            notebook ? std::optional(FeatureOption::Notebook) : std::nullopt,
                                            override < 0 ? std::nullopt : std::optional(override), dark, route);
        QCOMPARE(l.picture, drawsPicture);
        QCOMPARE(l.base, drawsPicture);
        if (drawsPicture) {
            QCOMPARE(l.baseColor, dark ? QColor(Qt::black) : QColor(0xDDDDDD));
            QCOMPARE(l.picturePath, Container::resolvePicture(picture));
        }
        QCOMPARE(l.mask, maskAlpha >= 0);
        if (maskAlpha >= 0) {
            QCOMPARE(l.maskColor.rgb(), dark ? QColor(0x111111).rgb() : QColor(0xEEEEEE).rgb());
            QVERIFY(std::abs(l.maskColor.alpha() - maskAlpha) <= 1);
        }
    }

    void otherFeaturesKeepTheirMask() {
        const auto l = Container::layersFor({"/p/x.jpg", 30}, true, FeatureOption::Tomato, std::nullopt, false, "");
        QVERIFY(l.picture);
        QVERIFY(l.mask);
    }

    void resolvesAssetsAndFiles() {
        QCOMPARE(Container::resolvePicture("lib/assets/images/0.jpg"), QString(":/assets/images/0.jpg"));
        QCOMPARE(Container::resolvePicture("/home/u/.local/share/morvik/background_images/a.png"),
                 QString("/home/u/.local/share/morvik/background_images/a.png"));
    }

    // clang-format off
    void drawsPictureMaskAndPage_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("no mask strength shows the picture") << 0 << QColor(Qt::red);
        QTest::newRow("full mask hides it") << 100 << QColor(0xEEEEEE);
    }
    // clang-format on
    void drawsPictureMaskAndPage() {
        QFETCH(int, mask);
        QFETCH(QColor, expected);
        usePicture(redPicture, mask);
        auto* page = new QLabel("page");
        page->setObjectName("page");
        Container c(page);
        c.setPalette(palette(false));
        c.resize(300, 200);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        const QImage shot = c.grab().toImage();
        // A corner is background; the page itself sits on top.
        QCOMPARE(shot.pixelColor(5, 5).rgb(), expected.rgb());
        QCOMPARE(page->parentWidget(), &c);
        QVERIFY(page->isVisible());
    }

    void followsTheStoredProfile() {
        QTemporaryDir settings;
        Wiring::storage(StorageController::openIn(settings.path()));
        StorageController& storage = *Get::find<StorageController>();
        auto profile = storage.profile();
        profile->settingConfig.personalizedBackgroundName = redPicture;
        profile->settingConfig.personalizedBackgroundMaskScale = 0;
        storage.setProfile(profile);

        Container c(new QWidget);
        c.setPalette(palette(false));
        c.resize(120, 80);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QCOMPARE(Container::currentSettings().pictureName, redPicture);
        QCOMPARE(c.grab().toImage().pixelColor(10, 10).rgb(), QColor(Qt::red).rgb());

        // A saved profile with a full mask covers the picture.
        profile->settingConfig.personalizedBackgroundMaskScale = 100;
        storage.setProfile(profile);
        QCOMPARE(c.currentLayers().maskColor.alpha(), 255);
        QCOMPARE(c.grab().toImage().pixelColor(10, 10).rgb(), QColor(0xEEEEEE).rgb());
        Get::reset();
    }

    // A picture decoded ahead on its own thread draws exactly as one decoded
    // at the first paint, whether the size asked for ahead was the one drawn
    // or not, and a missing one still leaves the base colour.
    // clang-format off
    void prefetchedPictureDrawsTheSame_data() {
        QTest::addColumn<QSize>("ahead");
        QTest::addColumn<bool>("missing");
        QTest::newRow("the size drawn") << QSize(300, 200) << false;
        QTest::newRow("another size") << QSize(310, 190) << false;
        QTest::newRow("missing picture") << QSize(300, 200) << true;
    }
    // clang-format on
    void prefetchedPictureDrawsTheSame() {
        QFETCH(QSize, ahead);
        QFETCH(bool, missing);
        const QString path = missing ? dir.filePath("gone.jpg") : dir.filePath("gradient.jpg");
        if (!missing) {
            QImage img(333, 171, QImage::Format_RGB32);
            QPainter p(&img);
            QLinearGradient g(0, 0, 333, 171);
            g.setColorAt(0, Qt::blue);
            g.setColorAt(1, Qt::yellow);
            p.fillRect(img.rect(), g);
            p.end();
            QVERIFY(img.save(path));
        }
        usePicture(path, 0);
        const auto draw = [] {
            Container c(new QWidget);
            c.setPalette(palette(false));
            c.resize(300, 200);
            c.show();
            if (!QTest::qWaitForWindowExposed(&c)) return QImage();
            return c.grab().toImage();
        };
        QPixmapCache::clear();
        const QImage plain = draw();
        QPixmapCache::clear();
        Container::prefetch(ahead);
        const QImage prefetched = draw();
        AppPictures::dropPrefetched();
        QVERIFY(!plain.isNull());
        QCOMPARE(prefetched, plain);
        QCOMPARE(plain.pixelColor(150, 100).rgb() == QColor(0xDDDDDD).rgb(), missing);
    }

    void unreadablePictureLeavesTheBaseColour() {
        usePicture(dir.filePath("missing.jpg"), 0);
        Container c(new QWidget);
        c.setPalette(palette(true));
        c.resize(100, 100);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QCOMPARE(c.grab().toImage().pixelColor(50, 50).rgb(), QColor(Qt::black).rgb());
    }
};

QTEST_MAIN(BackgroundContainerTest)
#include "background_container_test.moc"
