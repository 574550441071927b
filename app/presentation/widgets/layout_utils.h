#pragma once

class QLayout;
class QScrollArea;
class QWidget;

// Empties `layout`: its widgets are hidden and deleted later, because a
// layout is often rebuilt from a click on one of its own rows.
void clearLayout(QLayout* layout);

// A frameless scroll area, its viewport unfilled so the background shows
// through, holding `body` at its own width.
QScrollArea* seeThroughScrollArea(QWidget* body, QWidget* parent);
