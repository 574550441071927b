/*
 * Reads the VmRSS line of /proc/self/status: "VmRSS:  12345 kB" gives 12345. An unreadable file or
 * a missing line gives 0.
 */
#include "core/utils/process_memory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace processmemory {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

}  // namespace processmemory
