#pragma once
#include <QList>

#include "core/constants/app_enums.h"

// The quadrants' levels in reading order (top left, top right, bottom left,
// bottom right) for a board direction; the editor's level grid follows it.
QList<TaskLevel> quadrantLevels(QuadrantDirection direction);
