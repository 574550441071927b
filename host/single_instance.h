#pragma once
// One program per data folder. The first start holds a QLockFile in the
// data folder and listens on a local socket of that folder; a later start
// finds the lock held, hands its request to the running program over the
// socket and leaves, so two programs never write one folder's files.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        // This start holds the folder: go on, and listen() for later starts.
        First,
        // A running program took the request: leave with status 0.
        HandedOver,
        // Neither: see error().
        Failed,
    };

    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder's lock or, when another program holds it, hands it
    // `request` (one line) and waits for its answer. Nothing may read or
    // write the data folder before this has returned First.
    Outcome start(const QByteArray& request = QByteArrayLiteral("show"));
    QString error() const { return error_; }
    // Takes later starts' requests (requested()), once start() gave First.
    // A later start that finds the lock held keeps trying for some seconds,
    // as the first may not be listening yet.
    bool listen();
    // Stops listening and gives the folder's lock up, removing the socket and
    // the lock file: for a quit that ends the process without destructors.
    void release();

    QString lockPath() const;
    // Where the running program listens for the folder at `dataFolder`.
    static QString serverName(const QString& dataFolder);
    // The application's data folder (settings, database).
    static QString defaultDataFolder();
    // Shows `window` un-minimised, raised and active.
    static void bringToFront(QWidget* window);

Q_SIGNALS:
    // A later start handed over its request.
    void requested(const QByteArray& request);

private:
    enum class Attempt { Locked, Held, Failed };
    // One try for the lock.
    Attempt lockOnce();
    Outcome handOver(const QByteArray& request);
    // The lock's holder was a program on this machine that has ended.
    bool holderEnded() const;
    // Why the data folder takes no write (empty when it does): "the disk is
    // full" for a full disk or quota.
    QString folderWriteError() const;

    QString dataFolder_;
    QString error_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
