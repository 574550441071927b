/*
 * Builds each native service as a table of handlers chosen by its key. makeNativeService makes a
 * fresh TableService and fills in only the methods of that key's branch. A call looks the method
 * name up in the table and runs its handler with the caller's argument map. Handlers that act on
 * the main window hold it through a QPointer, and the others read Qt's clipboard, screens, paths
 * and system info at the time of each call.
 */
#include "native_services.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimeZone>
#include <QUrl>
#include <QWidget>

using hostabi::ServiceResult;
namespace k = hostabi::keys;

// Registering a method name again replaces its earlier handler. Returning the service lets
// registrations be chained, as the clipboard, paths and screen branches do.
TableService& TableService::on(const QString& method, Handler handler) {
    handlers_[method] = std::move(handler);
    return *this;
}

// The lookup matches the whole method name exactly, case included. A name with no handler returns
// notImplemented with this service's key and the name. Handlers read missing arguments as invalid
// QVariants, so setSize with no "width" passes a width of 0.
ServiceResult TableService::call(const QString& method, const QVariantMap& args) {
    auto it = handlers_.find(method);
    if (it == handlers_.end()) return ServiceResult::notImplemented(key_, method);
    return it->second(args);
}

namespace {

// A shared handler for methods that only answer yes. It ignores its arguments.
ServiceResult yes(const QVariantMap&) { return ServiceResult::success(true); }

// width and height are the whole screen; the visible fields come from availableGeometry, the area
// left once panels and docks are taken out. scaleFactor is the device pixel ratio, for example 2
// on a screen that doubles its pixels.
QVariantMap screenMap(const QScreen* screen) {
    const QRect g = screen->geometry();
    const QRect a = screen->availableGeometry();
    return {{"name", screen->name()},      {"width", g.width()},
            {"height", g.height()},        {"visibleX", a.x()},
            {"visibleY", a.y()},           {"visibleWidth", a.width()},
            {"visibleHeight", a.height()}, {"scaleFactor", screen->devicePixelRatio()}};
}

bool schemeAllowed(const QUrl& url, const QStringList& schemes) {
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

// withWindow wraps each handler so that it checks the QPointer first. Once the window is
// destroyed, every method here returns the failure "no main window" instead of reaching a deleted
// widget.
void addWindowManager(TableService& s, QWidget* window) {
    QPointer<QWidget> w(window);
    auto withWindow = [w](auto fn) {
        return [w, fn](const QVariantMap& args) {
            if (!w) return ServiceResult::failure(QStringLiteral("no main window"));
            return fn(w.data(), args);
        };
    };
    s.on("setMinimumSize", withWindow([](QWidget* win, const QVariantMap& a) {
             win->setMinimumSize(a.value("width").toInt(), a.value("height").toInt());
             return ServiceResult::success();
         }));
    s.on("setSize", withWindow([](QWidget* win, const QVariantMap& a) {
             win->resize(a.value("width").toInt(), a.value("height").toInt());
             return ServiceResult::success();
         }));
    s.on("center", withWindow([](QWidget* win, const QVariantMap&) {
             // Falls back to the primary screen. With no screen at all the window is not moved,
             // but the call still reports success.
             QScreen* screen = win->screen() ? win->screen() : QGuiApplication::primaryScreen();
             if (screen) {
                 // frameGeometry includes the title bar and borders, so the whole frame is centred
                 // in the available area, not just the client area.
                 QRect frame = win->frameGeometry();
                 frame.moveCenter(screen->availableGeometry().center());
                 win->move(frame.topLeft());
             }
             return ServiceResult::success();
         }));
    s.on("setTitleBarHidden", withWindow([](QWidget* win, const QVariantMap& a) {
             // A call with no "hidden" argument hides the title bar, because the default is true.
             win->setWindowFlag(Qt::FramelessWindowHint, a.value("hidden", true).toBool());
             return ServiceResult::success();
         }));
    s.on("setBackgroundTransparent", withWindow([](QWidget* win, const QVariantMap& a) {
             // As with the title bar, a missing "transparent" argument means true.
             win->setAttribute(Qt::WA_TranslucentBackground, a.value("transparent", true).toBool());
             return ServiceResult::success();
         }));
    s.on("show", withWindow([](QWidget* win, const QVariantMap&) {
             win->show();
             return ServiceResult::success();
         }));
    s.on("focus", withWindow([](QWidget* win, const QVariantMap&) {
             win->raise();
             win->activateWindow();
             return ServiceResult::success();
         }));
    s.on("minimize", withWindow([](QWidget* win, const QVariantMap&) {
             win->showMinimized();
             return ServiceResult::success();
         }));
    s.on("close", withWindow([](QWidget* win, const QVariantMap&) {
             win->close();
             return ServiceResult::success();
         }));
    s.on("isVisible",
         withWindow([](QWidget* win, const QVariantMap&) { return ServiceResult::success(win->isVisible()); }));
}

}  // namespace

// Every call builds a new service, even for a key already built. A key that matches no branch gets
// a service with an empty table, so every call to it returns notImplemented.
std::unique_ptr<hostabi::NativeService> makeNativeService(const QString& key, QWidget* mainWindow) {
    auto s = std::make_unique<TableService>(key);
    QPointer<QWidget> window(mainWindow);

    if (key == k::kAudioSession) {
        // Qt Multimedia needs no session set-up on Linux.
        s->on("configure", yes);
    } else if (key == k::kConnectivity || key == k::kDragDropContext || key == k::kDragDropExtensions ||
               key == k::kVideoPlayer || key == k::kAudioPlayer || key == k::kSqlite) {
        // Served by Qt inside the library; the service only tells it is there.
        s->on("isAvailable", yes);
    } else if (key == k::kDeviceInfo) {
        s->on("info", [](const QVariantMap&) {
            return ServiceResult::success(QVariantMap{{"os", QSysInfo::productType()},
                                                      {"osName", QSysInfo::prettyProductName()},
                                                      {"kernel", QSysInfo::kernelVersion()},
                                                      {"arch", QSysInfo::currentCpuArchitecture()}});
        });
    } else if (key == k::kFileSelector) {
        // The dialog's parent is the window, or none once the window is gone, because the QPointer
        // then converts to null. Cancelling gives an empty path, which is returned as a null
        // QVariant, not an empty string.
        s->on("openFile", [window](const QVariantMap& a) {
            const QString path = QFileDialog::getOpenFileName(
                window, a.value("title").toString(), a.value("directory").toString(), a.value("filter").toString());
            return ServiceResult::success(path.isEmpty() ? QVariant() : QVariant(path));
        });
    } else if (key == k::kLocalNotifications) {
        // Desktop notifications need no permission on Linux.
        s->on("isAvailable", yes).on("requestPermission", yes);
    } else if (key == k::kLocalTimeZone) {
        s->on("getLocalTimezone", [](const QVariantMap&) {
            return ServiceResult::success(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        });
    } else if (key == k::kPackageInfo) {
        // packageName and buildNumber are dynamic properties of the application object. If one is
        // unset, it comes back as an invalid QVariant.
        s->on("getAll", [](const QVariantMap&) {
            return ServiceResult::success(
                QVariantMap{{"appName", QCoreApplication::applicationName()},
                            {"packageName", QCoreApplication::instance()->property("packageName")},
                            {"version", QCoreApplication::applicationVersion()},
                            {"buildNumber", QCoreApplication::instance()->property("buildNumber")}});
        });
    } else if (key == k::kStandardPaths) {
        // Each method returns the writable location at call time, which may be an empty string
        // when Qt cannot determine it. Documents map to AppDataLocation and cache to
        // AppLocalDataLocation.
        auto path = [](QStandardPaths::StandardLocation loc) {
            return [loc](const QVariantMap&) { return ServiceResult::success(QStandardPaths::writableLocation(loc)); };
        };
        s->on("getApplicationDocumentsDirectory", path(QStandardPaths::AppDataLocation))
            .on("getApplicationCacheDirectory", path(QStandardPaths::AppLocalDataLocation))
            .on("getTemporaryDirectory", path(QStandardPaths::TempLocation))
            .on("getDownloadsDirectory", path(QStandardPaths::DownloadLocation));
    } else if (key == k::kRichTextClipboard) {
        s->on("getText",
              [](const QVariantMap&) { return ServiceResult::success(QGuiApplication::clipboard()->text()); })
            .on("setText",
                [](const QVariantMap& a) {
                    QGuiApplication::clipboard()->setText(a.value("text").toString());
                    return ServiceResult::success();
                })
            .on("getHtml", [](const QVariantMap&) {
                // Returns an empty string when the clipboard holds no HTML.
                const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
                return ServiceResult::success(mime && mime->hasHtml() ? mime->html() : QString());
            });
    } else if (key == k::kScreenInfo) {
        // primaryDisplay fails when there is no screen, while allDisplays then returns an empty
        // list.
        s->on("primaryDisplay", [](const QVariantMap&) {
             QScreen* screen = QGuiApplication::primaryScreen();
             return screen ? ServiceResult::success(screenMap(screen))
                           : ServiceResult::failure(QStringLiteral("no screen"));
         }).on("allDisplays", [](const QVariantMap&) {
            QVariantList out;
            for (QScreen* screen : QGuiApplication::screens()) out << screenMap(screen);
            return ServiceResult::success(out);
        });
    } else if (key == k::kShare) {
        // There is no share sheet on the Linux desktop: the shared text goes
        // to the clipboard and the caller says so.
        s->on("share", [](const QVariantMap& a) {
            // The text replaces whatever the clipboard held. The result "copied" tells the caller
            // that no share sheet opened.
            QGuiApplication::clipboard()->setText(a.value("text").toString());
            return ServiceResult::success(QStringLiteral("copied"));
        });
    } else if (key == k::kUrlLauncher) {
        // Static, so the capture-less lambdas below can use it, and it is built once for all
        // services.
        static const QStringList schemes{"http", "https", "mailto"};
        // canLaunch checks only the scheme, not whether any program can open the URL.
        s->on("canLaunch", [](const QVariantMap& a) {
             return ServiceResult::success(schemeAllowed(QUrl(a.value("url").toString()), schemes));
         }).on("launch", [](const QVariantMap& a) {
            const QUrl url(a.value("url").toString());
            if (!schemeAllowed(url, schemes))
                return ServiceResult::failure(QStringLiteral("refused to open %1").arg(url.toString()));
            // Success carries openUrl's own result, so a URL that the desktop cannot open succeeds
            // with false.
            return ServiceResult::success(QDesktopServices::openUrl(url));
        });
    } else if (key == k::kWebView) {
        // No embedded web view ships: pages open in the user's browser, https only.
        s->on("open", [](const QVariantMap& a) {
            const QUrl url(a.value("url").toString());
            // Only https is allowed here, so an http page is refused even though the URL launcher
            // would open it.
            if (!schemeAllowed(url, {"https"}))
                return ServiceResult::failure(QStringLiteral("refused to open %1").arg(url.toString()));
            return ServiceResult::success(QDesktopServices::openUrl(url));
        });
    } else if (key == k::kWindowManager) {
        addWindowManager(*s, mainWindow);
    }
    return s;
}
