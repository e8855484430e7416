/*
 * Turns game records into one HTML page with inline SVG charts. RenderHtmlReport groups the runs
 * by bot profile and summarises each group; the chart functions then copy a summary's numbers into
 * a BarChart, which RenderBarChart draws without knowing what it shows. Values and whiskers are
 * matched to categories by index, so a chart function must add them in the same order as its
 * categories. One Colours object is passed through the whole page, so a damage source keeps its
 * colour from chart to chart. Text that comes from the records or the caller goes through
 * EscapeHtml on its way into the markup.
 */
#include "HtmlReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace RumblowBench {

namespace {

// Chart geometry, in SVG pixels.
constexpr double c_width = 630, c_height = 290;
// The margins hold the tick labels and axis titles. They leave a plot area of 630 - 64 - 16 = 550
// by 290 - 22 - 56 = 212 pixels.
constexpr double c_left = 64, c_right = 16, c_top = 22, c_bottom = 56;

// Colour-blind-safe first (Okabe-Ito), then further distinct hues for longer legends.
constexpr std::array<const char*, 12> c_palette{"#0072B2", "#E69F00", "#009E73", "#D55E00",
                                                "#CC79A7", "#56B4E9", "#F0E442", "#000000",
                                                "#8C564B", "#7F7F7F", "#17BECF", "#BCBD22"};

// Whole numbers print without decimals, and the 1e-9 tolerance lets 2.9999999999 print as "3".
// Otherwise one decimal is kept below 10 only: 7.3 stays "7.3", while 12.4 becomes "12".
std::string Number(double v) {
    if (std::abs(v - std::round(v)) < 1e-9) return fmt::format("{:.0f}", v);
    return std::abs(v) >= 10 ? fmt::format("{:.0f}", v) : fmt::format("{:.1f}", v);
}

// On a percent chart the values are shares from 0 to 1, so 0.4 prints as "40 %".
std::string Tick(double v, bool percent) {
    return percent ? fmt::format("{:.0f} %", v * 100) : Number(v);
}

std::string Percent(double share) {
    return fmt::format("{:.0f} %", share * 100);
}

// Returns 0 for an empty list, which would otherwise divide by zero. The sum is kept in a double
// so that many values cannot overflow an int.
double Mean(const std::vector<int>& v) {
    if (v.empty()) return 0;
    double sum = 0;
    for (int x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

/// Each source's colour, the same on every chart of the page: by the order of first sight.
class Colours {
public:
    // A new name gets the current size of the map as its index, so names take the palette in
    // order. The index wraps at the palette's end: the 13th name shares the first one's colour.
    const char* Of(const std::string& name) {
        auto it = _index.find(name);
        if (it == _index.end()) it = _index.emplace(name, _index.size()).first;
        return c_palette[it->second % c_palette.size()];
    }

private:
    std::map<std::string, std::size_t> _index;
};

}  // namespace

// Replaces both kinds of quote as well as the angle brackets and the ampersand, so the result fits
// in an attribute value and in element text. Text that is already escaped is escaped again ("&lt;"
// becomes "&amp;lt;"), so call it once per string. Bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Maps a label from the records to the words shown in legends and tooltips. The keys must match
// the recorded labels exactly; a label without an entry is shown as it is, so a new source still
// appears in the charts.
std::string SourceName(const std::string& label) {
    static const std::map<std::string, std::string> names{
        {"AIBasicTurret", "cannon car"},
        {"EnemyMachineGun", "popcorn gun car"},
        {"RamSpikes", "ramming spikes"},
        {"EnemyMine", "helicopter mine"},
        {"HazardSawblades", "sawblades"},
        {"HazardBarrel", "barrel"},
        {"obstacleWarningLethal", "lethal warning post"},
        {"obstacleWarningNonLethal", "warning sign"},
        {"poisonRiver", "poison river"},
        {"fall", "fell off the road"},
        {"shredder", "world shredder"},
        {"unknown", "not told"},
    };
    const auto it = names.find(label);
    return it == names.end() ? label : it->second;
}

// Rounds an axis top up to 1, 1.5, 2, 2.5, 3, 5 or 10 times a power of ten. For 37 the magnitude
// is 10; 30 is too low, so the result is 50.
double NiceCeiling(double value) {
    // Written as a negation so that NaN lands here along with zero and negative values. Returning
    // 1 keeps the caller from dividing by a zero axis.
    if (!(value > 0)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(value)));
    // The small tolerance keeps a rounding error in pow or log10 from pushing a value that sits
    // exactly on a step, such as 20, up to the next one.
    for (double step : {1.0, 1.5, 2.0, 2.5, 3.0, 5.0, 10.0})
        if (step * magnitude >= value * (1 - 1e-12)) return step * magnitude;
    return 10 * magnitude;
}

// Builds a complete figure element: the SVG, then the legend and the note. Drawing order is
// stacking order in SVG, so what is appended later covers what came before. An empty chart still
// gets its axes, since slot falls back to the full plot width when there are no categories.
std::string RenderBarChart(const BarChart& chart) {
    const std::size_t n = chart.categories.size();
    const double plotW = c_width - c_left - c_right, plotH = c_height - c_top - c_bottom;
    // The axis reaches the tallest bar, whisker or goal.
    double top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double stack = 0;
        for (const Series& s : chart.series) {
            const double v = i < s.values.size() ? s.values[i] : 0;
            // Stacked series add up, while grouped ones stand side by side and only the tallest
            // counts: values 3 and 4 need an axis of 7 stacked but 4 grouped.
            stack = chart.stacked ? stack + v : std::max(stack, v);
            if (i < s.whiskers.size()) stack = std::max(stack, s.whiskers[i].high);
        }
        top = std::max(top, stack);
    }
    for (const GoalMark& g : chart.goals) top = std::max(top, g.high);
    // A positive chart.yMax fixes the axis, which keeps percent charts comparable between
    // profiles. Otherwise the axis follows the data.
    const double yMax = chart.yMax > 0 ? chart.yMax : NiceCeiling(top);
    // SVG's y grows downward, so the value is flipped: with yMax 50, 0 maps to 234, 25 to 128 and
    // 50 to 22. Values outside the axis are clamped to its edge rather than drawn outside the
    // plot.
    auto y = [&](double v) { return c_top + plotH * (1 - std::clamp(v / yMax, 0.0, 1.0)); };
    const double slot = n ? plotW / static_cast<double>(n) : plotW;
    // Takes a position counted in categories, not pixels: category i spans i to i + 1 and its
    // middle is i + 0.5. With 4 categories a slot is 137.5 pixels, so x(1.5) is 270.25.
    auto x = [&](double position) { return c_left + slot * position; };

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {0} {1}\" width=\"{0}\" height=\"{1}\" "
        "role=\"img\" aria-label=\"{2}\">\n",
        c_width, c_height, EscapeHtml(chart.title));
    // Bands and goals first, under the bars.
    if (chart.xBandHigh > chart.xBandLow) {
        // The band's limits are category positions too, so they may fall inside a category.
        svg += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#2ca02c\" "
            "fill-opacity=\"0.13\"/>\n",
            x(chart.xBandLow), c_top, x(chart.xBandHigh) - x(chart.xBandLow), plotH);
        svg += fmt::format(
            "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" font-weight=\"bold\" fill=\"#1a7a1a\" "
            "text-anchor=\"middle\">{}</text>\n",
            (x(chart.xBandLow) + x(chart.xBandHigh)) / 2, c_top - 4, EscapeHtml(chart.xBandLabel));
    }
    // Axes, ticks and grid.
    for (int t = 0; t <= 5; ++t) {
        // Six ticks including both ends; an axis of 50 is marked 0, 10, 20, 30, 40 and 50.
        const double v = yMax * t / 5;
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" x2=\"{1:.1f}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\" stroke=\"#ddd\"/>"
            "<text x=\"{3:.1f}\" y=\"{4:.1f}\" font-size=\"11\" text-anchor=\"end\">{5}</text>\n",
            c_left, c_left + plotW, y(v), c_left - 6, y(v) + 4, Tick(v, chart.percent));
    }
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" x2=\"{0:.1f}\" y1=\"{1:.1f}\" y2=\"{2:.1f}\" stroke=\"#333\"/>"
        "<line x1=\"{0:.1f}\" x2=\"{3:.1f}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\" stroke=\"#333\"/>\n",
        c_left, c_top, c_top + plotH, c_left + plotW);
    svg += fmt::format(
        "<text transform=\"translate(14 {:.1f}) rotate(-90)\" font-size=\"12\" "
        "text-anchor=\"middle\">{}</text>\n",
        c_top + plotH / 2, EscapeHtml(chart.yLabel));
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\" text-anchor=\"middle\">{}</text>\n",
                       c_left + plotW / 2, c_height - 8, EscapeHtml(chart.xLabel));
    // Category labels: every one while they fit, else every k-th.
    const std::size_t every =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(28.0 / std::max(slot, 1.0))));
    // A label is given at least 28 pixels. With 40 categories a slot is 13.75 pixels and 28 /
    // 13.75 rounds up to 3, so categories 0, 3, 6 and so on are labelled.
    for (std::size_t i = 0; i < n; i += every)
        svg +=
            fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" text-anchor=\"middle\">{}</text>\n",
                        x(static_cast<double>(i) + 0.5), c_top + plotH + 16, EscapeHtml(chart.categories[i]));
    // Bars.
    const std::size_t groups = chart.stacked ? 1 : std::max<std::size_t>(1, chart.series.size());
    // The bars fill 70 % of a slot and leave 15 % free on either side. With 5 categories and 2
    // grouped series a slot is 110 pixels: each bar is 38.5 wide and the first starts 16.5 in.
    // Stacked series share one full-width bar.
    const double barW = slot * 0.7 / static_cast<double>(groups);
    for (std::size_t i = 0; i < n; ++i) {
        // Top of the stack so far, in data units; it starts again at zero for each category.
        double base = 0;
        for (std::size_t k = 0; k < chart.series.size(); ++k) {
            const Series& s = chart.series[k];
            // A series shorter than the category list counts as zero for the rest, here as in the
            // axis loop above.
            const double v = i < s.values.size() ? s.values[i] : 0;
            const double left =
                x(static_cast<double>(i)) + slot * 0.15 + (chart.stacked ? 0 : barW * static_cast<double>(k));
            const double from = chart.stacked ? base : 0;
            // A zero gets no rectangle, and so no tooltip, but its whisker below is still drawn:
            // "0 of 5" has an interval worth seeing.
            if (v > 0)
                svg += fmt::format(
                    "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
                    "fill=\"{}\"><title>{}: {}</title></rect>\n",
                    left, y(from + v), barW, y(from) - y(from + v), s.color,
                    EscapeHtml(s.name + " · " + chart.categories[i]), Tick(v, chart.percent));
            if (i < s.whiskers.size()) {
                const double mid = left + barW / 2;
                const Interval w = s.whiskers[i];
                // One path of three strokes: the vertical line from low to high, then a cap at
                // each end, two fifths of the bar's width across.
                svg += fmt::format(
                    "<path d=\"M{0:.1f} {1:.1f}V{2:.1f}M{3:.1f} {1:.1f}H{4:.1f}M{3:.1f} {2:.1f}H{4:.1f}\" "
                    "stroke=\"#222\" stroke-width=\"1.3\" fill=\"none\"/>\n",
                    mid, y(w.low), y(w.high), mid - barW / 5, mid + barW / 5);
            }
            if (chart.stacked) base += v;
        }
    }
    // Goals last, over the bars, so a bar never hides the line it is measured against.
    for (const GoalMark& g : chart.goals) {
        // first and last are category indexes with last included, hence the + 1: a goal with 0 and
        // 0 covers just the first category. A negative last stretches the goal to the right edge.
        const double from = x(g.first), to = g.last < 0 ? x(static_cast<double>(n)) : x(g.last + 1.0);
        // A goal with equal low and high is a single threshold and gets only the dashed line at
        // low; a real range is shaded as well.
        if (g.high > g.low)
            svg += fmt::format(
                "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#2ca02c\" "
                "fill-opacity=\"0.15\"/>\n",
                from, y(g.high), to - from, y(g.low) - y(g.high));
        svg += fmt::format(
            "<line x1=\"{:.1f}\" x2=\"{:.1f}\" y1=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#1a7a1a\" "
            "stroke-width=\"2\" "
            "stroke-dasharray=\"6 3\"/>\n",
            from, to, y(g.low), y(g.low));
        // The white outline is painted under the letters, which keeps the label readable on top of
        // a bar.
        svg += fmt::format(
            "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" font-weight=\"bold\" fill=\"#1a7a1a\" "
            "stroke=\"#fff\" "
            "stroke-width=\"3\" paint-order=\"stroke\">{}</text>\n",
            from + 3, y(g.high) - 4, EscapeHtml(g.label));
    }
    svg += "</svg>\n";

    std::string legend;
    // A lone series with an empty name gets no legend. TimeChart relies on this, as its title
    // already says what the bars are.
    if (chart.series.size() > 1 || (!chart.series.empty() && !chart.series.front().name.empty())) {
        legend = "<div class=\"legend\">";
        for (const Series& s : chart.series)
            legend +=
                fmt::format("<span><i style=\"background:{}\"></i>{}</span>", s.color, EscapeHtml(s.name));
        legend += "</div>\n";
    }
    std::string figure =
        "<figure>\n<figcaption>" + EscapeHtml(chart.title) + "</figcaption>\n" + svg + legend;
    if (!chart.note.empty()) figure += "<p class=\"note\">" + EscapeHtml(chart.note) + "</p>\n";
    return figure + "</figure>\n";
}

