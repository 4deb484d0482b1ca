// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's curves and points.

#include "lab/core/Chart.h"

#include "sim/method/Theory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(LabChart, CurvesFollowTheTheoryAndMarkEachMethodsBestK)
{
    lab::Chart chart;
    const lab::ChartSetting setting{sim::Mode::Experiment, 9999, 300, {}};
    chart.Follow(setting);
    const double q = sim::CorruptionShare(setting.mode, setting.p).Value();
    for (const lab::ChartSeries& series : chart.Series()) {
        ASSERT_FALSE(series.theory.empty());
        EXPECT_EQ(series.theory.front().k, 1);
        EXPECT_EQ(series.theory.back().k, chart.LargestK());
        ASSERT_TRUE(series.best);
        const auto best = sim::OptimalDataLength(series.method, q, setting.delay);
        EXPECT_EQ(series.best->k, *best);
        for (const lab::ChartPoint& point : series.theory) {
            EXPECT_LE(point.throughput, series.best->throughput) << sim::MethodName(series.method) << point.k;
            EXPECT_DOUBLE_EQ(point.throughput,
                             sim::MethodThroughput(series.method, static_cast<std::int32_t>(point.k),
                                                   sim::IntactShare(q, static_cast<std::int32_t>(point.k)),
                                                   setting.delay));
        }
        EXPECT_GE(chart.LargestK(), 4 * *best > 30 ? 4 * *best : 30);
    }
    // Selective keeps the line busy: never below the others. (Go-back can fall below waiting
    // where most blocks fail: each failure costs it the h blocks sent meanwhile.)
    for (std::size_t i = 0; i < chart.Series()[2].theory.size(); ++i) {
        EXPECT_GE(chart.Series()[2].theory[i].throughput, chart.Series()[1].theory[i].throughput);
        EXPECT_GE(chart.Series()[2].theory[i].throughput, chart.Series()[0].theory[i].throughput);
    }
}

TEST(LabChart, MeasuredPointsStayWithTheirSetting)
{
    lab::Chart chart;
    const lab::ChartSetting a{sim::Mode::Experiment, 99, 0, {}};
    const lab::ChartSetting b{sim::Mode::Experiment, 99, 50, {}};
    chart.Follow(a);
    chart.AddMeasured(a, sim::Method::GoBack, 5, 0.25, 100);
    chart.AddMeasured(b, sim::Method::GoBack, 7, 0.125, 100);
    ASSERT_EQ(chart.Series()[1].measured.size(), 1u);
    EXPECT_EQ(chart.Series()[1].measured[0], (lab::ChartPoint{5, 0.25}));
    chart.Follow(b);
    ASSERT_EQ(chart.Series()[1].measured.size(), 1u);
    EXPECT_EQ(chart.Series()[1].measured[0], (lab::ChartPoint{7, 0.125}));
    EXPECT_TRUE(chart.Series()[0].measured.empty());
    chart.Follow(a);
    EXPECT_EQ(chart.Series()[1].measured[0], (lab::ChartPoint{5, 0.25}));
}

// A saved chart says what it shows: the rule, p with its bit error probability, R, and the N of
// the runs measured at that setting, each once.
TEST(LabChart, ItsTitleSaysWhatItShows)
{
    lab::Chart chart;
    const lab::ChartSetting setting{sim::Mode::Demonstration, 999, 60, {}};
    chart.Follow(setting);
    EXPECT_EQ(lab::ChartTitle(chart, lab::Language::Russian),
              (std::vector<lab::Message>{{"chart.title.demonstration", {u"999", u"10^-3", u"60"}}}));
    chart.AddMeasured(setting, sim::Method::Wait, 5, 0.2, 1000);
    chart.AddMeasured(setting, sim::Method::Selective, 5, 0.3, 100);
    chart.AddMeasured(setting, sim::Method::GoBack, 9, 0.3, 1000);
    chart.AddMeasured({sim::Mode::Experiment, 999, 60, {}}, sim::Method::GoBack, 9, 0.3, 7);
    chart.Follow({sim::Mode::Experiment, 124, 0, {}});
    chart.Follow(setting);
    EXPECT_EQ(lab::ChartTitle(chart, lab::Language::Russian),
              (std::vector<lab::Message>{{"chart.title.demonstration", {u"999", u"10^-3", u"60"}},
                                         {"chart.title.blocks", {u"1000, 100"}}}));
    // A p off the simulator's list: 1/(p + 1) written out.
    chart.Follow({sim::Mode::Experiment, 124, 0, {}});
    EXPECT_EQ(lab::ChartTitle(chart, lab::Language::English),
              (std::vector<lab::Message>{{"chart.title.experiment", {u"124", u"0.008", u"0"}}}));
}

