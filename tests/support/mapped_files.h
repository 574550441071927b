#pragma once
// Whether a file whose path contains `part` is mapped into this process: a
// test's way to see which libraries have been loaded so far.

#include <QFile>
#include <QString>
#include <QtGlobal>

inline bool isMapped(const QString& part) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains(part.toUtf8());
}
