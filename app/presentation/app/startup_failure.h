#pragma once
// A start-up step that could not complete: which one, why, and the files
// behind it. The start-up never overwrites or deletes those files; the user
// may have them moved aside (kept under a time-stamped name) and start with
// empty ones.

#include <QString>
#include <QStringList>
#include <stdexcept>

class StartupFailure : public std::runtime_error {
public:
    enum class Step {
        DefaultSettings,  // the settings store's default container
        ProfileSettings,  // the container "profile"
        Database,         // the encrypted local database file
        DataFolder,       // the data folder, which the host could not take
    };

    // `files`: the files to move aside for an empty start, the failing one
    // first; only those that exist are moved.
    StartupFailure(Step step, QString reason, QStringList files);

    Step step() const { return step_; }
    const QString& reason() const { return reason_; }
    // The file that failed.
    QString path() const { return files_.value(0); }
    const QStringList& files() const { return files_; }

    // Renames every existing file of `files()` to "<name>.corrupt-<stamp>"
    // (with "-1", "-2"... when taken), the stamp from the Clock. Stops at the
    // first rename that fails and says why in `error`. The moved-to paths are
    // added to `moved`.
    bool moveAside(QStringList* moved = nullptr, QString* error = nullptr) const;
    // The name `path` would be moved to now.
    static QString asideName(const QString& path);

private:
    Step step_;
    QString reason_;
    QStringList files_;
};
