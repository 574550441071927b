/*
 * Tests TarnvelManager, the static owner of the encrypted docdb database shared by the data
 * stores, and a TarnvelStateStore built on its main store. The database path follows
 * XDG_DATA_HOME, which initTestCase points at a temporary folder; cleanup closes the manager and
 * restores the default AppConfig, which supplies the password. The tests check that a repeated
 * init keeps one database, that a TarnvelBase subclass and a direct docdb::Database::open of the
 * same path with the same codec reach that same object, and that closing and reopening keeps the
 * records. They also check that a different configured password is refused without changing the
 * file, and that on a full disk the state store's writes answer false and keep the old values.
 */
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "data/providers/tarnvel_base.h"
#include "data/providers/tarnvel_manager.h"
#include "data/providers/tarnvel_state_store.h"
#include "docdb/xxtea_codec.h"
#include "support/file_faults.h"

namespace json = boost::json;

namespace {

// A minimal TarnvelBase over the note store that exposes its store, database and serverList
// members for inspection.
class NoteLikeManager : public TarnvelBase<json::object> {
public:
    NoteLikeManager() : TarnvelBase(TarnvelManager::kNoteStore) {}
    // Returns the key that add assigns to the new record.
    std::int64_t addOne() { return store.add(json::object{{"objectId", "local_x"}}); }
    docdb::Database* db() const { return database.get(); }
    bool fetchedIsEmpty() const { return serverList.isEmpty(); }
};

}  // namespace

class TarnvelManagerTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private slots:
    void initTestCase() {
        // The cache path follows XDG_DATA_HOME; keep it inside the test folder.
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        // Starts from the default config, whose password the database file is created with.
        AppConfig::setCurrent(AppConfig());
    }
    void cleanup() {
        TarnvelManager::close();
        AppConfig::setCurrent(AppConfig());
    }

    void opensTheFileUnderTheCachePath() {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY(cache.startsWith(home_.path()));
        QCOMPARE(TarnvelManager::cachePath(), cache);
        QCOMPARE(TarnvelManager::databasePath(), cache + "/parse/parse_tarnvel.db");
        QCOMPARE(TarnvelManager::password(), QStringLiteral("kbwQT4816"));
        // Nothing is open before init.
        QVERIFY(!TarnvelManager::database());

        TarnvelManager::init();
        auto db = TarnvelManager::database();
        QVERIFY(db);
        QVERIFY(QFile::exists(TarnvelManager::databasePath()));
        // A second init keeps the already open database.
        TarnvelManager::init();
        QCOMPARE(TarnvelManager::database().get(), db.get());

        for (const char* name :
             {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore, TarnvelManager::kScheduleStore,
              TarnvelManager::kDailySummaryStore, TarnvelManager::kNoteStore}) {
            TarnvelManager::store(name).add(json::object{{"objectId", name}});
        }
        TarnvelManager::mainStore().put(docdb::RecordKey("plimsol_parse_sdk_installation"), json::value("{}"));
        {
            NoteLikeManager manager;
            QCOMPARE(manager.db(), db.get());
            QVERIFY(manager.fetchedIsEmpty());
            // Key 2, because the note store already holds the record added in the loop above.
            QCOMPARE(manager.addOne(), 2);
        }

        // The backend client opening the same path gets the same database.
        auto again = docdb::Database::open(QFile::encodeName(TarnvelManager::databasePath()).toStdString(),
                                           {std::make_shared<docdb::XxteaCodec>(TarnvelManager::password()), 1});
        QCOMPARE(again.get(), db.get());

        // The weak pointer shows that close releases the database once the test's own two handles
        // are dropped.
        std::weak_ptr<docdb::Database> weak = db;
        db.reset();
        again.reset();
        TarnvelManager::close();
        QVERIFY(weak.expired());
        TarnvelManager::init();
        // After reopening, the note store still holds both records, so they reached the file.
        QCOMPARE(TarnvelManager::store(TarnvelManager::kNoteStore).count(), size_t(2));
        // The main store and all five named stores are listed, in this order.
        QCOMPARE(TarnvelManager::database()->storeNames(),
                 (std::vector<std::string>{"", "daily_summary", "note", "schedule", "task", "tomato"}));
    }

    void anotherPasswordIsRefused() {
        TarnvelManager::init();
        TarnvelManager::close();
        AppConfig config;
        config.databasePassword = QStringLiteral("not the one");
        AppConfig::setCurrent(config);
        // Keeps the file's bytes so the refused open can be shown to leave it unchanged.
        const QByteArray before = [] {
            QFile f(TarnvelManager::databasePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        try {
            TarnvelManager::init();
            QFAIL("opened with another password");
        } catch (const docdb::DatabaseError& e) {
            // Opening with the wrong password throws docdb::DatabaseError reporting a codec
            // signature mismatch.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid codec signature"));
        }
        // A failed init leaves no database open.
        QVERIFY(!TarnvelManager::database());
        QFile f(TarnvelManager::databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // The backend client's own state (its session, installation) on a full
    // disk: each write answers false and the stored value stays.
    void fullDiskRefusesTheClientState() {
        TarnvelManager::init();
        TarnvelStateStore state(TarnvelManager::mainStore());
        QVERIFY(state.set(QStringLiteral("session"), QStringLiteral("r:first")));
        QVERIFY(state.setList(QStringLiteral("queue"), {QStringLiteral("a")}));
        // The limit is the file's current size, so any write that grows it fails.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), [&] {
            QVERIFY(!state.set(QStringLiteral("session"), QStringLiteral("r:second")));
            QVERIFY(!state.setList(QStringLiteral("queue"), {QStringLiteral("a"), QStringLiteral("b")}));
            QVERIFY(!state.remove(QStringLiteral("session")));
        });
        // After the refused writes the session and the one-item queue still read back as first
        // stored.
        QCOMPARE(state.get(QStringLiteral("session")), std::optional(QStringLiteral("r:first")));
        QCOMPARE(state.getList(QStringLiteral("queue")), std::optional(QStringList{QStringLiteral("a")}));
        // With the limit gone the remove succeeds and the key reads as absent.
        QVERIFY(state.remove(QStringLiteral("session")));
        QCOMPARE(state.get(QStringLiteral("session")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TarnvelManagerTest)
#include "tarnvel_manager_test.moc"
