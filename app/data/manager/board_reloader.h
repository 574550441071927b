#pragma once
// Whoever shows the board's four lists and must rebuild them after an event
// changes. The board controller implements it and hands itself to the event
// manager once it exists; until then nothing is reloaded.

class BoardReloader {
public:
    virtual ~BoardReloader() = default;
    virtual void loadFourQuadrantList() = 0;
};
