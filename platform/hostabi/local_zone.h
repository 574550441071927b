#pragma once
// Every local-time conversion (Qt's and the C library's) calls tzset(), and
// with TZ unset glibc then checks /etc/localtime on disk again: a stat per
// conversion, which the calendar, the lists and the statistics make by the
// hundred thousand. Naming the file in TZ, as the C library reads it anyway,
// lets it read the zone once. Qt's own zone look-ups take ":/etc/localtime"
// as the system's zone. A TZ the user set stays as it is. Called first in
// main(), before any thread exists: setenv is not safe beside other threads.

#include <QFileInfo>
#include <cstdlib>

namespace hostabi {

inline void pinLocalZone() {
    if (std::getenv("TZ") != nullptr) return;
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
    ::setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace hostabi
