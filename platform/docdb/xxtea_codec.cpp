#include "docdb/xxtea_codec.h"

#include <QByteArray>

#include "docdb/base64.h"

namespace docdb {

XxteaCodec::XxteaCodec(const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    key_ = Xxtea::keyFromPassword(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

XxteaCodec::XxteaCodec(std::string_view utf8Password) : key_(Xxtea::keyFromPassword(utf8Password)) {}

std::string XxteaCodec::encode(std::string_view json) const { return Base64::encode(Xxtea::encryptBytes(json, key_)); }

bool XxteaCodec::decode(std::string_view line, std::string& json) const {
    json.clear();
    // Padding is required: a line whose end was cut is not ours.
    if (line.size() % 4 != 0) return false;
    // Strict decoding: anything but the standard alphabet with correct
    // padding is not one of our lines.
    thread_local std::string bytes;
    if (!Base64::decodeStrict(line, bytes) || bytes.empty()) return false;
    return Xxtea::decryptBytes(bytes, key_, json);
}

boost::json::object XxteaCodec::signatureObject() const { return boost::json::object{{"signature", "xxtea"}}; }

}  // namespace docdb