namespace {

// One name per stage in the order of p.stages, the same order in which the chart functions add
// their values.
std::vector<std::string> StageNames(const ProfileSummary& p) {
    std::vector<std::string> names;
    for (const StageSummary& s : p.stages) names.push_back(fmt::format("stage {}", s.stage));
    return names;
}

// Divides by all runs, including those that were lost earlier, so a late stage is judged by how
// many runs got through it at all. If 12 of 20 runs clear stage 3 it shows 60 %, even when only 16
// of them reached it.
BarChart ClearRateChart(const ProfileSummary& p) {
    BarChart c;
    c.title = "Clear rate per stage, of all runs (whiskers: 95 % interval)";
    c.yLabel = "runs that cleared it";
    c.xLabel = "stage, and the whole run";
    c.percent = true;
    c.yMax = 1;
    c.categories = StageNames(p);
    c.categories.push_back("whole run");
    Series s{"cleared", "#0072B2", {}, {}};
    for (const StageSummary& st : p.stages) {
        s.values.push_back(p.runs ? static_cast<double>(st.cleared) / p.runs : 0);
        // The interval must use the same denominator as the bar, or the whisker would not belong
        // to it.
        s.whiskers.push_back(Wilson(st.cleared, p.runs));
    }
    s.values.push_back(p.runs ? static_cast<double>(p.wholeRuns) / p.runs : 0);
    s.whiskers.push_back(Wilson(p.wholeRuns, p.runs));
    c.series.push_back(std::move(s));
    const double stageOneGoal = StageOneGoal(p.profile);
    if (stageOneGoal > 0) c.goals.push_back({stageOneGoal, stageOneGoal, "goal", 0, 0});
    const Band whole = WholeRunGoal(p.profile);
    // Index of the "whole run" category added last, so that its goal band covers that bar alone
    // and not the stages.
    const int last = static_cast<int>(c.categories.size()) - 1;
    // A band whose upper end is 1 has no real upper limit and is worded "at least"; other bands
    // name both ends.
    const std::string wholeGoal = whole.high >= 1
                                      ? fmt::format("at least {}", Percent(whole.low))
                                      : fmt::format("{}–{}", Percent(whole.low), Percent(whole.high));
    // A goal of zero stands for none: neither the mark nor its sentence in the note appears.
    if (whole.high > 0) c.goals.push_back({whole.low, whole.high, "goal", last, last});
    if (stageOneGoal > 0)
        c.note = fmt::format("Dashed line: stage 1 goal, at least {} of runs.", Percent(stageOneGoal));
    if (whole.high > 0) c.note += " Green band: the whole run's goal for this bot, " + wholeGoal + ".";
    return c;
}

// Divides by the runs that reached the stage, unlike ClearRateChart, which separates a hard stage
// from one that few runs get to: 12 cleared of 16 reached shows 75 %.
BarChart ReachedChart(const ProfileSummary& p) {
    BarChart c;
    c.title = "Of the runs that reached each stage, the share that cleared it";
    c.yLabel = "cleared, of the runs that reached it";
    c.xLabel = "stage";
    c.percent = true;
    c.yMax = 1;
    c.categories = StageNames(p);
    Series s{"cleared, of those that reached it", "#009E73", {}, {}};
    std::string counts;
    for (const StageSummary& st : p.stages) {
        // A stage that nobody reached shows as zero instead of dividing by zero; the counts in the
        // note tell the two cases apart.
        s.values.push_back(st.reached ? static_cast<double>(st.cleared) / st.reached : 0);
        s.whiskers.push_back(Wilson(st.cleared, st.reached));
        counts +=
            fmt::format("{}stage {}: {} of {}", counts.empty() ? "" : "; ", st.stage, st.cleared, st.reached);
    }
    c.series.push_back(std::move(s));
    c.note = "The car carries its damage and abilities from stage to stage. Cleared of reached: " + counts + ".";
    return c;
}

// Uses p.fresh, the games that play a single stage, which are summarised apart from the whole
// runs. The categories are the stages actually started, so they need not begin at 1 or be
// consecutive.
BarChart FreshStartChart(const ProfileSummary& p) {
    BarChart c;
    c.title = "Fresh car: clear rate of stage K for a new car started there";
    c.yLabel = "games that cleared it";
    c.xLabel = "start stage";
    c.percent = true;
    c.yMax = 1;
    Series s{"cleared", "#D55E00", {}, {}};
    std::string counts;
    for (const FreshStageSummary& f : p.fresh) {
        c.categories.push_back(fmt::format("stage {}", f.stage));
        s.values.push_back(f.played ? static_cast<double>(f.cleared) / f.played : 0);
        s.whiskers.push_back(Wilson(f.cleared, f.played));
        counts += fmt::format("{}stage {}: {} of {}", counts.empty() ? "" : "; ", f.stage, f.cleared, f.played);
    }
    c.series.push_back(std::move(s));
    c.note = "Each game is one stage alone, picked in the stage picker and played by a new car with full "
             "health and no abilities, on that stage's road, waves and difficulty. The design wants each "
             "bar below the one before it. Cleared of played: " +
             counts + ".";
    return c;
}

// Pools the cleared stages of all runs into one histogram. Lost stages have no part in it, since
// their time says when the car ended and not how long the stage takes.
BarChart TimeChart(const ProfileSummary& p) {
    const std::vector<int> times = p.AllClearedSeconds();
    const Histogram h = Bin(times, 0, 10, 180);
    BarChart c;
    c.title = "Time of the cleared stages";
    c.yLabel = "cleared stages";
    c.xLabel = "seconds (bins of 10 s)";
    // A bin is labelled with its lower edge, so "60" holds the times from 60 s up to the next
    // label.
    for (std::size_t i = 0; i < h.counts.size(); ++i)
        c.categories.push_back(Number(h.from + h.width * static_cast<double>(i)));
    Series s{"", "#56B4E9", {}, {}};
    for (int count : h.counts) s.values.push_back(count);
    c.series.push_back(std::move(s));
    // Converts seconds into category positions by dividing by the bin width: 60 s with bins of 10
    // s from 0 is position 6. The label and note below spell out 60–120 s, so they must change
    // together with the constants.
    c.xBandLow = (c_stageTimeLow - h.from) / h.width;
    // Times are whole seconds and 120 s itself is within the goal.
    c.xBandHigh = (c_stageTimeHigh + 1 - h.from) / h.width;
    c.xBandLabel = "goal 60–120 s";
    // Counted from the raw times and not from the bins, because the goal's upper end falls inside
    // a bin.
    const auto inBand = std::count_if(times.begin(), times.end(),
                                      [](int t) { return t >= c_stageTimeLow && t <= c_stageTimeHigh; });
    c.note = times.empty() ? "No stage was cleared."
                           : fmt::format("{} of {} cleared stages ({}) took 60–120 s; mean {:.0f} s.", inBand,
                                         times.size(), Percent(static_cast<double>(inBand) / times.size()),
                                         Mean(times));
    return c;
}

/// Stacked bars of a per-stage map, one series per key, the largest overall first.
template <typename Value>
BarChart StackedByKey(const ProfileSummary& p, std::map<std::string, Value> StageSummary::*field, bool perRun,
                      Colours& colours) {
    // Sums each key over all stages to find the drawing order. The map is sorted by key and the
    // sort below is stable, so keys with equal totals stay in alphabetical order and the chart is
    // the same for the same data.
    std::map<std::string, double> total;
    for (const StageSummary& st : p.stages)
        for (const auto& [key, v] : st.*field) total[key] += static_cast<double>(v);
    std::vector<std::pair<std::string, double>> order(total.begin(), total.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    BarChart c;
    c.stacked = true;
    c.categories = StageNames(p);
    for (const auto& [key, sum] : order) {
        // The colour is looked up by the raw key, not the displayed name, so that it holds across
        // charts.
        Series s{SourceName(key), colours.Of(key), {}, {}};
        for (const StageSummary& st : p.stages) {
            // A stage without this key adds a zero rather than being skipped; otherwise the later
            // values would slide onto the wrong stages.
            const auto it = (st.*field).find(key);
            const double v = it == (st.*field).end() ? 0 : static_cast<double>(it->second);
            // With perRun the sum becomes a mean over the runs that reached the stage: 300 damage
            // over 12 runs gives 25. A stage nobody reached gives 0.
            s.values.push_back(perRun ? (st.reached ? v / st.reached : 0) : v);
        }
        c.series.push_back(std::move(s));
    }
    return c;
}

// Shows plain counts, not means, so a bar's height is the number of runs that ended in that stage.
BarChart CausesChart(const ProfileSummary& p, Colours& colours) {
    BarChart c = StackedByKey(p, &StageSummary::causes, false, colours);
    c.title = "What ended the car, per stage";
    c.yLabel = "lost runs";
    c.xLabel = "stage";
    int lost = 0;
    // A run that reached a stage without clearing it was lost there, so the differences add up to
    // the lost runs.
    for (const StageSummary& st : p.stages) lost += st.reached - st.cleared;
    if (lost == 0) c.note = "No run was lost.";
    return c;
}

// Uses means because fewer runs reach the later stages; plain sums would make those look harmless.
BarChart DamageChart(const ProfileSummary& p, Colours& colours) {
    BarChart c = StackedByKey(p, &StageSummary::damage, true, colours);
    c.title = "Damage taken by source, per stage (mean per run that reached it)";
    c.yLabel = "health and armour lost";
    c.xLabel = "stage";
    return c;
}

BarChart KillsCoinsChart(const ProfileSummary& p) {
    BarChart c;
    c.title = "Kills and coins per stage (mean per run that reached it)";
    c.yLabel = "per run";
    c.xLabel = "stage";
    c.categories = StageNames(p);
    // Colours no damage source takes, so a kill bar is never read as a source.
    Series kills{"enemy kills", "#3B3B98", {}, {}}, coins{"coins picked up", "#C9A227", {}, {}};
    for (const StageSummary& st : p.stages) {
        kills.values.push_back(st.reached ? static_cast<double>(st.kills) / st.reached : 0);
        coins.values.push_back(st.reached ? static_cast<double>(st.coins) / st.reached : 0);
    }
    c.series.push_back(std::move(kills));
    c.series.push_back(std::move(coins));
    return c;
}

// Returns an empty string for a name it does not know, and RenderHtmlReport then uses the bare
// profile name as the heading.
const char* ProfileTitle(const std::string& profile) {
    if (profile == "shipped") return "shipped bot: the planning autopilot, firing its power-ups";
    if (profile == "human") return "human: the road in sight, the player's stick, 250 ms late";
    if (profile == "nofire") return "nofire: the planning autopilot, the turret and power-ups never fired";
    if (profile == "idle")
        return "idle: the phone put down (no input; the car keeps accelerating and the turret fires by "
               "itself)";
    return "";
}

// One row per profile, including those with failed games only. A share or mean with nothing to
// divide by prints "-", so that missing data is not read as 0 %.
std::string SummaryTable(const std::vector<ProfileSummary>& profiles) {
    // Scrolls sideways on a narrow screen rather than squeezing its columns.
    std::string t =
        "<div class=\"wide\"><table>\n<tr><th>profile</th><th>runs</th><th>stage 1 cleared</th><th>whole run "
        "cleared</th><th>cleared stages in 60–120 s</th><th>mean cleared stage</th><th>enemy cars on the "
        "road<br>(goal "
        "≈ 90 %)</th><th>games that failed</th></tr>\n";
    for (const ProfileSummary& p : profiles) {
        // Takes the first entry as stage 1, so this column depends on p.stages being in stage
        // order.
        const int stageOne = p.stages.empty() ? 0 : p.stages.front().cleared;
        const Interval one = Wilson(stageOne, p.runs), whole = Wilson(p.wholeRuns, p.runs);
        const std::vector<int> times = p.AllClearedSeconds();
        const auto inBand = std::count_if(times.begin(), times.end(),
                                          [](int s) { return s >= c_stageTimeLow && s <= c_stageTimeHigh; });
        const Band goal = WholeRunGoal(p.profile);
        // Three cases: no goal leaves the cell without a goal line, an upper end of 1 gives only a
        // minimum, and anything else gives a range.
        const std::string wholeGoal =
            goal.high <= 0   ? ""
            : goal.high >= 1 ? fmt::format("<br>(goal ≥ {})", Percent(goal.low))
                             : fmt::format("<br>(goal {}–{})", Percent(goal.low), Percent(goal.high));
        // The road column is the share of enemy cars that did not fall off: 18 fallen of 200 gives
        // 91 %. The arguments must stay in the order of the header cells.
        t += fmt::format(
            "<tr><td>{}</td><td>{}</td><td>{} <small>({}–{})</small>{}</td><td>{} <small>({}–{})</small>{}</td>"
            "<td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
            EscapeHtml(p.profile), p.runs, p.runs ? Percent(static_cast<double>(stageOne) / p.runs) : "-",
            Percent(one.low), Percent(one.high),
            StageOneGoal(p.profile) > 0 ? fmt::format("<br>(goal ≥ {})", Percent(StageOneGoal(p.profile))) : "",
            p.runs ? Percent(static_cast<double>(p.wholeRuns) / p.runs) : "-", Percent(whole.low),
            Percent(whole.high), wholeGoal,
            times.empty() ? "-" : fmt::format("{} of {}", inBand, times.size()),
            times.empty() ? "-" : fmt::format("{:.0f} s", Mean(times)),
            p.enemyCars ? Percent(static_cast<double>(p.enemyCars - p.enemiesFellOff) / p.enemyCars) : "-",
            p.failures);
    }
    return t + "</table></div>\n";
}

}  // namespace

// Builds the page from top to bottom: heading and seed range, goals, summary table, then a section
// per profile. The styles and charts are inline, so the page is a single file.
std::string RenderHtmlReport(const std::vector<RunRecord>& runs, const std::string& sources) {
    std::vector<ProfileSummary> profiles;
    for (const std::string& name : ProfilesIn(runs)) profiles.push_back(Summarise(runs, name));
    std::uint64_t lowSeed = 0, highSeed = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The first run sets the low seed, as the initial 0 would win every comparison. Without
        // runs the range reads 0–0.
        lowSeed = i == 0 ? runs[i].seed : std::min(lowSeed, runs[i].seed);
        highSeed = std::max(highSeed, runs[i].seed);
    }
    // A plain string and not a format string, so the braces of the styles stand single. The
    // figure's width repeats c_width, and the 18 pixels in its max-width are its padding and
    // border on both sides: 2 * 8 + 2 * 1.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Rumblow balancing report</title>\n<style>\n"
        "body{font-family:'DejaVu Sans',Helvetica,Arial,sans-serif;margin:24px;color:#222;max-width:1400px}\n"
        "h1{margin:0 0 4px}h2{margin:36px 0 8px;border-bottom:2px solid #0072B2;padding-bottom:4px}\n"
        ".charts{display:flex;flex-wrap:wrap;gap:12px}\n"
        "figure{margin:0;padding:8px;border:1px solid #ddd;border-radius:6px;background:#fff;width:630px;"
        "max-width:calc(100% - 18px)}\n"
        "figure svg{max-width:100%;height:auto}\n.wide{overflow-x:auto}\n"
        "figcaption{font-weight:bold;margin-bottom:4px}\n"
        ".legend{display:flex;flex-wrap:wrap;gap:4px 14px;font-size:12px;margin-top:4px}\n"
        ".legend i{display:inline-block;width:12px;height:12px;margin-right:5px;vertical-align:-1px}\n"
        ".note{font-size:12px;color:#555;margin:4px 0 0}\n"
        "table{border-collapse:collapse;font-size:14px}td,th{border:1px solid #ccc;padding:4px "
        "8px;text-align:right}\n"
        "td:first-child,th:first-child{text-align:left}th{background:#f2f2f2}small{color:#666;white-space:"
        "nowrap}\n"
        "</style>\n</head>\n<body>\n<h1>Rumblow balancing report</h1>\n";
    html += fmt::format("<p>{} games, seeds {}–{}, from {}. Each game is one run from a new save; a fresh-car "
                        "game is one stage alone.</p>\n",
                        runs.size(), lowSeed, highSeed, EscapeHtml(sources));
    // These goals are written out as text, while the charts and the table take theirs from
    // StageOneGoal, WholeRunGoal and the stage time constants. Changing a goal means changing
    // both.
    html +=
        "<p>Goals: stage 1 cleared by at least 95 % of runs and the whole run by 20–40 % (shipped bot), "
        "at least 90 % and 15–30 % (human-limited bot); never firing wins no whole run; doing nothing "
        "clears no stage; a cleared stage lasting 60–120 s; about 90 % of enemy cars staying on the "
        "road. "
        "Intervals are 95 % Wilson intervals: with few runs they are wide.</p>\n";
    html += SummaryTable(profiles);
    // Created once, outside the loop: one object per profile would give the same source different
    // colours in different sections.
    Colours colours;
    for (const ProfileSummary& p : profiles) {
        html += fmt::format("<h2>{}</h2>\n",
                            EscapeHtml(*ProfileTitle(p.profile) ? ProfileTitle(p.profile) : p.profile));
        // Without a single usable game there is nothing to chart, so the section ends after one
        // sentence.
        if (p.runs == 0 && p.freshRuns == 0) {
            html += "<p>No game of this profile ended cleanly.</p>\n";
            continue;
        }
        if (p.failures)
            html += fmt::format("<p><b>{} games failed</b> (not counted below).</p>\n", p.failures);
        html += "<div class=\"charts\">\n";
        // Merged records can hold both kinds of game. Fresh-car games alone give just this chart,
        // whole runs alone the six below, and a mix gives all of them.
        if (!p.fresh.empty()) html += RenderBarChart(FreshStartChart(p));
        if (p.runs > 0) {
            html += RenderBarChart(ClearRateChart(p));
            html += RenderBarChart(ReachedChart(p));
            html += RenderBarChart(TimeChart(p));
            // Drawn before the damage chart, so the causes of loss take the first colours of the
            // palette, the ones easiest to tell apart.
            html += RenderBarChart(CausesChart(p, colours));
            html += RenderBarChart(DamageChart(p, colours));
            html += RenderBarChart(KillsCoinsChart(p));
        }
        html += "</div>\n";
    }
    return html + "</body>\n</html>\n";
}

}  // namespace RumblowBench
