#pragma once
// The remote difficulty table as the race uses it: one row per stage, looked up by the stage's
// 1-based number. A table a designer got wrong still plays: bad rows are repaired or dropped
// with a message naming the row, and a stage without a row of its own takes the row before it.

#include <string>
#include <vector>

#include "session/Difficulty.h"

namespace OrvaneRumblow {

/// Repairs `rows` in place and returns one message per fault: a row with a track number below 1
/// or the same number as an earlier row is dropped, a handicap that is negative or not a finite
/// number becomes 0, and track numbers missing between 1 and the highest are named. The rows
/// kept are sorted by track number.
std::vector<std::string> CheckDifficultyRows(std::vector<Difficulty>& rows);

/// The row of 1-based `stage` in rows kept by CheckDifficultyRows: the row with that track
/// number, else the nearest one below it (so stages past the table use its last row); null when
/// no row lies at or below the stage.
const Difficulty* DifficultyRowForStage(const std::vector<Difficulty>& rows, int stage);

/// What a row's handicap multiplies the enemies' health and damage by: 1 + handicap; 1 without
/// a row.
float EnemyHandicapFactor(const Difficulty* row);

}  // namespace OrvaneRumblow
