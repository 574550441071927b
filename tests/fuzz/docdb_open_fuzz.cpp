// Any file content opened as a database: the opening either fails with a
// DatabaseError or gives a database whose rewritten file opens again with
// the same records.
#include <unistd.h>

#include <boost/json.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

namespace fs = std::filesystem;

namespace {

// One codec serves every run: it is built on the first call, and each later call returns the same
// shared instance.
std::shared_ptr<const docdb::LineCodec> codec() {
    static auto c = std::make_shared<docdb::XxteaCodec>(std::string_view("kbwQT4816"));
    return c;
}

// Writes one line per record of every store (store name, key text and serialized value), so that
// two opened databases can be compared as plain strings; the order is whatever storeNames() and
// find() give.
std::string snapshot(docdb::Database& db) {
    std::string out;
    for (const auto& name : db.storeNames()) {
        for (const auto& r : db.store(name).find()) {
            out += name + "|" + docdb::keyToString(r.key) + "|" + boost::json::serialize(r.value) + "\n";
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Computed once per process; the pid in the folder name keeps parallel fuzzing processes from
    // sharing files.
    static const fs::path dir = fs::temp_directory_path() / ("docdb-fuzz-" + std::to_string(::getpid()));
    // Emptied before each input, so no file from the previous run can affect this open.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "parse_tarnvel.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string first;
    try {
        auto db = docdb::Database::open(path, {codec(), 1});
        // compact rewrites the file, so the second open below reads the rewritten file rather than
        // the raw input; db is destroyed at the end of the try block, before that second open.
        db->compact();
        first = snapshot(*db);
    } catch (const docdb::DatabaseError&) {
        return 0;
    }
    // Outside the try: once the first open has succeeded, the rewritten file has to open again,
    // and a throw here ends the run.
    auto again = docdb::Database::open(path, {codec(), 1});
    if (snapshot(*again) != first) std::abort();
    return 0;
}
