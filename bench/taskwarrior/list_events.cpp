// Lists the events tagged "work" that are due (start) before tomorrow's local
// midnight, as a JSON array of the events, from the encrypted database file
// given as the first argument. The counterpart of
// `task +work due.before:tomorrow export`. The password is the default one,
// as the benchmark writes the file with it.
#include <QDateTime>
#include <cstdio>
#include <exception>
#include <string>

#include "core/config/app_config.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/stored_event_keys.h"
#include "data/models/task_store_conversion.h"
#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

namespace json = boost::json;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: due_work_list <database file>\n");
        return 2;
    }
    try {
        docdb::Database::Options options;
        options.codec = std::make_shared<docdb::XxteaCodec>(AppConfig().databasePassword);
        auto db = docdb::Database::open(argv[1], std::move(options));
        const qint64 tomorrow = DateTimeUtils::tomorrowZero().toMSecsSinceEpoch();
        // The event lists' own test of a tag, on the stored values; the start
        // read as the lists read it.
        docdb::Finder finder;
        finder.filter = docdb::Filter::custom([tomorrow](const json::value& v) {
            const json::object* o = v.if_object();
            if (!o) return false;
            const json::value* deleted = o->if_contains("deleted");
            if (deleted && deleted->is_bool() && deleted->get_bool()) return false;
            const json::value* start = o->if_contains("startTime");
            if (!start || !start->is_int64() || start->get_int64() >= tomorrow) return false;
            const json::value* tags = o->if_contains("tags");
            return tags && StoredEventKeys::holds(tags->if_array(), "work");
        });
        json::array out;
        for (const auto& record : db->store("task").find(finder)) {
            if (!record.value.is_object()) continue;
            out.push_back(TaskStoreConversion::convertTarnvelToParseObject(record.value.get_object()).toJson());
        }
        const std::string text = json::serialize(out);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "due_work_list: %s\n", e.what());
        return 1;
    }
    return 0;
}
