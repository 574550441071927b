#pragma once
#include <QString>

#include "data/models/task.h"

// What a tick on a one-off event done on an earlier day says instead of
// changing it: "has been <day> done", with only the parts a language fills
// (English has no word before the date).
QString doneEarlierText(const Task& task);
