#pragma once
// The one toast for a change the database did not keep ("save_failure"),
// whatever screen made it: the user learns that what they see is not
// stored, and the screen keeps what was typed.

#include "data/providers/store_write.h"

class QWidget;

// Shows the toast when `result` is a failure (over the window of `context`
// when one is given). Answers whether it was one.
bool showStoreFailure(const StoreWrite& result, QWidget* context = nullptr);
