/*
 * Connects a database sync to the application's quit signal and runs that sync, logging and
 * returning any failure.
 */
#include "presentation/app/app_exit.h"

#include <QCoreApplication>

#include "core/log/log.h"
#include "data/providers/tarnvel_manager.h"

namespace AppExit {

void install() {
    static bool installed = false;
    // With no application object yet, `installed` stays false, so a later call can still connect.
    if (installed || !QCoreApplication::instance()) return;
    installed = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { flush(); });
}

bool flush() {
    const bool ok = TarnvelManager::flush();
    if (!ok) Log::e(QStringLiteral("The database could not be synced at the quit"));
    return ok;
}

}  // namespace AppExit
