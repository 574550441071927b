#pragma once
// The XXTEA block cipher (the corrected block TEA of Wheeler and Needham)
// over whole word arrays, and the byte framing our database lines use:
// little-endian words, the last one zero-padded, plus one word holding the
// byte count.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace docdb {

class Xxtea {
public:
    using Key = std::array<std::uint32_t, 4>;

    // The password's UTF-8 bytes, cut or zero-padded to 16, as four
    // little-endian words.
    static Key keyFromPassword(std::string_view utf8Password);

    // In-place encryption and decryption of `n` words; `n` must be at least 2.
    static void encrypt(std::uint32_t* v, std::size_t n, const Key& key);
    static void decrypt(std::uint32_t* v, std::size_t n, const Key& key);

    // Frames and encrypts `plain`; empty stays empty.
    static std::string encryptBytes(std::string_view plain, const Key& key);
    // Decrypts a framed cipher text into `out`. False when the length is not
    // a whole number of words (at least two) or the byte count word is out
    // of range. Empty gives empty.
    static bool decryptBytes(std::string_view cipher, const Key& key, std::string& out);
};

}  // namespace docdb
