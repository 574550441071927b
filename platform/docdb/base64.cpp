/*
 * encode turns each three bytes into four alphabet characters, padding a short last group with
 * "=". decodeStrict looks each character up in a 256-entry table, where anything outside the
 * alphabet maps to 0xFF. It ORs every looked-up value into one flag and tests it once after the
 * loop, then decodes the padded last group on its own.
 */
#include "docdb/base64.h"

#include <array>
#include <cstdint>

namespace docdb {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    // Each alphabet character maps to its index 0 to 63; every other byte keeps kInvalid.
    for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
    return t;
}

constexpr std::array<std::uint8_t, 256> kTable = makeTable();

inline std::uint32_t sextet(char c) { return kTable[static_cast<unsigned char>(c)]; }

}  // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string out;
    // Every started group of three takes four characters: 4 bytes give (4+2)/3*4 = 8.
    out.resize((bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    std::size_t o = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest) {
        // One leftover byte "M" (0x4D) gives v = 0x4D0000, whose sextets 19 and 16 encode as
        // "TQ==".
        std::uint32_t v = std::uint32_t(in[i]) << 16;
        if (rest == 2) v |= std::uint32_t(in[i + 1]) << 8;
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out[o++] = '=';
    }
    return out;
}

bool Base64::decodeStrict(std::string_view text, std::string& out) {
    out.clear();
    const std::size_t n = text.size();
    if (n % 4 != 0) return false;
    if (n == 0) return true;
    std::size_t pad = 0;
    // n is at least 4 here, so text[n - 2] exists.
    if (text[n - 1] == '=') pad = text[n - 2] == '=' ? 2 : 1;
    // A third "=" (or one earlier) is not padding: rejected below as a
    // character outside the alphabet.
    const std::size_t full = (n - pad) / 4;  // groups of four characters without padding
    // For n = 8 with one "=": full = 7/4 = 1 group of 3 bytes, plus 2 from the padded group, 5 in
    // all.
    out.resize(full * 3 + (pad ? 3 - pad : 0));
    char* dst = out.data();
    const char* src = text.data();
    std::uint32_t bad = 0;
    for (std::size_t g = 0; g < full; ++g, src += 4, dst += 3) {
        const std::uint32_t a = sextet(src[0]), b = sextet(src[1]), c = sextet(src[2]), d = sextet(src[3]);
        // kInvalid has bits above the low six, so one invalid character anywhere marks the flag.
        bad |= a | b | c | d;
        const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
        dst[0] = char(v >> 16);
        dst[1] = char(v >> 8);
        dst[2] = char(v);
    }
    // Any invalid character set bits above the low six.
    if (bad & ~std::uint32_t(63)) return false;
    if (pad) {
        const std::uint32_t a = sextet(src[0]), b = sextet(src[1]);
        // With two "=" the third character is padding and adds nothing.
        const std::uint32_t c = pad == 1 ? sextet(src[2]) : 0;
        if ((a | b | c) & ~std::uint32_t(63)) return false;
        const std::uint32_t v = (a << 18) | (b << 12) | (c << 6);
        dst[0] = char(v >> 16);
        // One "=" leaves two decoded bytes, two "=" leave one.
        if (pad == 1) dst[1] = char(v >> 8);
    }
    return true;
}

}  // namespace docdb
