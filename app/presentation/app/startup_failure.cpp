/*
 * Holds a failed start-up step with its reason and files, and renames those files out of the way.
 * asideName finds a free time-stamped name, and moveAside renames each existing file to such a
 * name, in list order with the failing file first.
 */
#include "presentation/app/startup_failure.h"

#include <QFile>
#include <QFileInfo>

#include "core/log/log.h"
#include "safefile/safe_file.h"
#include "timebase/clock.h"

StartupFailure::StartupFailure(Step step, QString reason, QStringList files)
    : std::runtime_error(reason.toStdString()), step_(step), reason_(std::move(reason)), files_(std::move(files)) {}

// Example: with stamp S, "a.gs" goes to "a.gs.corrupt-S"; if that is taken it tries
// "a.gs.corrupt-S-1", then "-2", and so on.
QString StartupFailure::asideName(const QString& path) {
    const QString stamp = timebase::Clock::instance().now().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    const QString base = path + QStringLiteral(".corrupt-") + stamp;
    QString target = base;
    // isSymLink is checked too because exists() follows a link, so a broken link would otherwise
    // look free.
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return target;
}

bool StartupFailure::moveAside(QStringList* moved, QString* error) const {
    for (const QString& path : files_) {
        const QFileInfo info(path);
        // A broken symbolic link is still moved: exists() is false for it, but isSymLink() is
        // true.
        if (!info.exists() && !info.isSymLink()) continue;
        const QString target = asideName(path);
        // rename never replaces an existing file, and asideName picked a free one.
        QFile file(path);
        // Files renamed before a failing one stay renamed, and are already listed in `moved`.
        if (!file.rename(target)) {
            const QString why = QStringLiteral("cannot move %1 to %2: %3").arg(path, target, file.errorString());
            Log::e(why);
            if (error) *error = why;
            return false;
        }
        // Kept for the user only, even when an older version left it readable.
        safefile::makePrivate(target);
        Log::w(QStringLiteral("start-up: moved %1 aside to %2").arg(path, target));
        if (moved) moved->append(target);
    }
    return true;
}
