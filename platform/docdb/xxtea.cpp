/*
 * Implements XXTEA over word arrays and the byte framing around it. Bytes are packed into
 * little-endian words, a word holding the plain length is appended, and the whole array is
 * enciphered in place. encryptBytes and decryptBytes share one word buffer per thread, so the
 * returned string or `out` is the only result that outlives a call.
 */
#include "docdb/xxtea.h"

#include <bit>
#include <cstring>

namespace docdb {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

// Both directions share this mixing function; the key word is picked by the low two bits of `p`
// and by `e`, so decrypt must pass the same `p` that the matching encrypt step used.
inline std::uint32_t mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                        const Xxtea::Key& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

[[maybe_unused]] inline std::uint32_t swapIfBig(std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::big) {
        return ((w & 0xFFu) << 24) | ((w & 0xFF00u) << 8) | ((w >> 8) & 0xFF00u) | (w >> 24);
    } else {
        return w;
    }
}

// Bytes to little-endian words (the tail zero-padded).
void toWords(const char* bytes, std::size_t size, std::uint32_t* words, std::size_t wordCount) {
    // `size` must not exceed wordCount * 4. Zeroing first supplies the padding: 5 bytes put into 2
    // words leave the last three bytes 0.
    std::memset(words, 0, wordCount * 4);
    std::memcpy(words, bytes, size);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < wordCount; ++i) words[i] = swapIfBig(words[i]);
    }
}

// Puts the words back into little-endian byte order in place, so the bytes read out are the same
// on any host.
void fromWords(std::uint32_t* words, std::size_t wordCount) {
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < wordCount; ++i) words[i] = swapIfBig(words[i]);
    } else {
        (void)words;
        (void)wordCount;
    }
}

// resize keeps the capacity, so once the buffer has grown later calls on the thread allocate
// nothing.
std::vector<std::uint32_t>& scratch() {
    thread_local std::vector<std::uint32_t> words;
    return words;
}

}  // namespace

Xxtea::Key Xxtea::keyFromPassword(std::string_view utf8Password) {
    char bytes[16] = {};
    std::memcpy(bytes, utf8Password.data(), std::min<std::size_t>(utf8Password.size(), 16));
    Key key{};
    toWords(bytes, 16, key.data(), 4);
    return key;
}

void Xxtea::encrypt(std::uint32_t* v, std::size_t n, const Key& key) {
    // Short arrays get more rounds: 2 words give 32, 3 words give 23, and 53 or more words give 6.
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n);
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    std::uint32_t y;
    while (rounds-- > 0) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, key);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, key);
    }
}

void Xxtea::decrypt(std::uint32_t* v, std::size_t n, const Key& key) {
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n);
    // Starts from the sum that encrypt ended with and walks positions and rounds backwards,
    // undoing each step in reverse.
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    std::uint32_t z;
    while (rounds-- > 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, key);
        sum -= kDelta;
    }
}

std::string Xxtea::encryptBytes(std::string_view plain, const Key& key) {
    if (plain.empty()) return {};
    // For example, 5 bytes give 2 data words and n = 3, with the third word holding 5, so the
    // cipher is 12 bytes. The length word also ensures n >= 2 for encrypt.
    const std::size_t dataWords = (plain.size() + 3) / 4;
    const std::size_t n = dataWords + 1;
    auto& words = scratch();
    words.resize(n);
    toWords(plain.data(), plain.size(), words.data(), dataWords);
    words[dataWords] = static_cast<std::uint32_t>(plain.size());
    encrypt(words.data(), n, key);
    fromWords(words.data(), n);
    return std::string(reinterpret_cast<const char*>(words.data()), n * 4);
}

bool Xxtea::decryptBytes(std::string_view cipher, const Key& key, std::string& out) {
    out.clear();
    if (cipher.empty()) return true;
    if (cipher.size() % 4 != 0 || cipher.size() < 8) return false;
    const std::size_t n = cipher.size() / 4;
    auto& words = scratch();
    words.resize(n);
    toWords(cipher.data(), cipher.size(), words.data(), n);
    decrypt(words.data(), n, key);
    const std::uint64_t m = words[n - 1];
    const std::uint64_t total = 4 * static_cast<std::uint64_t>(n);
    // The length word must fit the data words. With n = 3 (12 bytes, 8 of them data) only 5 to 8
    // is accepted, since a shorter plain would have used fewer words.
    if (m + 7 < total || m + 4 > total) return false;
    fromWords(words.data(), n);
    out.assign(reinterpret_cast<const char*>(words.data()), static_cast<std::size_t>(m));
    return true;
}

}  // namespace docdb
