#pragma once

class QLayout;
class QScrollArea;
class QWidget;

// Empties `layout`: its widgets are hidden and deleted later, because a
// layout is often rebuilt from a click on one of its own rows.
void clearLayout(QLayout* layout);

// Hides `w` and deletes it later, when control is back in the event loop
// (it may be the widget whose handler is running). Qt repaints the area of
// a deleted child even when it was hidden, a second paint of a window that
// has already settled; its area is emptied now, so the hiding's own repaint
// is the only one.
void deleteHiddenLater(QWidget* w);

// A frameless scroll area, its viewport unfilled so the background shows
// through, holding `body` at its own width.
QScrollArea* seeThroughScrollArea(QWidget* body, QWidget* parent);
