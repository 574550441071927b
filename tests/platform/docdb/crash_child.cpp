// Writes to a database until it is killed. After each commit returns it
// reports every record of that commit on stdout as "<store> <key> <seq>",
// so the test knows what must survive the kill.
//   docdb_crash_child <path> append|compact <seed>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

using namespace docdb;
namespace json = boost::json;

namespace {

void report(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(1, p, left);
        if (n <= 0) std::_Exit(3);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

struct Write {
    std::string store;
    RecordKey key;
    std::int64_t seq;
};

std::string keyText(const RecordKey& key) {
    return std::holds_alternative<std::int64_t>(key) ? keyToString(key) : "s:" + keyToString(key);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string path = argv[1];
    const std::string mode = argv[2];
    std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    auto db = Database::open(path, {std::make_shared<XxteaCodec>(std::string_view("kbwQT4816")), 1});
    Store tasks = db->store("task");
    Store main = db->mainStore();
    // Sequence numbers grow across runs: each starts from the time in
    // microseconds, and no run writes a million records a second.
    std::int64_t seq = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const int span = mode == "compact" ? 3000 : 300;

    auto value = [&](std::int64_t s) {
        return json::value(json::object{{"seq", s}, {"pad", std::string(10 + rng() % 400, 'a' + char(rng() % 26))}});
    };

    if (mode == "compact" && tasks.count() < static_cast<std::size_t>(span)) {
        std::string out;
        db->transaction([&] {
            for (int k = 1; k <= span; ++k) {
                tasks.put(RecordKey(std::int64_t(k)), value(++seq));
                out += "task " + std::to_string(k) + " " + std::to_string(seq) + "\n";
            }
        });
        report(out);
    }
    for (int round = 1;; ++round) {
        std::vector<Write> writes;
        const int n = mode == "compact" ? 1 : 1 + static_cast<int>(rng() % 4);
        db->transaction([&] {
            for (int i = 0; i < n; ++i) {
                const bool inMain = mode == "append" && rng() % 5 == 0;
                const RecordKey key = inMain ? RecordKey("k" + std::to_string(rng() % 50))
                                             : RecordKey(std::int64_t(1 + rng() % span));
                Store& store = inMain ? main : tasks;
                store.put(key, value(++seq));
                writes.push_back(Write{store.name(), key, seq});
            }
        });
        std::string out;
        for (const auto& w : writes) {
            out += (w.store.empty() ? "-" : w.store) + " " + keyText(w.key) + " " + std::to_string(w.seq) + "\n";
        }
        report(out);
        if (mode == "compact" && round % 100 == 0) db->compact();
    }
}
