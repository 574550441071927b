#pragma once
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// The application's own pictures, addressed by their asset names
// ("lib/assets/images/logo_red.png"), which live in the embedded resources
// under ":/assets/images/". Any other name is a file path.
class AppPictures {
public:
    static inline const QString kLogo = QStringLiteral("lib/assets/images/logo_red.png");
    static inline const QString kTaskFinish = QStringLiteral("lib/assets/images/task_finish.png");
    static inline const QString kSplashLight = QStringLiteral("lib/assets/images/splash_light.png");
    static inline const QString kSplashDark = QStringLiteral("lib/assets/images/splash_dark.png");
    // The launch screen's copies of the two, in a format that decodes fast.
    static inline const QString kLaunchLight = QStringLiteral("lib/assets/images/splash_light.jpg");
    static inline const QString kLaunchDark = QStringLiteral("lib/assets/images/splash_dark.jpg");

    // Makes the embedded pictures and documents readable; every reader here
    // calls it, others reading ":/assets/..." call it first.
    static void registerResources();
    // An asset name as its resource path; any other name stays as it is.
    static QString resolve(const QString& name);
    // The picture, turned as its metadata says. A picture that cannot be
    // read gives a null image and one logged "picture missing" line per name.
    // With `cover`, the picture is decoded straight at the smallest size
    // that covers it (aspect kept), never held at full size.
    static QImage image(const QString& name, const QSize& cover = {});
    // Whether the picture's header reads as a picture; nothing is decoded.
    static bool readable(const QString& name);
    // Starts decoding the picture as image(name, cover) would, on a thread
    // of its own, so the start-up builds its widgets meanwhile; the next
    // image() call with the same name and size takes the result (the same
    // pixels) instead of decoding again. Main thread only. A picture that
    // may not be shown at all is decoded `Speculatively`: its thread runs
    // only on what the other threads leave of the processors.
    enum class Urgency { Needed, Speculative };
    static void prefetch(const QString& name, const QSize& cover = {}, Urgency urgency = Urgency::Needed);
    // Lets go of the pictures decoded ahead that nobody took.
    static void dropPrefetched();
    static QPixmap pixmap(const QString& name);
};
