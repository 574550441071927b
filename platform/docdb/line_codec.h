#pragma once
// How the record lines of a database file are turned into stored text and
// back. The meta line stays plain and carries the codec's signature, so a
// file opened with another codec or password is recognised before any record
// is read.

#include <boost/json.hpp>
#include <string>
#include <string_view>

namespace docdb {

class LineCodec {
public:
    virtual ~LineCodec() = default;

    // The stored line (without line feed) for a row's compact JSON text.
    virtual std::string encode(std::string_view json) const = 0;
    // The row's JSON text of a stored line, in `json`; false when the line
    // is not of this codec (wrong key, damaged, plain text).
    virtual bool decode(std::string_view line, std::string& json) const = 0;
    // The object whose encoding is the signature.
    virtual boost::json::object signatureObject() const = 0;

    // The meta line's "codec" value.
    std::string signature() const;
    // Whether `stored` decodes to exactly the signature object.
    bool acceptsSignature(std::string_view stored) const;
};

}  // namespace docdb
