#include "core/utils/app_pictures.h"

#include <QImageIOHandler>
#include <QImageReader>
#include <QSet>

#include "core/log/log.h"

// Outside a namespace, as Q_INIT_RESOURCE needs; the resources live in a
// static library, so nothing pulls them in unless they are registered.
static void registerPictureResources() {
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(documents);
}

void AppPictures::registerResources() {
    static const bool once = [] {
        registerPictureResources();
        return true;
    }();
    (void)once;
}

QString AppPictures::resolve(const QString& name) {
    registerResources();
    if (name.startsWith(QLatin1String("lib/"))) return QStringLiteral(":/") + name.mid(4);
    if (name.startsWith(QLatin1String("lib"))) return QStringLiteral(":/") + name.mid(3);
    return name;
}

QImage AppPictures::image(const QString& name, const QSize& cover) {
    const QString path = resolve(name);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (cover.isValid() && !cover.isEmpty() && reader.size().isValid()) {
        // The scaled size applies before the turn the metadata asks for.
        const QSize target = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
                                 ? cover.transposed()
                                 : cover;
        reader.setScaledSize(reader.size().scaled(target, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        // Once per name: a missing picture is drawn on every repaint.
        static QSet<QString> reported;
        if (!reported.contains(path)) {
            reported.insert(path);
            Log::e(QStringLiteral("picture missing: %1 (%2)").arg(path, reader.errorString()));
        }
    }
    return image;
}

QPixmap AppPictures::pixmap(const QString& name) {
    const QImage img = image(name);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}
