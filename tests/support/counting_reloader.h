#pragma once
// Takes the board's place where the event manager asks it to load its lists
// again, and counts how often it was asked.

#include "data/manager/board_reloader.h"

namespace testsupport {

class CountingReloader final : public BoardReloader {
public:
    void loadFourQuadrantList() override { ++reloads; }
    int reloads = 0;
};

}  // namespace testsupport
