#pragma once
// How many threads decode the lines of a database file while it opens
// (Database::open). 0, the default: one per core, at most 8. The result
// is the same for any number; tests compare them.

namespace docdb {

void setDecodeThreads(unsigned threads);

}  // namespace docdb
