#pragma once
// The encrypting line codec: compact JSON → UTF-8 → XXTEA with a length word
// → standard Base64 with padding. Its signature object is
// {"signature":"xxtea"}.

#include <QString>

#include "docdb/line_codec.h"
#include "docdb/xxtea.h"

namespace docdb {

class XxteaCodec : public LineCodec {
public:
    explicit XxteaCodec(const QString& password);
    explicit XxteaCodec(std::string_view utf8Password);

    std::string encode(std::string_view json) const override;
    bool decode(std::string_view line, std::string& json) const override;
    boost::json::object signatureObject() const override;

private:
    Xxtea::Key key_;
};

}  // namespace docdb
