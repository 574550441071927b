#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) for the database lines.
// Decoding is strict: the text's length is a multiple of 4, every character
// is of the alphabet, and "=" appears only as one or two final characters.
// For such texts it gives what Qt's strict decoding gives, several times
// faster: opening a large database decodes every line.

#include <string>
#include <string_view>

namespace docdb {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // Appends the decoded bytes of `text` to `out` (cleared first); false,
    // with `out` unspecified, when `text` is not strict Base64.
    static bool decodeStrict(std::string_view text, std::string& out);
};

}  // namespace docdb
