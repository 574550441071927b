#pragma once
// Runs the backend client's set-up and says when it has finished, so start-up
// can wait for it with an upper bound while the set-up itself is never cut
// short. Deletes itself once the set-up has finished.

#include <QObject>
#include <QString>

#include "data/providers/parse_manager.h"

class BackendSetUp : public QObject {
    Q_OBJECT
public:
    // Starts ParseManager::init(identity) at once.
    static BackendSetUp* start(ParseManager::ClientIdentity identity);

    bool isFinished() const { return finished_; }
    // The set-up's exception text, when it threw.
    const QString& error() const { return error_; }
    bool databaseFailed() const { return databaseFailed_; }

Q_SIGNALS:
    void finished();

private:
    BackendSetUp() = default;

    bool finished_ = false;
    bool databaseFailed_ = false;
    QString error_;
};
