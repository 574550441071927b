// A quit right after a write keeps the write: a child process opens the
// database, writes an event, quits its event loop at once and ends the way
// the program does (no teardown of the records); the test then reopens the
// file and finds the event.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "core/config/app_config.h"
#include "presentation/app/app_exit.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "docdb/database.h"
#include "hostabi/process_end.h"

namespace json = boost::json;

namespace {

constexpr const char* kChild = "--write-and-quit";

int writeAndQuit(int argc, char** argv) {
    QApplication app(argc, argv);
    AppConfig::setCurrent(AppConfig());
    TarnvelManager::init();
    Wiring::managers();
    AppExit::install();
    const int count = QString::fromLatin1(argv[2]).toInt();
    QTimer::singleShot(0, [count] {
        auto store = TarnvelManager::store(TarnvelManager::kTaskStore);
        // Many records, so ending without freeing them matters; the last
        // write comes right before the quit.
        TarnvelManager::database()->transaction([&] {
            for (int i = 0; i < count; ++i)
                store.add(json::object{{"objectId", "local_bulk_" + std::to_string(i)}, {"name", "bulk"}});
        });
        store.add(json::object{{"objectId", "local_last"}, {"name", "written right before the quit"}});
        QCoreApplication::exit(7);
    });
    hostabi::endProcess(QApplication::exec());
}

}  // namespace

class AppExitTest : public QObject {
    Q_OBJECT

private slots:
    void quitRightAfterAWriteKeepsIt_data() {
        QTest::addColumn<int>("records");
        QTest::newRow("one write") << 0;
        QTest::newRow("after 20,000 records") << 20000;
    }
    void quitRightAfterAWriteKeepsIt() {
        QFETCH(int, records);
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kChild, QString::number(records)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 7);

        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
        AppConfig::setCurrent(AppConfig());
        TarnvelManager::init();
        auto store = TarnvelManager::store(TarnvelManager::kTaskStore);
        QCOMPARE(int(store.count()), records + 1);
        bool found = false;
        store.forEach([&](const docdb::RecordKey&, const json::value& v) {
            if (const auto* id = v.as_object().if_contains("objectId");
                id && id->is_string() && id->get_string() == "local_last")
                found = true;
        });
        QVERIFY(found);
        TarnvelManager::close();
    }
};

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], kChild) == 0) return writeAndQuit(argc, argv);
    QApplication app(argc, argv);
    AppExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app_exit_test.moc"
