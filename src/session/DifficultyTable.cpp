/*
 * Checks difficulty rows, picks the row for a stage and turns it into the enemies' handicap
 * factor. CheckDifficultyRows replaces the list with the usable rows, one per track number in
 * ascending order, and returns a text for each problem. Gaps and an empty list are allowed: no row
 * means factor 1.
 */
#include "session/DifficultyTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace OrvaneRumblow {

std::vector<std::string> CheckDifficultyRows(std::vector<Difficulty>& rows) {
    std::vector<std::string> faults;
    std::vector<Difficulty> kept;
    std::set<int> seen;
    for (Difficulty row : rows) {
        if (row.trackNumber < 1) {
            faults.push_back(fmt::format("game_difficulty: a row has track number {}; stages count from 1, the row is left out",
                                         row.trackNumber));
            continue;
        }
        if (!seen.insert(row.trackNumber).second) {
            faults.push_back(fmt::format("game_difficulty: track number {} has more than one row; the first one is used",
                                         row.trackNumber));
            continue;
        }
        // NaN compares false with everything, so the sign test alone would let it through. Only
        // the handicap is replaced; the row stays.
        if (!std::isfinite(row.handicap) || row.handicap < 0) {
            faults.push_back(fmt::format("game_difficulty: track {} has handicap {}; it must be a number of 0 or more, "
                                         "0 is used",
                                         row.trackNumber, row.handicap));
            row.handicap = 0;
        }
        kept.push_back(row);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Difficulty& a, const Difficulty& b) { return a.trackNumber < b.trackNumber; });
    if (kept.empty()) {
        faults.emplace_back("game_difficulty: the table has no usable row; the enemies are not handicapped");
    } else {
        // Rows 1, 2 and 5 report 3 and 4. Stages past the last row are not reported.
        for (int n = 1, last = kept.back().trackNumber; n < last; ++n)
            if (!seen.contains(n))
                faults.push_back(n == 1 ? std::string("game_difficulty: track number 1 has no row; stages before the "
                                                      "first row are not handicapped")
                                        : fmt::format("game_difficulty: track number {} has no row; that stage uses the "
                                                      "row before it",
                                                      n));
    }
    rows = std::move(kept);
    return faults;
}

// Does not rely on sorting: the highest track number not above the stage wins. With rows 1, 3 and
// 6, stage 5 gets row 3; stage 0 gets null. The pointer leads into rows, so it must not outlive
// that list.
const Difficulty* DifficultyRowForStage(const std::vector<Difficulty>& rows, int stage) {
    const Difficulty* found = nullptr;
    for (const Difficulty& row : rows)
        if (row.trackNumber <= stage && (!found || row.trackNumber > found->trackNumber)) found = &row;
    return found;
}

// A handicap of 0.25 gives 1.25.
float EnemyHandicapFactor(const Difficulty* row) { return row ? 1.0f + row->handicap : 1.0f; }

}  // namespace OrvaneRumblow
