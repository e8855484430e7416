#pragma once
// The balancing report as text on a terminal: a line per game, then per profile a table by stage
// and the goals. It reads the same sums as the HTML report.

#include <cstdio>
#include <vector>

#include "RunRecord.h"

namespace RumblowBench {

/// One game's line ("seed  3: stages 4/6 cleared 3 ...").
void PrintRunLine(std::FILE* out, const RunRecord& run);

/// The tables and goals of every profile in `runs`. `allocationsCounted`: this build counts the
/// heap allocations of warm frames (not under AddressSanitizer).
void PrintTextReport(std::FILE* out, const std::vector<RunRecord>& runs, bool allocationsCounted);

}  // namespace RumblowBench
