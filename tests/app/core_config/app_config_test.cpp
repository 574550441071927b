/*
 * Checks how AppConfig::load builds its settings from a JSON file and MORVIK_* environment
 * variables. With no file everything stays local and empty. File values are read with a trailing
 * slash dropped, a set variable overrides the file, and a variable set to empty clears the value.
 * Malformed files, wrongly typed values and non-http(s) addresses leave the defaults. The backend
 * address also allows plain http only to loopback hosts, and each refusal is logged to standard
 * error.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "support/capture_stderr.h"

class AppConfigTest : public QObject {
    Q_OBJECT

    void clearEnv() {
        // Every variable the tests may set is listed here; one left set by an earlier test would
        // override the file in the next, so any newly read variable belongs in this list too.
        for (const char* v : {"MORVIK_CONFIG", "MORVIK_BACKEND_URL", "MORVIK_WEB_SITE_URL", "MORVIK_SOUND_SERVER_URL",
                              "MORVIK_DOWNLOAD_URL", "MORVIK_FEEDBACK_URL", "MORVIK_DOUYIN_URL", "MORVIK_WECHAT_URL",
                              "MORVIK_DB_PASSWORD"})
            qunsetenv(v);
    }

private slots:
    // Clearing in both init and cleanup means a test starts clean even when the process inherited
    // one of these variables, and ends clean even when a check failed halfway.
    void init() { clearEnv(); }
    void cleanup() { clearEnv(); }

    void defaultsAreLocalOnly() {
        QTemporaryDir dir;
        // The file is never created: the path only lies inside a fresh empty directory, so load
        // meets a missing file.
        const AppConfig c = AppConfig::load(dir.filePath("absent.json"));
        QVERIFY(!c.hasBackend());
        QVERIFY(c.webSiteUrl.isEmpty());
        QVERIFY(c.soundServerUrl.isEmpty());
        QVERIFY(c.downloadUrl.isEmpty());
        QVERIFY(c.feedbackUrl.isEmpty());
        QVERIFY(c.douyinUrl.isEmpty());
        QVERIFY(c.wechatUrl.isEmpty());
        // With neither file nor variable the password falls back to the built-in default.
        QCOMPARE(c.databasePassword, QString("kbwQT4816"));
    }

    // clang-format off
    void fileAndEnvironment_data() {
        // file is the JSON written to disk; envBackend is MORVIK_BACKEND_URL, where a null QString
        // means unset and an empty one means set to empty; backend and password are the expected
        // results.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("envBackend");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("password");
        // The file's trailing slash is dropped: ".../parse/" comes back as ".../parse".
        QTest::newRow("file values")
            << QByteArray("{\"backendUrl\":\"https://api.example.org/parse/\",\"databasePassword\":\"pw\"}") << QString()
            << "https://api.example.org/parse" << "pw";
        QTest::newRow("environment wins") << QByteArray("{\"backendUrl\":\"https://a.example/parse\"}")
                                          << "http://127.0.0.1:1337/parse" << "http://127.0.0.1:1337/parse"
                                          << "kbwQT4816";
        // A variable that is set but empty still wins over the file, and leaves no backend.
        QTest::newRow("empty environment turns the backend off")
            << QByteArray("{\"backendUrl\":\"https://a.example/parse\"}") << "" << "" << "kbwQT4816";
        QTest::newRow("malformed file keeps defaults") << QByteArray("{not json") << QString() << "" << "kbwQT4816";
        // Only http(s) schemes are taken, so a file URL leaves the backend empty.
        QTest::newRow("not http refused") << QByteArray("{\"backendUrl\":\"file:///etc/passwd\"}") << QString() << ""
                                          << "kbwQT4816";
        // A number or a boolean where a string is expected is skipped, and the default password
        // stays.
        QTest::newRow("wrong type ignored") << QByteArray("{\"backendUrl\":5,\"databasePassword\":true}") << QString()
                                            << "" << "kbwQT4816";
    }
    // clang-format on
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
        // isNull rather than isEmpty decides, so the empty-environment row really sets the
        // variable to an empty value.
        if (!envBackend.isNull()) qputenv("MORVIK_BACKEND_URL", envBackend.toUtf8());
        const AppConfig c = AppConfig::load(f.fileName());
        QCOMPARE(c.backendUrl.toString(), backend);
        // hasBackend is expected to be true exactly when backendUrl is non-empty.
        QCOMPARE(c.hasBackend(), !backend.isEmpty());
        QCOMPARE(c.databasePassword, password);
    }

    // The addresses of the maker's accounts: read from the file, the
    // environment wins, an address that is not http(s) is refused.
    // clang-format off
    void makerAddresses_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("env");
        QTest::newRow("feedback") << QByteArray("feedbackUrl") << QByteArray("MORVIK_FEEDBACK_URL");
        QTest::newRow("douyin") << QByteArray("douyinUrl") << QByteArray("MORVIK_DOUYIN_URL");
        QTest::newRow("wechat") << QByteArray("wechatUrl") << QByteArray("MORVIK_WECHAT_URL");
    }
    // clang-format on
    void makerAddresses() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, env);
        // Picks the field that belongs to the row's key, so one test body covers all three
        // addresses.
        auto value = [&](const AppConfig& c) {
            if (key == "feedbackUrl") return c.feedbackUrl.toString();
            if (key == "douyinUrl") return c.douyinUrl.toString();
            return c.wechatUrl.toString();
        };
        QTemporaryDir dir;
        QFile f(dir.filePath("config.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The address ends in a slash, which load drops, as the next comparison expects.
        f.write("{\"" + key + "\":\"https://maker.example.org/a/\"}");
        f.close();
        QCOMPARE(value(AppConfig::load(f.fileName())), QStringLiteral("https://maker.example.org/a"));
        qputenv(env.constData(), "https://maker.example.org/b");
        QCOMPARE(value(AppConfig::load(f.fileName())), QStringLiteral("https://maker.example.org/b"));
        // A non-http(s) value from the environment is refused and the file's value comes back;
        // only an empty value, below, clears the field.
        qputenv(env.constData(), "javascript:alert(1)");
        QCOMPARE(value(AppConfig::load(f.fileName())), QStringLiteral("https://maker.example.org/a"));
        qputenv(env.constData(), "");
        QCOMPARE(value(AppConfig::load(f.fileName())), QString());
    }

    // The session token goes with every backend request: plain http only to
    // this computer. Nothing here connects anywhere; the addresses are only read.
    // clang-format off
    void backendAddressScheme_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("backend");
        // Plain http is kept for loopback hosts: anywhere in 127/8, ::1 and localhost, whose host
        // comes back lower-cased.
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:1337/parse" << "http://127.0.0.1:1337/parse";
        QTest::newRow("http elsewhere in 127/8") << "http://127.8.9.10/parse" << "http://127.8.9.10/parse";
        QTest::newRow("http ::1") << "http://[::1]:1337/parse/" << "http://[::1]:1337/parse";
        QTest::newRow("http localhost") << "http://LocalHost:1337/parse" << "http://localhost:1337/parse";
        // Plain http to any other host is refused, including names that only begin with a loopback
        // address or with localhost, an IPv4-mapped LAN address and 0.0.0.0.
        QTest::newRow("http LAN address") << "http://192.168.1.20:1337/parse" << "";
        QTest::newRow("http 10/8 address") << "http://10.0.0.2/parse" << "";
        QTest::newRow("http host name") << "http://parse.example.org/parse" << "";
        QTest::newRow("http name posing as loopback") << "http://127.0.0.1.example.org/parse" << "";
        QTest::newRow("http localhost sub-domain") << "http://localhost.example.org/parse" << "";
        QTest::newRow("http IPv4-mapped LAN") << "http://[::ffff:192.168.1.20]/parse" << "";
        QTest::newRow("http unspecified address") << "http://0.0.0.0:1337/parse" << "";
        // With https any host is accepted, LAN addresses included.
        QTest::newRow("https host name") << "https://parse.example.org/parse" << "https://parse.example.org/parse";
        QTest::newRow("https LAN address") << "https://192.168.1.20/parse" << "https://192.168.1.20/parse";
    }
    // clang-format on
    void backendAddressScheme() {
        QFETCH(QString, address);
        QFETCH(QString, backend);
        QTemporaryDir dir;
        // An empty expected address marks a row whose address must be refused.
        const bool refused = backend.isEmpty();
        // From the file and from the environment alike.
        for (const bool fromEnvironment : {false, true}) {
            QFile f(dir.filePath("config.json"));
            // Truncate matters on the second pass, which rewrites the same file with a shorter or
            // longer text.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A good file value must not come back when the environment's is refused.
            f.write(fromEnvironment ? QByteArray("{\"backendUrl\":\"https://a.example/parse\"}")
                                    : "{\"backendUrl\":\"" + address.toUtf8() + "\"}");
            f.close();
            if (fromEnvironment) qputenv("MORVIK_BACKEND_URL", address.toUtf8());
            AppConfig c;
            // captureStderr returns what was written to standard error while the lambda ran, which
            // is where the refusal message goes.
            const QString log = QString::fromUtf8(captureStderr([&] { c = AppConfig::load(f.fileName()); }));
            QCOMPARE(c.backendUrl.toString(), backend);
            QCOMPARE(c.hasBackend(), !refused);
            QCOMPARE(log.contains("refused"), refused);
            if (refused) {
                // The log must quote the refused address, say that the program works locally and,
                // in the next check, name where the address came from: the variable or the file
                // key.
                QVERIFY2(log.contains(address) && log.contains("Working locally"), qPrintable(log));
                QVERIFY(log.contains(fromEnvironment ? "MORVIK_BACKEND_URL" : "backendUrl"));
            }
            // Unset after each pass, so a variable from the environment pass never reaches a later
            // load.
            qunsetenv("MORVIK_BACKEND_URL");
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since nothing here draws.
QTEST_GUILESS_MAIN(AppConfigTest)
#include "app_config_test.moc"
