// A second program opening a database file:
//   docdb_open_child <path> [hold]
// Prints "opened" once the database is open, or "refused <message>" and
// exits 3 when it cannot be opened. With "hold" it keeps the database open
// until its standard input closes. Then it adds one "task" record and exits.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

using namespace docdb;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const bool hold = argc > 2 && std::string(argv[2]) == "hold";
    std::shared_ptr<Database> db;
    try {
        db = Database::open(argv[1], {std::make_shared<XxteaCodec>(std::string_view("kbwQT4816")), 1});
    } catch (const DatabaseError& e) {
        std::printf("refused %d %s\n", static_cast<int>(e.kind()), e.what());
        return 3;
    }
    std::printf("opened\n");
    std::fflush(stdout);
    if (hold) {
        char buffer[64];
        while (::read(0, buffer, sizeof buffer) > 0) {
        }
    }
    db->store("task").add(boost::json::object{{"by", "child"}});
    return 0;
}
