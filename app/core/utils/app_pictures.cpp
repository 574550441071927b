#include "core/utils/app_pictures.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSet>
#include <future>
#include <sys/resource.h>
#include <unistd.h>
#include <map>
#include <utility>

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

namespace {

struct Decoded {
    QImage image;
    QString error;
};

void prepare(QImageReader& reader, const QString& path) {
    if (path.startsWith(QLatin1String(":/assets/"))) {
        // Our own pictures are what their names say. Read straight with
        // their own handler: otherwise Qt loads every image plugin (and the
        // SVG library) to ask each whether it can read a PNG, holding a lock
        // that every other picture being read waits on.
        reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
    }
}

// Reads the picture; touches nothing shared, so it runs on any thread.
Decoded decode(const QString& path, const QSize& cover) {
    QImageReader reader(path);
    prepare(reader, path);
    reader.setAutoTransform(true);
    if (cover.isValid() && !cover.isEmpty() && reader.size().isValid()) {
        // The scaled size applies before the turn the metadata asks for.
        const QSize target = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
                                 ? cover.transposed()
                                 : cover;
        reader.setScaledSize(reader.size().scaled(target, Qt::KeepAspectRatioByExpanding));
    }
    Decoded out;
    out.image = reader.read();
    if (out.image.isNull()) out.error = reader.errorString();
    return out;
}

using PrefetchKey = std::pair<QString, std::pair<int, int>>;

PrefetchKey prefetchKey(const QString& path, const QSize& cover) { return {path, {cover.width(), cover.height()}}; }

// The decodings started ahead, each taken by its first reader.
std::map<PrefetchKey, std::future<Decoded>>& prefetched() {
    static std::map<PrefetchKey, std::future<Decoded>> started;
    return started;
}

}  // namespace

void AppPictures::prefetch(const QString& name, const QSize& cover, Urgency urgency) {
    const QString path = resolve(name);
    auto& started = prefetched();
    const PrefetchKey key = prefetchKey(path, cover);
    if (started.count(key)) return;
    try {
        started.emplace(key, std::async(std::launch::async, [path, cover, urgency] {
                            // The thread is this decoding's own; the lowest
                            // priority dies with it.
                            if (urgency == Urgency::Speculative) ::setpriority(PRIO_PROCESS, ::gettid(), 19);
                            return decode(path, cover);
                        }));
    } catch (const std::system_error&) {
        // No thread to spare: the picture is decoded when it is asked for.
    }
}

void AppPictures::dropPrefetched() { prefetched().clear(); }

QImage AppPictures::image(const QString& name, const QSize& cover) {
    const QString path = resolve(name);
    Decoded decoded;
    auto& started = prefetched();
    const auto it = started.find(prefetchKey(path, cover));
    if (it != started.end()) {
        decoded = it->second.get();
        started.erase(it);
    } else {
        // Asked for at another size: the one decoded ahead is of no use.
        for (auto stale = started.begin(); stale != started.end();)
            stale = stale->first.first == path ? started.erase(stale) : std::next(stale);
        decoded = decode(path, cover);
    }
    QImage image = std::move(decoded.image);
    if (image.isNull()) {
        // Once per name: a missing picture is drawn on every repaint.
        static QSet<QString> reported;
        if (!reported.contains(path)) {
            reported.insert(path);
            Log::e(QStringLiteral("picture missing: %1 (%2)").arg(path, decoded.error));
        }
    }
    return image;
}

bool AppPictures::readable(const QString& name) {
    const QString path = resolve(name);
    QImageReader reader(path);
    prepare(reader, path);
    return reader.canRead();
}

QPixmap AppPictures::pixmap(const QString& name) {
    const QImage img = image(name);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}
