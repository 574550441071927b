#include <QTest>

#include "logging/log.h"
#include "support/capture_stderr.h"

using logging::Log;
namespace json = boost::json;

namespace {

// A record type as the application's records look to the logger.
struct FakeUser {
    json::object toJson() const {
        return {{"username", "ann"},
                {"sessionToken", "r:secret-token"},
                {"authData", {{"apple", {{"id", "x"}, {"token", "t"}}}}},
                {"profile", {{"password", "hunter2"}, {"nick", "a"}}}};
    }
};

struct Unencodable {
    json::object toJson() const { throw std::runtime_error("cannot encode Unencodable"); }
};

}  // namespace

class LogTest : public QObject {
    Q_OBJECT
private slots:
    void lineFormat_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("expected");  // with FRAME standing for the caller's frame
        QTest::newRow("error text") << 0 << QByteArray("❌ FRAME \nsomething failed\n");
        QTest::newRow("success text") << 1 << QByteArray("✅ FRAME \nsaved\n");
        QTest::newRow("debug map") << 2
                                   << QByteArray("🔯💊 FRAME \n{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ],\n"
                                                 "  \"c\": {}\n}\n");
        QTest::newRow("verbose list") << 3 << QByteArray("🔮 FRAME\none\ntwo\n");
        QTest::newRow("info json list") << 4 << QByteArray("🏀 FRAME\n1\ntext\n{\"k\":2}\n");
        QTest::newRow("warning number") << 5 << QByteArray("🔯🟡 FRAME \n42\n");
        QTest::newRow("severe QString") << 6 << QByteArray("🆘 FRAME \n中文 text\n");
        QTest::newRow("fatal") << 7 << QByteArray("💢 FRAME \nParse server is bad!\n");
        QTest::newRow("unencodable") << 8 << QByteArray("🔯💊 FRAME \ncannot encode Unencodable\n");
        QTest::newRow("key order kept") << 9
                                        << QByteArray("🔯💊 FRAME \n{\n  \"z\": 1,\n  \"a\": 2\n}\n");
    }
    void lineFormat() {
        QFETCH(int, which);
        QFETCH(QByteArray, expected);
        int line = 0;
        const QByteArray got = captureStderr([&] {
            // clang-format off
            switch (which) {
            case 0: line = __LINE__; Log::e("something failed"); break;
            case 1: line = __LINE__; Log::s(std::string("saved")); break;
            case 2: line = __LINE__; Log::d(json::value{{"a", 1}, {"b", {true, nullptr}}, {"c", json::object{}}}); break;
            case 3: line = __LINE__; Log::v(QStringList{"one", "two"}); break;
            case 4: line = __LINE__; Log::i(json::array{1, "text", json::object{{"k", 2}}}); break;
            case 5: line = __LINE__; Log::w(42); break;
            case 6: line = __LINE__; Log::wtf(QStringLiteral("中文 text")); break;
            case 7: line = __LINE__; Log::f(); break;
            case 8: line = __LINE__; Log::d(Unencodable{}); break;
            case 9: line = __LINE__; Log::d(json::object{{"z", 1}, {"a", 2}}); break;
            }
            // clang-format on
        });
        const QByteArray frame = QByteArray("LogTest::lineFormat()::<lambda()> (log_test.cpp:") +
                                 QByteArray::number(line) + ")";
        expected.replace("FRAME", frame);
        QCOMPARE(got, expected);
    }

    void secretsNeverReachTheLog() {
        const QByteArray got = captureStderr([] {
            Log::i(FakeUser{});
            Log::d(QVariantMap{{"sessionToken", "r:secret-token"}, {"name", "n"}});
            Log::v(std::vector<json::value>{json::object{{"password", "hunter2"}}});
        });
        QVERIFY(!got.contains("secret-token"));
        QVERIFY(!got.contains("hunter2"));
        QVERIFY(!got.contains("\"token\""));
        QVERIFY(got.contains("\"username\": \"ann\""));
        QVERIFY(got.contains("\"nick\": \"a\""));
        QVERIFY(got.contains("<redacted>"));
    }
};

QTEST_GUILESS_MAIN(LogTest)
#include "log_test.moc"
