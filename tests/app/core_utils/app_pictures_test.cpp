#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

#include "core/utils/app_pictures.h"

namespace {

QByteArray mappedFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

}  // namespace

class AppPicturesTest : public QObject {
    Q_OBJECT

private slots:
    // First, while no picture has been read in this process: our own PNGs
    // are read by the built-in handler, without loading every image plugin
    // to ask whether one of them knows the format.
    void ownPngLoadsNoPlugin() {
        QVERIFY(!AppPictures::image(AppPictures::kLogo).isNull());
        QVERIFY(!AppPictures::image(AppPictures::kTaskFinish, QSize(40, 40)).isNull());
        const QByteArray maps = mappedFiles();
        QVERIFY(!maps.isEmpty());
        for (const char* plugin : {"libqsvg", "libqgif", "libqico"})
            QVERIFY2(!maps.contains(plugin), plugin);
    }

    // A picture decoded ahead is the one image() then gives, at either
    // urgency; a speculative decoding lowers its own thread's priority only.
    void prefetchedPictureIsTheOneDecoded_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<int>("urgency");
        QTest::newRow("needed") << AppPictures::kLaunchLight << QSize(512, 375)
                                << int(AppPictures::Urgency::Needed);
        QTest::newRow("speculative") << AppPictures::kLaunchDark << QSize()
                                     << int(AppPictures::Urgency::Speculative);
    }
    void prefetchedPictureIsTheOneDecoded() {
        QFETCH(QString, name);
        QFETCH(QSize, cover);
        QFETCH(int, urgency);
        const int before = ::getpriority(PRIO_PROCESS, 0);
        AppPictures::prefetch(name, cover, AppPictures::Urgency(urgency));
        const QImage ahead = AppPictures::image(name, cover);
        QCOMPARE(::getpriority(PRIO_PROCESS, 0), before);
        QVERIFY(!ahead.isNull());
        QCOMPARE(ahead, AppPictures::image(name, cover));
        if (cover.isValid()) QVERIFY(ahead.width() >= cover.width() && ahead.height() >= cover.height());
    }

    void everyOwnPictureDecodes() {
        AppPictures::registerResources();
        int seen = 0;
        for (QDirIterator it(QStringLiteral(":/assets/images"), QDir::Files); it.hasNext();) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".png")) && !path.endsWith(QLatin1String(".jpg"))) continue;
            ++seen;
            const QString name = QStringLiteral("lib/assets/images/") + it.fileName();
            QVERIFY2(AppPictures::readable(name), qPrintable(name));
            QVERIFY2(!AppPictures::image(name).isNull(), qPrintable(name));
            const QImage covered = AppPictures::image(name, QSize(30, 30));
            QVERIFY2(!covered.isNull(), qPrintable(name));
            QVERIFY(covered.width() >= 30 && covered.height() >= 30);
        }
        QVERIFY(seen >= 5);
    }

    // A file of the user's is still recognised by its content, whatever
    // its name says.
    void userFileIsReadByItsContent() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("holiday.jpg"));
        QImage png(12, 8, QImage::Format_ARGB32);
        png.fill(Qt::red);
        QVERIFY(png.save(path, "PNG"));
        const QImage read = AppPictures::image(path);
        QCOMPARE(read.size(), QSize(12, 8));
        QCOMPARE(QColor(read.pixel(3, 3)), QColor(Qt::red));
        QVERIFY(AppPictures::readable(path));
    }

    // What the launch screen asks before it falls back to its views: no
    // picture, or bytes that are not one, read as unreadable.
    void missingOrDamagedPictureIsNotReadable() {
        QVERIFY(!AppPictures::readable(QStringLiteral("lib/assets/images/no_such_picture.png")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
        file.close();
        QVERIFY(!AppPictures::readable(path));
        QVERIFY(AppPictures::image(path).isNull());
    }
};

QTEST_MAIN(AppPicturesTest)
#include "app_pictures_test.moc"