TEST(LabChart, NoBestKWhereNoBlockArrives)
{
    lab::Chart chart;
    chart.Follow({sim::Mode::Experiment, 7, 0, {}}); // p = 7: every draw corrupts
    for (const lab::ChartSeries& series : chart.Series()) {
        EXPECT_FALSE(series.best);
        for (const lab::ChartPoint& point : series.theory)
            EXPECT_EQ(point.throughput, 0);
    }
}

TEST(LabChart, CurveKsAreWholeSortedAndKeepTheBestKs)
{
    EXPECT_EQ(lab::CurveKs(5, {3, 9}), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    const std::vector<std::int32_t> ks = lab::CurveKs(1'000'000, {777, 123457});
    EXPECT_LE(ks.size(), lab::kCurvePoints + 2);
    EXPECT_EQ(ks.front(), 1);
    EXPECT_EQ(ks.back(), 1'000'000);
    EXPECT_TRUE(std::is_sorted(ks.begin(), ks.end()));
    EXPECT_TRUE(std::binary_search(ks.begin(), ks.end(), 777));
    EXPECT_TRUE(std::binary_search(ks.begin(), ks.end(), 123457));
}

} // namespace

namespace {

// WebAssembly's library has no std::ranges algorithms.
bool Approximate(const lab::ChartPoint& point)
{
    return point.approximate;
}

// With a setting the theory has no exact figures for, the curve is the textbook's approximation
// and says so at every point; with one it has, it is exact.
TEST(LabChart, MarksTheCurvesThatAreOnlyApproximations)
{
    lab::Chart chart;
    lab::ChartSetting setting{sim::Mode::Experiment, 999, 200, {}};
    setting.mechanics.window = 4;
    chart.Follow(setting);
    const auto& series = chart.Series();
    // Go-back has exact figures where the window holds a round trip's blocks; selective none
    // with a window, which a block sent again holds back.
    int approximate = 0;
    for (const lab::ChartPoint& point : series[1].theory) {
        const auto timing = sim::LineTiming::For(static_cast<std::int32_t>(point.k), setting.delay);
        EXPECT_EQ(point.approximate, *setting.mechanics.window < timing.lag + 1) << point.k;
        approximate += point.approximate;
    }
    EXPECT_GT(approximate, 0);
    EXPECT_TRUE(std::all_of(series[2].theory.begin(), series[2].theory.end(), Approximate));
    // Waiting has a window of one by nature: its curve is the exact one, the window aside.
    EXPECT_TRUE(std::none_of(series[0].theory.begin(), series[0].theory.end(), Approximate));

    setting.mechanics = {};
    setting.mechanics.modulo = 2;
    setting.mechanics.timer = 300;
    setting.mechanics.answerP = 999;
    chart.Follow(setting);
    const std::vector<lab::ChartPoint>& exact = chart.Series()[0].theory;
    EXPECT_TRUE(std::none_of(exact.begin(), exact.end(), Approximate));
    ASSERT_TRUE(chart.Series()[0].best);
    EXPECT_FALSE(chart.Series()[0].best->approximate);
}

} // namespace
