/*
 * Tests Delta on its own. Parsing normalises the input: it adds the closing line break, merges
 * equal neighbouring runs, drops empty texts and attributes, and keeps unknown values as written.
 * Parsing also rejects anything that is not a list of inserts and gives an error message. Other
 * tests cover lengths in UTF-16 units, storedText and plainText, the key order kept by the
 * attribute helpers, and reading and writing colours. Each data-driven slot pairs a _data method
 * that fills rows with a test that fetches them.
 */
#include <QtTest>

#include "richtext/color_value.h"
#include "richtext/delta.h"

using richtext::Delta;

// The document model on its own: reading, normalising, lengths, colours.
class DeltaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void normalisation_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("closing line break added") << R"([{"insert":"abc"}])" << R"([{"insert":"abc\n"}])";
        QTest::newRow("empty document") << R"([])" << R"([{"insert":"\n"}])";
        QTest::newRow("equal neighbours merge") << R"([{"insert":"a","attributes":{"bold":true}},{"insert":"b","attributes":{"bold":true}},{"insert":"\n"}])" << R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"\n"}])";
        // Attributes compare in key order, so the same keys in a different order count as
        // different and are not merged.
        QTest::newRow("other key order stays apart") << R"([{"insert":"a","attributes":{"bold":true,"italic":true}},{"insert":"b","attributes":{"italic":true,"bold":true}},{"insert":"\n"}])" << R"([{"insert":"a","attributes":{"bold":true,"italic":true}},{"insert":"b","attributes":{"italic":true,"bold":true}},{"insert":"\n"}])";
        QTest::newRow("empty texts and attributes dropped") << R"([{"insert":""},{"insert":"a","attributes":{}},{"insert":"b\n"}])" << R"([{"insert":"ab\n"}])";
        // Two equal embeds stay two operations, because each embed is one character of its own.
        QTest::newRow("embeds never merge") << R"([{"insert":{"timeStamp":"t"}},{"insert":{"timeStamp":"t"}},{"insert":"\n"}])" << R"([{"insert":{"timeStamp":"t"}},{"insert":{"timeStamp":"t"}},{"insert":"\n"}])";
        QTest::newRow("document ending in an embed") << R"([{"insert":{"timeStamp":"t"}}])" << R"([{"insert":{"timeStamp":"t"}},{"insert":"\n"}])";
        QTest::newRow("line formats ride on the break") << R"([{"insert":"T"},{"insert":"\n","attributes":{"header":1}}])" << R"([{"insert":"T"},{"insert":"\n","attributes":{"header":1}}])";
        // Nested object key order and a null value are written back exactly as read.
        QTest::newRow("unknown values kept exactly") << R"([{"insert":"x","attributes":{"z":{"b":1,"a":[2,{"d":3,"c":4}]},"a":null}},{"insert":{"video":{"src":"v","w":1}}},{"insert":"\n"}])" << R"([{"insert":"x","attributes":{"z":{"b":1,"a":[2,{"d":3,"c":4}]},"a":null}},{"insert":{"video":{"src":"v","w":1}}},{"insert":"\n"}])";
    }
    // clang-format on
    void normalisation() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString error;
        const auto d = Delta::parse(input, &error);
        QVERIFY2(d, qPrintable(error));
        // Normalising is idempotent: a second parse of the output must give the same text.
        QCOMPARE(d->toJsonQString(), expected);
        // Normalising twice changes nothing.
        QCOMPARE(Delta::parse(d->toJsonQString())->toJsonQString(), expected);
    }

    // clang-format off
    void notADocument_data() {
        QTest::addColumn<QByteArray>("input");
        // The closing bracket is missing.
        QTest::newRow("not JSON") << QByteArray(R"([{"insert":"a"})");
        QTest::newRow("an object") << QByteArray(R"({"ops":[{"insert":"a\n"}]})");
        QTest::newRow("operation not an object") << QByteArray(R"(["a"])");
        QTest::newRow("no insert") << QByteArray(R"([{"attributes":{"bold":true}}])");
        // A retain, or an insert carrying a delete, describes a change, not a document, so it is
        // refused.
        QTest::newRow("a retain") << QByteArray(R"([{"retain":3}])");
        QTest::newRow("insert and delete") << QByteArray(R"([{"insert":"a","delete":1}])");
        QTest::newRow("insert a number") << QByteArray(R"([{"insert":5}])");
        QTest::newRow("empty embed") << QByteArray(R"([{"insert":{}}])");
        QTest::newRow("attributes not an object") << QByteArray(R"([{"insert":"a","attributes":true}])");
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"insert\":\"\xff\"}]");
    }
    // clang-format on
    void notADocument() {
        QFETCH(QByteArray, input);
        QString error;
        // This uses the string_view overload so the raw bytes, including the invalid UTF-8 byte
        // 0xff, reach the parser unconverted.
        QVERIFY(!Delta::parse(std::string_view(input.constData(), size_t(input.size())), &error));
        QVERIFY(!error.isEmpty());
    }

    // clang-format off
    void lengthInUtf16Units_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("length");
        QTest::newRow("closing break only") << R"([{"insert":"\n"}])" << 1;
        QTest::newRow("ascii") << R"([{"insert":"abc\n"}])" << 4;
        QTest::newRow("CJK") << R"([{"insert":"中文\n"}])" << 3;
        // U+1F600 lies outside the Basic Multilingual Plane, so it takes two UTF-16 units. With
        // the break that makes 3.
        QTest::newRow("emoji is a surrogate pair") << R"([{"insert":"😀\n"}])" << 3;
        QTest::newRow("an embed counts one") << R"([{"insert":{"timeStamp":"2026-01-01 10:00:00 Thursday"}},{"insert":"\n"}])" << 2;
        // a, CR, LF, b and the break give 5 units.
        QTest::newRow("CR LF is two") << R"([{"insert":"a\r\nb\n"}])" << 5;
    }
    // clang-format on
    void lengthInUtf16Units() {
        QFETCH(QString, json);
        QFETCH(int, length);
        QCOMPARE(int(Delta::parse(json)->length()), length);
    }

    void storedTextIsNoneForAnEmptyDocument() {
        // Both a default Delta and a document holding only a break, even one with a header, give
        // no stored text. A single space counts as content and is stored as " \n".
        QVERIFY(!richtext::storedText(Delta()));
        QVERIFY(
            !richtext::storedText(*Delta::parse(QString::fromUtf8(R"([{"insert":"\n","attributes":{"header":1}}])"))));
        QCOMPARE(*richtext::storedText(Delta().insert(QStringLiteral(" "))),
                 QString::fromUtf8(R"([{"insert":" \n"}])"));
    }

    void plainTextShowsEmbedsAsOneCharacter() {
        const auto d = Delta::parse(
            QString::fromUtf8(R"([{"insert":"at "},{"insert":{"timeStamp":"x"}},{"insert":"\n"}])"));
        // Each embed shows as one U+FFFC character, matching its length of one.
        QCOMPARE(d->plainText(), QStringLiteral("at \uFFFC\n"));
    }

    void attributeChangesKeepKeyOrder() {
        richtext::json::object a;
        a["z"] = 1;
        a["bold"] = true;
        a["a"] = 2;
        // Changing an existing key replaces its value in place without moving it.
        const auto b = richtext::withAttribute(a, "bold", false);
        QCOMPARE(QString::fromStdString(richtext::json::serialize(b)),
                 QString::fromUtf8(R"({"z":1,"bold":false,"a":2})"));
        // Removing "z" and adding it again puts it at the end.
        const auto c = richtext::withAttribute(richtext::withoutAttribute(a, "z"), "z", 3);
        QCOMPARE(QString::fromStdString(richtext::json::serialize(c)),
                 QString::fromUtf8(R"({"bold":true,"a":2,"z":3})"));
        QVERIFY(!richtext::sameAttributes(a, c));
    }

    // clang-format off
    void colours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("argb");
        QTest::addColumn<QString>("written");
        QTest::newRow("#RRGGBB") << "#e60000" << true << 0xFFE60000u << "#e60000";
        QTest::newRow("upper case") << "#E6A0FF" << true << 0xFFE6A0FFu << "#e6a0ff";
        QTest::newRow("#AARRGGBB translucent") << "#80FFFF00" << true << 0x80FFFF00u << "#80ffff00";
        // Full alpha is written in the six-digit form. Any other alpha, including 00 for
        // transparent, keeps all eight digits.
        QTest::newRow("#AARRGGBB opaque") << "#FF123456" << true << 0xFF123456u << "#123456";
        QTest::newRow("transparent") << "#00000000" << true << 0x00000000u << "#00000000";
        QTest::newRow("short form") << "#fff" << false << 0u << "";
        QTest::newRow("name") << "red" << false << 0u << "";
        QTest::newRow("rgb()") << "rgb(1,2,3)" << false << 0u << "";
        QTest::newRow("no hash") << "e60000" << false << 0u << "";
        QTest::newRow("not hex") << "#e6000g" << false << 0u << "";
        QTest::newRow("empty") << "" << false << 0u << "";
    }
    // clang-format on
    void colours() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(uint, argb);
        QFETCH(QString, written);
        // Only "#" followed by six or eight hex digits is accepted. Short forms, names, rgb() and
        // a missing "#" are refused, and only valid rows check the value and the written text.
        const auto parsed = richtext::parseColor(text);
        QCOMPARE(bool(parsed), valid);
        if (!valid) return;
        QCOMPARE(*parsed, quint32(argb));
        QCOMPARE(richtext::colorText(*parsed), written);
    }
};

// No text layout is needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(DeltaTest)
#include "delta_test.moc"
