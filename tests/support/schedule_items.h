#pragma once
// Schedule entries as tests write them: at a time of one fixed day, and
// their contents in order.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>

#include "data/models/schedule_item.h"

namespace testsupport {

inline ScheduleItem scheduleAt(int hour, int minute, const QString& content) {
    return ScheduleItem{QDateTime(QDate(2024, 3, 5), QTime(hour, minute)), content, 3.0};
}

inline QStringList contentsOf(const QList<ScheduleItem>& items) {
    QStringList out;
    for (const ScheduleItem& item : items) out << item.content;
    return out;
}

}  // namespace testsupport
