#pragma once

class QLayout;

// Empties `layout`: its widgets are hidden and deleted later, because a
// layout is often rebuilt from a click on one of its own rows.
void clearLayout(QLayout* layout);
