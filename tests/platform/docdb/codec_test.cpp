/*
 * Tests docdb's encryption layer: the XXTEA cipher on words and bytes, the codec that turns a row
 * into one Base64 line, and the strict Base64 decoder. The cipher is checked against a fixture of
 * vectors from an independent implementation. The codec is checked through round trips, through
 * the length it produces and through lines it must refuse. The decoder must accept and reject
 * exactly what Qt's strict decoding does. The helpers use Qt's own hex and Base64 conversions, so
 * the expected values do not depend on docdb's Base64.
 */
#include <QFile>
#include <QTest>
#include <boost/json.hpp>

#include "docdb/base64.h"
#include "docdb/xxtea.h"
#include "docdb/xxtea_codec.h"

using namespace docdb;
namespace json = boost::json;

namespace {

// Turns the fixture's hex text into raw bytes through Qt.
std::string fromHex(std::string_view hex) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray(hex.data(), static_cast<qsizetype>(hex.size())));
    return bytes.toStdString();
}

// Qt's encoder serves as the reference for the Base64 form of docdb's cipher output.
std::string base64(const std::string& bytes) { return QByteArray::fromStdString(bytes).toBase64().toStdString(); }

std::string unbase64(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

}  // namespace

class CodecTest : public QObject {
    Q_OBJECT
private slots:
    // Every vector of the independent implementation, both ways.
    void matchesIndependentVectors() {
        // DOCDB_FIXTURES is a folder path the build passes in as a string literal.
        QFile file(QStringLiteral(DOCDB_FIXTURES "/xxtea_vectors.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const json::value fixture = json::parse(file.readAll().toStdString());
        const auto& vectors = fixture.at("vectors").as_array();
        // A lower bound, so an empty or cut fixture cannot pass by running the loop zero times.
        QVERIFY(vectors.size() >= 50);
        for (const auto& v : vectors) {
            // The key is given as a password text and turned into a key by keyFromPassword, just
            // as the codec does.
            const std::string key(v.at("key").as_string());
            const std::string plain = fromHex(v.at("plainHex").as_string());
            const std::string cipher = unbase64(std::string(v.at("cipherBase64").as_string()));
            const Xxtea::Key k = Xxtea::keyFromPassword(key);
            // Encryption gives the same ciphertext for the same key and input every time, so it
            // can be compared with the fixture's Base64 text directly.
            QCOMPARE(base64(Xxtea::encryptBytes(plain, k)), std::string(v.at("cipherBase64").as_string()));
            std::string back;
            QVERIFY(Xxtea::decryptBytes(cipher, k, back));
            QCOMPARE(back, plain);
        }
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        // Lengths 0 to 9 cover every remainder modulo four, including the empty text and the first
        // lengths that need a third word.
        for (int n = 0; n <= 9; ++n) QTest::addRow("length %d", n) << QString(n, QChar('x'));
        // toStdString gives UTF-8, so these rows have more bytes than characters and test the byte
        // length, not the character count.
        QTest::newRow("cjk") << QStringLiteral("四象限番茄钟");
        QTest::newRow("emoji") << QStringLiteral("🍅👩‍💻✅");
        QTest::newRow("json row") << QStringLiteral("{\"key\":1,\"store\":\"task\",\"value\":{\"name\":\"读书\"}}");
    }
    void roundTrip() {
        QFETCH(QString, text);
        const XxteaCodec codec(QStringLiteral("kbwQT4816"));
        const std::string plain = text.toStdString();
        const std::string line = codec.encode(plain);
        // An empty text encodes to an empty line rather than to a lone length word.
        if (plain.empty()) {
            QCOMPARE(line, std::string());
            return;
        }
        // A length word is always added: at least two words.
        const std::string raw = unbase64(line);
        // Data words plus one length word: 5 bytes take (5 + 3) / 4 = 2 words, plus 1, so 12
        // bytes; 1 byte takes 2 words, so 8 bytes.
        QCOMPARE(raw.size(), ((plain.size() + 3) / 4 + 1) * 4);
        std::string back;
        QVERIFY(codec.decode(line, back));
        QCOMPARE(back, plain);
        std::string other;
        // Under the wrong password the decode may fail or may pass the length check by chance;
        // either way it must not give back the text.
        QVERIFY(!XxteaCodec(QStringLiteral("another")).decode(line, other) || other != plain);
    }

    // Our Base64 agrees with Qt's strict decoding on every text whose length
    // is a multiple of four, and encodes as Qt does.
    void base64AgreesWithQt_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        for (int len = 1; len <= 9; ++len) {
            QByteArray bytes;
            // Each byte steps down by 37 from 0xF7, so the rows hold high bytes, and lengths 1 to
            // 9 end on every padding case.
            for (int i = 0; i < len; ++i) bytes.append(char(0xF7 - 37 * i));
            QTest::addRow("%d bytes", len) << bytes.toBase64();
        }
        QTest::newRow("every sextet") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        QTest::newRow("padding in the middle") << QByteArray("QQ==QUFB");
        QTest::newRow("three pads") << QByteArray("Q===");
        QTest::newRow("four pads") << QByteArray("====");
        QTest::newRow("pad then char") << QByteArray("QQ=A");
        QTest::newRow("url alphabet") << QByteArray("ab-_");
        QTest::newRow("space") << QByteArray("QU A");
        QTest::newRow("line feed") << QByteArray("QUF\n");
        QTest::newRow("high byte") << QByteArray("QUF\xC3");
        QTest::newRow("nul") << QByteArray("QU\0A", 4);
        QTest::newRow("trailing bits set") << QByteArray("QR==");
    }
    void base64AgreesWithQt() {
        QFETCH(QByteArray, text);
        // Qt's strict mode is the reference for both the verdict and the decoded bytes.
        const auto qt = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        std::string ours;
        const bool ok = Base64::decodeStrict(std::string_view(text.constData(), size_t(text.size())), ours);
        // The two must agree on accepting or rejecting; the bytes are compared only when both
        // accept.
        QCOMPARE(ok, qt.decodingStatus == QByteArray::Base64DecodingStatus::Ok);
        if (ok) {
            QCOMPARE(QByteArray::fromStdString(ours), qt.decoded);
            // Encoding the decoded bytes again must give Qt's encoding, so padding is written the
            // same way.
            QCOMPARE(QByteArray::fromStdString(Base64::encode(ours)), qt.decoded.toBase64());
        }
    }

    void rejectsDamagedLines_data() {
        QTest::addColumn<QByteArray>("line");
        // A good line under the test password, damaged in several ways below.
        const XxteaCodec codec(QStringLiteral("kbwQT4816"));
        const std::string good = codec.encode("{\"key\":1,\"value\":{\"a\":\"abcdefghijk\"}}");
        QTest::newRow("empty") << QByteArray();
        // Dropping one character leaves a length that is not a multiple of four.
        QTest::newRow("truncated by one") << QByteArray::fromStdString(good.substr(0, good.size() - 1));
        QTest::newRow("truncated by a word") << QByteArray::fromStdString(good.substr(0, good.size() - 8));
        QTest::newRow("not base64") << QByteArray("{\"key\":1}");
        // The last two characters become a pad followed by a data character, which strict decoding
        // refuses.
        QTest::newRow("bad padding") << QByteArray::fromStdString(good.substr(0, good.size() - 2) + "=A");
        // A single word is shorter than the two-word minimum (data plus length).
        QTest::newRow("one word") << QByteArray::fromStdString(base64("abcd"));
        // Nine bytes are not a whole number of words.
        QTest::newRow("odd bytes") << QByteArray::fromStdString(base64("abcdefghi"));
        // Well-formed words whose byte-count word lies outside 4n-7 .. 4n-4.
        const Xxtea::Key key = Xxtea::keyFromPassword("kbwQT4816");
        for (std::uint32_t count : {0u, 4u, 13u, 100u}) {
            // Only the count word is out of range; the three data words stay the same. The words
            // are encrypted in place and then read back in the machine's byte order.
            std::uint32_t words[4] = {0x64636261, 0x68676665, 0x6c6b6a69, count};  // n = 4: valid 9..12
            Xxtea::encrypt(words, 4, key);
            QTest::addRow("byte count %u", count)
                << QByteArray(reinterpret_cast<const char*>(words), sizeof words).toBase64();
        }
    }
    void rejectsDamagedLines() {
        QFETCH(QByteArray, line);
        const XxteaCodec codec(QStringLiteral("kbwQT4816"));
        std::string out;
        // Every row must be refused; no partial result is accepted.
        QVERIFY(!codec.decode(std::string_view(line.constData(), static_cast<size_t>(line.size())), out));
    }

    void byteCountBoundsAreInclusive() {
        const Xxtea::Key key = Xxtea::keyFromPassword("kbwQT4816");
        // The ends of the range for four words: 9 and 12 both decode, and give exactly that many
        // bytes.
        for (std::uint32_t count : {9u, 12u}) {
            std::uint32_t words[4] = {0x64636261, 0x68676665, 0x6c6b6a69, count};
            Xxtea::encrypt(words, 4, key);
            std::string out;
            QVERIFY(Xxtea::decryptBytes(std::string(reinterpret_cast<const char*>(words), sizeof words), key, out));
            QCOMPARE(out.size(), size_t(count));
        }
    }

    void keyIsCutOrPaddedTo16Bytes() {
        // Only the first 16 bytes of a password count, so longer texts with the same first 16
        // bytes give equal keys.
        QCOMPARE(Xxtea::keyFromPassword("0123456789abcdef"), Xxtea::keyFromPassword("0123456789abcdefMORE"));
        QVERIFY(Xxtea::keyFromPassword("abc") != Xxtea::keyFromPassword("abd"));
        const Xxtea::Key k = Xxtea::keyFromPassword("abc");
        // A short password fills the first word from its low byte up, and the rest of the key is
        // zero.
        QCOMPARE(k[0], 0x00636261u);
        QCOMPARE(k[1], 0u);
    }

    void signatureIdentifiesThePassword() {
        const XxteaCodec codec(QStringLiteral("kbwQT4816"));
        const std::string sig = codec.signature();
        QVERIFY(codec.acceptsSignature(sig));
        QVERIFY(!XxteaCodec(QStringLiteral("kbwQT4817")).acceptsSignature(sig));
        QVERIFY(!codec.acceptsSignature("garbage"));
        // Another object under the right key is no signature either.
        QVERIFY(!codec.acceptsSignature(codec.encode("{\"signature\":\"other\"}")));
        std::string json;
        QVERIFY(codec.decode(sig, json));
        QCOMPARE(json, std::string("{\"signature\":\"xxtea\"}"));
    }
};

QTEST_GUILESS_MAIN(CodecTest)
#include "codec_test.moc"
