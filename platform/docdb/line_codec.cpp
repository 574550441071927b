/*
 * The codec's signature is its encoded signature object. A stored signature is accepted only if it
 * decodes and parses back to that same object; decode failures, parse errors or non-objects give
 * false.
 */
#include "docdb/line_codec.h"

namespace docdb {

std::string LineCodec::signature() const { return encode(boost::json::serialize(signatureObject())); }

bool LineCodec::acceptsSignature(std::string_view stored) const {
    std::string json;
    if (!decode(stored, json)) return false;
    boost::system::error_code ec;
    boost::json::value parsed = boost::json::parse(json, ec);
    if (ec || !parsed.is_object()) return false;
    return parsed.get_object() == signatureObject();
}

}  // namespace docdb
