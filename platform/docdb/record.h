#pragma once
#include <boost/json.hpp>

#include "docdb/record_key.h"

namespace docdb {

// One record as a finder returns it: its key and a copy of its value.
struct Record {
    RecordKey key;
    boost::json::value value;
};

}  // namespace docdb
