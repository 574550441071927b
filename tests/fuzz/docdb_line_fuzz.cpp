// Any text given to the line codec: decoding never crashes, and whatever
// decodes is re-encoded to the very same line.
#include <boost/json.hpp>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "docdb/xxtea_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const docdb::XxteaCodec codec(std::string_view("kbwQT4816"));
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::string json;
    if (codec.decode(line, json)) {
        if (codec.encode(json) != line) std::abort();
        boost::system::error_code ec;
        boost::json::value v = boost::json::parse(json, ec);
        (void)v;
    }
    codec.acceptsSignature(line);
    return 0;
}
