#pragma once
// A returning user's home, made for the benchmarks: the settings of a user
// who has agreed to the privacy terms and the database file
// "parse/parse_tarnvel.db" under <home>/data/morvik, filled with a mix that
// looks like real use around today:
//  - `events` events over the 200 days before and after today, in all four
//    quadrants, a few pinned, with tags; 4 % repeat daily and 4 % weekly on
//    two weekdays; a fifth of the others are done on their start day and the
//    repeating ones on some of the last days; 2 % are in the recycle bin;
//    one in six has a reminder;
//  - `tomatoes` focus periods over the last year (work and rest in turn,
//    most finished, some stopped), most of them linked to an event;
//  - `summaries` daily summaries, one per day back from today;
//  - `notes` notes of a few paragraphs.
// The run's program points XDG_DATA_HOME at <home>/data (see dataHome()).

#include <QString>

namespace benchsupport {

struct HomeMix {
    int events = 10'000;
    int tomatoes = 5'000;
    int summaries = 365;
    int notes = 500;
};

// The mix of the measurements: 5,000 focus periods, 365 summaries
// and 500 notes beside `events` events.
HomeMix standardMix(int events);

// Fills `home` (an empty folder); throws std::runtime_error when the
// database cannot be written.
void makeHome(const QString& home, const HomeMix& mix);

// What XDG_DATA_HOME is for a program that runs in `home`.
QString dataHome(const QString& home);

}  // namespace benchsupport
