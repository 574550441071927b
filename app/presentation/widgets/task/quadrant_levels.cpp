/*
 * Gives each board direction its four levels in reading order: the named corner holds IMP_UGT and
 * the others follow by mirroring the left-top grid. An unknown value falls back to the left-top
 * order.
 */
#include "presentation/widgets/task/quadrant_levels.h"

QList<TaskLevel> quadrantLevels(QuadrantDirection direction) {
    using L = TaskLevel;
    switch (direction) {
    case QuadrantDirection::leftTop: return {L::IMP_UGT, L::IMP_NO_UGT, L::UGT_NO_IMP, L::NO_IMP_NO_UGT};
    case QuadrantDirection::rightTop: return {L::IMP_NO_UGT, L::IMP_UGT, L::NO_IMP_NO_UGT, L::UGT_NO_IMP};
    case QuadrantDirection::leftBottom: return {L::UGT_NO_IMP, L::NO_IMP_NO_UGT, L::IMP_UGT, L::IMP_NO_UGT};
    case QuadrantDirection::rightBottom: return {L::NO_IMP_NO_UGT, L::UGT_NO_IMP, L::IMP_NO_UGT, L::IMP_UGT};
    }
    return {L::IMP_UGT, L::IMP_NO_UGT, L::UGT_NO_IMP, L::NO_IMP_NO_UGT};
}
