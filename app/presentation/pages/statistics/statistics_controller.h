#pragma once
// The counts of the statistics page: focus periods and events, today and of
// all time, computed once when the controller is built.
//
// Registration: start-up's wiring; the page registers a fresh one each time
// it opens and reads it through `self()`.

#include <QObject>
#include <QString>

#include "core/constants/app_enums.h"
#include "domain/statistics_tally.h"

class StatisticsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tomatoAllCount READ tomatoAllCount NOTIFY changed)
    Q_PROPERTY(int tomatoAllWorkDuration READ tomatoAllWorkDuration NOTIFY changed)
    Q_PROPERTY(int companyDayCount READ companyDayCount NOTIFY changed)
    Q_PROPERTY(int tomatoTodayCount READ tomatoTodayCount NOTIFY changed)
    Q_PROPERTY(int tomatoTodayWorkDuration READ tomatoTodayWorkDuration NOTIFY changed)
    Q_PROPERTY(int tomatoTodayInterruptCount READ tomatoTodayInterruptCount NOTIFY changed)
    Q_PROPERTY(int allTaskCount READ allTaskCount NOTIFY changed)
    Q_PROPERTY(int allFinishTaskCount READ allFinishTaskCount NOTIFY changed)
    Q_PROPERTY(int allUrgencyTaskCount READ allUrgencyTaskCount NOTIFY changed)
    Q_PROPERTY(int allFinishUrgencyTaskCount READ allFinishUrgencyTaskCount NOTIFY changed)
    Q_PROPERTY(int allImportantTaskCount READ allImportantTaskCount NOTIFY changed)
    Q_PROPERTY(int allFinishImportantTaskCount READ allFinishImportantTaskCount NOTIFY changed)
    Q_PROPERTY(int todayTaskCount READ todayTaskCount NOTIFY changed)
    Q_PROPERTY(int todayFinishTaskCount READ todayFinishTaskCount NOTIFY changed)
    Q_PROPERTY(int todayUrgencyTaskCount READ todayUrgencyTaskCount NOTIFY changed)
    Q_PROPERTY(int todayFinishUrgencyTaskCount READ todayFinishUrgencyTaskCount NOTIFY changed)
    Q_PROPERTY(int todayImportantTaskCount READ todayImportantTaskCount NOTIFY changed)
    Q_PROPERTY(int todayFinishImportantTaskCount READ todayFinishImportantTaskCount NOTIFY changed)
public:
    explicit StatisticsController(QObject* parent = nullptr);

    // The registered controller, built now if needed.
    static StatisticsController& self();

    // Computes every count from the local stores.
    void onInit();

    // Every focus-period record, work and rest, whatever its status.
    int tomatoAllCount() const { return tomatoAllCount_; }
    // Minutes (fraction dropped) of all work records, whatever their status.
    int tomatoAllWorkDuration() const { return tomatoAllWorkDuration_; }
    // Whole days since the first launch, plus 1.
    int companyDayCount() const { return companyDayCount_; }
    int tomatoTodayCount() const { return tomatoTodayCount_; }
    int tomatoTodayWorkDuration() const { return tomatoTodayWorkDuration_; }
    // Records of today, work or rest, that were stopped.
    int tomatoTodayInterruptCount() const { return tomatoTodayInterruptCount_; }
    int allTaskCount() const { return ever_.all; }
    int allFinishTaskCount() const { return ever_.finished; }
    int allUrgencyTaskCount() const { return ever_.urgent; }
    int allFinishUrgencyTaskCount() const { return ever_.finishedUrgent; }
    int allImportantTaskCount() const { return ever_.important; }
    int allFinishImportantTaskCount() const { return ever_.finishedImportant; }
    int todayTaskCount() const { return today_.all; }
    int todayFinishTaskCount() const { return today_.finished; }
    int todayUrgencyTaskCount() const { return today_.urgent; }
    int todayFinishUrgencyTaskCount() const { return today_.finishedUrgent; }
    int todayImportantTaskCount() const { return today_.important; }
    int todayFinishImportantTaskCount() const { return today_.finishedImportant; }

    // "2h5m" for 125 minutes: no blanks, no leading zeros.
    static QString durationText(int minutes);
    // A bar's fill: finished over total, 0 when nothing is finished.
    static double barFill(int finished, int total);

signals:
    void changed();

private:
    void countFocus();
    void countEvents();

    EventTally ever_;
    EventTally today_;

    int tomatoAllCount_ = 0;
    int tomatoAllWorkDuration_ = 0;
    int companyDayCount_ = 0;
    int tomatoTodayCount_ = 0;
    int tomatoTodayWorkDuration_ = 0;
    int tomatoTodayInterruptCount_ = 0;
};
