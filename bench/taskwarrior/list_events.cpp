// Lists events of the encrypted database file given as the first argument,
// as a JSON array of the records as stored, for the comparison with
// Taskwarrior's `task ... export`:
//   list_events <database file> [--tag TAG] [--due-before-tomorrow]
// --tag keeps the events holding that tag (as the event lists compare one),
// --due-before-tomorrow those that start (are due) before tomorrow's local
// midnight; both together keep the events meeting both. Events in the
// recycle bin are never listed. The password is the default one, as the
// benchmark writes the file with it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "core/config/app_config.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/stored_event_keys.h"
#include "docdb/database.h"
#include "docdb/xxtea_codec.h"
#include "hostabi/process_end.h"

namespace json = boost::json;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: list_events <database file> [--tag TAG] [--due-before-tomorrow]\n");
        return 2;
    }
    std::optional<std::string> tag;
    bool dueBeforeTomorrow = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tag") == 0 && i + 1 < argc) {
            tag = argv[++i];
        } else if (std::strcmp(argv[i], "--due-before-tomorrow") == 0) {
            dueBeforeTomorrow = true;
        } else {
            std::fprintf(stderr, "list_events: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    try {
        docdb::Database::Options options;
        options.codec = std::make_shared<docdb::XxteaCodec>(AppConfig().databasePassword);
        auto db = docdb::Database::open(argv[1], std::move(options));
        const qint64 tomorrow = DateTimeUtils::tomorrowZero().toMSecsSinceEpoch();
        // The answer is written as the records are met, without a copy of
        // them: the events as the database holds them.
        std::string out = "[";
        bool first = true;
        db->store("task").forEach([&](const docdb::RecordKey&, const json::value& value) {
            const StoredEventKeys keys = StoredEventKeys::read(value);
            if (!keys.isObject || keys.deleted) return;
            if (dueBeforeTomorrow && !(keys.start && *keys.start < tomorrow)) return;
            if (tag && !StoredEventKeys::holds(keys.tags, *tag)) return;
            if (!first) out += ',';
            first = false;
            out += json::serialize(value);
        });
        out += "]\n";
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "list_events: cannot write the answer\n");
            return 1;
        }
        // Ends the way the program does once its loop has returned, without
        // freeing every record one by one: this run wrote nothing.
        hostabi::endProcess(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "list_events: %s\n", e.what());
        return 1;
    }
    return 0;
}
