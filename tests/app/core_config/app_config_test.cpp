#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"

class AppConfigTest : public QObject {
    Q_OBJECT

    void clearEnv() {
        for (const char* v : {"MORVIK_CONFIG", "MORVIK_BACKEND_URL", "MORVIK_WEB_SITE_URL",
                              "MORVIK_SOUND_SERVER_URL", "MORVIK_DB_PASSWORD"})
            qunsetenv(v);
    }

private slots:
    void init() { clearEnv(); }
    void cleanup() { clearEnv(); }

    void defaultsAreLocalOnly() {
        QTemporaryDir dir;
        const AppConfig c = AppConfig::load(dir.filePath("absent.json"));
        QVERIFY(!c.hasBackend());
        QVERIFY(c.webSiteUrl.isEmpty());
        QVERIFY(c.soundServerUrl.isEmpty());
        QCOMPARE(c.databasePassword, QString("kbwQT4816"));
    }

    void fileAndEnvironment_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("envBackend");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("password");
        QTest::newRow("file values")
            << QByteArray("{\"backendUrl\":\"https://api.example.org/parse/\",\"databasePassword\":\"pw\"}") << QString()
            << "https://api.example.org/parse" << "pw";
        QTest::newRow("environment wins") << QByteArray("{\"backendUrl\":\"https://a.example/parse\"}")
                                          << "http://127.0.0.1:1337/parse" << "http://127.0.0.1:1337/parse"
                                          << "kbwQT4816";
        QTest::newRow("empty environment turns the backend off")
            << QByteArray("{\"backendUrl\":\"https://a.example/parse\"}") << "" << "" << "kbwQT4816";
        QTest::newRow("malformed file keeps defaults") << QByteArray("{not json") << QString() << "" << "kbwQT4816";
        QTest::newRow("not http refused") << QByteArray("{\"backendUrl\":\"file:///etc/passwd\"}") << QString() << ""
                                          << "kbwQT4816";
        QTest::newRow("wrong type ignored") << QByteArray("{\"backendUrl\":5,\"databasePassword\":true}") << QString()
                                            << "" << "kbwQT4816";
    }
    void fileAndEnvironment() {
        QFETCH(QByteArray, file);
        QFETCH(QString, envBackend);
        QFETCH(QString, backend);
        QFETCH(QString, password);
        QTemporaryDir dir;
        QFile f(dir.filePath("config.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        if (!envBackend.isNull()) qputenv("MORVIK_BACKEND_URL", envBackend.toUtf8());
        const AppConfig c = AppConfig::load(f.fileName());
        QCOMPARE(c.backendUrl.toString(), backend);
        QCOMPARE(c.hasBackend(), !backend.isEmpty());
        QCOMPARE(c.databasePassword, password);
    }
};

QTEST_GUILESS_MAIN(AppConfigTest)
#include "app_config_test.moc"
