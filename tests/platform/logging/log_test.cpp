/*
 * Checks the logger's output by capturing stderr around each call and comparing it byte for byte
 * with an expected text in which the word FRAME is replaced by the calling function and its source
 * line. The local types supply inputs: a record whose toJson nests secrets, one whose toJson
 * throws, and an eager coroutine whose body logs before its first suspension. Other cases pass
 * coroutine frame names through readableFunctionName and compare the result with a readable form.
 * The last case checks that token and password keys never reach the output while ordinary keys do.
 */
#include <QTest>
#include <coroutine>

#include "logging/log.h"
#include "support/capture_stderr.h"

using logging::Log;
namespace json = boost::json;

namespace {

// A record type as the application's records look to the logger.
struct FakeUser {
    // Secrets sit at three depths (top level, inside authData, inside profile), so the redaction
    // check covers nested keys as well; username and nick are plain values that must survive.
    json::object toJson() const {
        return {{"username", "ann"},
                {"sessionToken", "r:secret-token"},
                {"authData", {{"apple", {{"id", "x"}, {"token", "t"}}}}},
                {"profile", {{"password", "hunter2"}, {"nick", "a"}}}};
    }
};

// The smallest coroutine type: runs eagerly to its end.
struct Eager {
    // Both suspend points are suspend_never, so calling preload runs the body to its end before it
    // returns and the frame is then destroyed; no handle is kept, and the empty
    // unhandled_exception swallows anything thrown.
    struct promise_type {
        Eager get_return_object() { return {}; }
        std::suspend_never initial_suspend() { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
};

struct Preloader {
    // The unused step parameter is still part of the signature the test expects in the log,
    // preload(int, int*).
    static Eager preload([[maybe_unused]] int step, int* line) {
        *line = __LINE__ + 1;
        // The line recorded just above belongs to this call because __LINE__ + 1 names the next
        // line; coroutineBodyLogsItsOwnName expects exactly that line in the frame.
        Log::e(QStringLiteral("before the first suspension"));
        // The co_await makes this function a coroutine, so its reported name has the .Frame form
        // seen in coroutineFramesAreReadable, which the logger must still turn into a readable
        // name.
        co_await std::suspend_never{};
        co_return;
    }
};

struct Unencodable {
    // Throws from toJson so that the "unencodable" row can expect the exception's message, printed
    // under the debug prefix, in place of a value.
    json::object toJson() const { throw std::runtime_error("cannot encode Unencodable"); }
};

}  // namespace

class LogTest : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void lineFormat_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("expected");  // with FRAME standing for the caller's frame
        QTest::newRow("error text") << 0 << QByteArray("❌ FRAME \nsomething failed\n");
        QTest::newRow("success text") << 1 << QByteArray("✅ FRAME \nsaved\n");
        // The object is expected pretty-printed with a two-space indent, the nested array one
        // element per line, and the empty object kept as {}.
        QTest::newRow("debug map") << 2
                                   << QByteArray("🔯💊 FRAME \n{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ],\n"
                                                 "  \"c\": {}\n}\n");
        // List rows differ from the others: there is no space after the frame, and each element
        // goes on its own line.
        QTest::newRow("verbose list") << 3 << QByteArray("🔮 FRAME\none\ntwo\n");
        // A JSON array is also printed one element per line, but each element stays compact, so
        // the object appears as {"k":2} and not indented.
        QTest::newRow("info json list") << 4 << QByteArray("🏀 FRAME\n1\ntext\n{\"k\":2}\n");
        QTest::newRow("warning number") << 5 << QByteArray("🔯🟡 FRAME \n42\n");
        QTest::newRow("severe QString") << 6 << QByteArray("🆘 FRAME \n中文 text\n");
        // Log::f is called with no argument and still prints a fixed message.
        QTest::newRow("fatal") << 7 << QByteArray("💢 FRAME \nParse server is bad!\n");
        QTest::newRow("unencodable") << 8 << QByteArray("🔯💊 FRAME \ncannot encode Unencodable\n");
        // Keys must come out in insertion order, z before a, and not sorted.
        QTest::newRow("key order kept") << 9
                                        << QByteArray("🔯💊 FRAME \n{\n  \"z\": 1,\n  \"a\": 2\n}\n");
    }
    // clang-format on
    void lineFormat() {
        QFETCH(int, which);
        QFETCH(QByteArray, expected);
        int line = 0;
        // Each case stores __LINE__ on the same line as its call, so the expected frame has
        // exactly that line; the lambda is the real caller, which is why <lambda()> appears in the
        // frame.
        const QByteArray got = captureStderr([&] {
            // clang-format off
            switch (which) {
            case 0: line = __LINE__; Log::e(QStringLiteral("something failed")); break;
            case 1: line = __LINE__; Log::s(QStringLiteral("saved")); break;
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
        // Builds the caller text that the logger is expected to print, made of the lambda's
        // qualified name and the file name with the line captured above.
        const QByteArray frame = QByteArray("LogTest::lineFormat()::<lambda()> (log_test.cpp:") +
                                 QByteArray::number(line) + ")";
        expected.replace("FRAME", frame);
        QCOMPARE(got, expected);
    }

    // clang-format off
    void coroutineFramesAreReadable_data() {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("readable");
        QTest::newRow("member coroutine")
            << "void Initiator::preload(Initiator::preload()::_ZN9Initiator7preloadEv.Frame*)"
            << "Initiator::preload()";
        QTest::newRow("namespaced with arguments")
            << "void ns::Sync::run(ns::Sync::run(int, QString)::_ZN2ns4Sync3runEi7QString.Frame*)"
            << "ns::Sync::run(int, QString)";
        QTest::newRow("lambda coroutine")
            << "void main()::<lambda()>::operator()(main()::<lambda()>::_ZZ4mainENKUlvE_clEv.Frame*)"
            << "main::{lambda()#1}::operator()() const";
        // When the mangled part cannot be decoded, the expected result is the scope written before
        // ::_Z inside the argument, here f(int).
        QTest::newRow("undemanglable falls back to the frame's scope")
            << "void f(f(int)::_Zbogus.Frame*)" << "f(int)";
        // A name without a .Frame argument is expected back unchanged, including its leading
        // static void.
        QTest::newRow("ordinary function unchanged") << "static void Initiator::load()"
                                                     << "static void Initiator::load()";
    }
    // clang-format on
    void coroutineFramesAreReadable() {
        QFETCH(QString, reported);
        QFETCH(QString, readable);
        // The call takes and returns std::string, so the strings are converted on the way in and
        // on the way out.
        QCOMPARE(QString::fromStdString(logging::readableFunctionName(reported.toStdString())), readable);
    }

    void coroutineBodyLogsItsOwnName() {
        int line = 0;
        const QByteArray got = captureStderr([&] { Preloader::preload(1, &line); });
        // Neither the frame type nor any mangled fragment may leak into the log; the first line
        // must name the function with its real parameters and carry the line recorded inside its
        // body.
        QVERIFY2(!got.contains(".Frame") && !got.contains("_Z"), got.constData());
        QVERIFY2(got.startsWith("❌ (anonymous namespace)::Preloader::preload(int, int*) (log_test.cpp:" +
                                QByteArray::number(line) + ") \n"),
                 got.constData());
    }

    void secretsNeverReachTheLog() {
        const QByteArray got = captureStderr([] {
            Log::i(FakeUser{});
            // A QVariantMap and a vector of JSON values must be redacted just like the record
            // type, so the key filter cannot depend on the input type.
            Log::d(QVariantMap{{"sessionToken", "r:secret-token"}, {"name", "n"}});
            Log::v(std::vector<json::value>{json::object{{"password", "hunter2"}}});
        });
        QVERIFY(!got.contains("secret-token"));
        QVERIFY(!got.contains("hunter2"));
        // No "token" key may appear at all, so the entry nested under authData cannot survive
        // under its own name.
        QVERIFY(!got.contains("\"token\""));
        QVERIFY(got.contains("\"username\": \"ann\""));
        QVERIFY(got.contains("\"nick\": \"a\""));
        QVERIFY(got.contains("<redacted>"));
    }
};

QTEST_GUILESS_MAIN(LogTest)
#include "log_test.moc"
