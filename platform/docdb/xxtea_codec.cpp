#include "docdb/xxtea_codec.h"

#include <QByteArray>

namespace docdb {

XxteaCodec::XxteaCodec(const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    key_ = Xxtea::keyFromPassword(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

XxteaCodec::XxteaCodec(std::string_view utf8Password) : key_(Xxtea::keyFromPassword(utf8Password)) {}

std::string XxteaCodec::encode(std::string_view json) const {
    const std::string cipher = Xxtea::encryptBytes(json, key_);
    const QByteArray base64 =
        QByteArray::fromRawData(cipher.data(), static_cast<qsizetype>(cipher.size())).toBase64();
    return std::string(base64.constData(), static_cast<std::size_t>(base64.size()));
}

bool XxteaCodec::decode(std::string_view line, std::string& json) const {
    json.clear();
    // Padding is required: a line whose end was cut is not ours.
    if (line.size() % 4 != 0) return false;
    // Strict decoding: anything but the standard alphabet with correct
    // padding is not one of our lines.
    auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(line.data(), static_cast<qsizetype>(line.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return false;
    const QByteArray& bytes = decoded.decoded;
    if (bytes.isEmpty()) return false;
    return Xxtea::decryptBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), key_,
                               json);
}

boost::json::object XxteaCodec::signatureObject() const {
    return boost::json::object{{"signature", "xxtea"}};
}

}  // namespace docdb
