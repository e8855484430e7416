#pragma once
// The balancing report as one self-contained HTML page for designers: inline SVG charts, no
// script and nothing fetched, so it opens from a mail attachment or a CI artefact as it is.

#include <string>
#include <vector>

#include "ReportStats.h"
#include "RunRecord.h"

namespace RumblowBench {

/// Text made safe inside HTML and SVG (element text and quoted attributes).
[[nodiscard]] std::string EscapeHtml(std::string_view text);

/// What a designer calls a damage source or cause of loss ("AIBasicTurret" → "cannon car");
/// names the game does not know pass through.
[[nodiscard]] std::string SourceName(const std::string& label);

/// The smallest 1, 1.5, 2, 2.5, 3 or 5 × 10ⁿ at or above `value` (1 for nothing to show), so an axis ends on
/// a round tick.
[[nodiscard]] double NiceCeiling(double value);

/// A horizontal goal: a line (low == high) or a band, over the categories first..last (all
/// when last < 0).
struct GoalMark {
    double low = 0, high = 0;
    std::string label;
    int first = 0, last = -1;
};

struct Series {
    std::string name;
    std::string color;
    std::vector<double> values;  ///< one per category
    /// Optional, one per category: the interval drawn as a whisker (in value units).
    std::vector<Interval> whiskers;
};

struct BarChart {
    std::string title;
    std::string yLabel;
    std::string xLabel;
    std::vector<std::string> categories;
    std::vector<Series> series;
    bool stacked = false;
    bool percent = false;  ///< values are shares (0..1), ticks shown as %
    double yMax = 0;       ///< 0: from the data, rounded up
    std::vector<GoalMark> goals;
    /// A vertical band over category positions [xBandLow, xBandHigh) (e.g. a time band on a
    /// histogram); none when equal.
    double xBandLow = 0, xBandHigh = 0;
    std::string xBandLabel;
    std::string note;  ///< a line under the chart
};

/// The chart as an SVG element with its title and legend, in a <figure>.
[[nodiscard]] std::string RenderBarChart(const BarChart& chart);

/// The whole page for `runs` (every profile in them). `sources` names where the lines came from.
[[nodiscard]] std::string RenderHtmlReport(const std::vector<RunRecord>& runs, const std::string& sources);

}  // namespace RumblowBench
