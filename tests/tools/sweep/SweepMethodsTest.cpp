// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep of the three methods and round trips: its rows in their stated order, the measured
// re-requests and throughput beside each method's theory, the window's figures at R = 0, and
// the timed columns in every format.

#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"
#include "sweep/WholeRows.h"

#include "sim/method/Theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sim::Method;

sweep::SweepPlan TimedPlan()
{
    sweep::SweepPlan plan;
    plan.mode = sim::Mode::Experiment;
    plan.methods = {Method::Wait, Method::GoBack, Method::Selective};
    plan.delays = {0, 90};
    plan.ks = {10, 30};
    plan.ps = {99, 999};
    plan.blocks = 4000;
    plan.runs = 5;
    plan.seed = 41;
    plan.jobs = 2;
    plan.timed = true;
    plan.commonSeeds = true; // the rows of one (k, p) make the same draws, so that R = 0 rows compare exactly
    return plan;
}

std::string Where(const sweep::SweepRow& row)
{
    return std::string(sim::MethodName(row.method)) + " R " + std::to_string(row.delay) + " k " +
        std::to_string(row.k) + " p " + std::to_string(row.p);
}

TEST(SweepMethods, MeasurementBesideEachMethodsTheory)
{
    const sweep::SweepPlan plan = TimedPlan();
    const std::vector<sweep::SweepRow> rows = sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {});
    ASSERT_EQ(rows.size(), 3u * 2 * 2 * 2);
    std::size_t i = 0;
    for (const Method method : plan.methods) {
        for (const std::int64_t delay : plan.delays) {
            for (const std::int32_t k : plan.ks) {
                for (const std::int32_t p : plan.ps) {
                    const sweep::SweepRow& row = rows[i++];
                    ASSERT_TRUE(row.method == method && row.delay == delay && row.k == k && row.p == p) << Where(row);
                }
            }
        }
    }
    for (const sweep::SweepRow& row : rows) {
        ASSERT_TRUE(row.measured) << Where(row);
        const sweep::Measurement& m = *row.measured;
        EXPECT_EQ(m.delivered, plan.blocks) << Where(row);
        ASSERT_TRUE(m.z) << Where(row);
        EXPECT_LT(std::abs(*m.z), 4.5) << Where(row);
        EXPECT_EQ(m.sent, m.delivered + m.rerequests + m.discarded) << Where(row);
        EXPECT_EQ(row.theory.throughput,
                  sim::MethodThroughput(row.method, row.k, sim::IntactShare(row.theory.q, row.k), row.delay));
        EXPECT_EQ(row.theory.kOpt, sim::OptimalDataLength(row.method, row.theory.q, row.delay)) << Where(row);
        // The time of a finite run also holds the last answer's round trip (and goback's idle
        // slots at the end), a share of about R / time of it.
        const double bias = (row.delay + (row.k + 6.0) * (row.theory.lag + 1)) / m.time;
        EXPECT_LE(std::abs(m.throughput - row.theory.throughput), 4.5 * m.throughputError + bias * m.throughput)
            << Where(row) << ": " << m.throughput << " against " << row.theory.throughput;
        EXPECT_NEAR(m.throughput, row.k * m.delivered / m.time, 1e-12) << Where(row);
        if (row.method == Method::GoBack && row.delay > 0) {
            EXPECT_GT(m.discarded, 0) << Where(row);
            EXPECT_LE(m.discarded, row.theory.lag * m.rerequests) << Where(row); // at most h per re-request
        } else {
            EXPECT_EQ(m.discarded, 0) << Where(row);
        }
        if (row.delay == 0) {
            // Every method is the window's run: the same figures as wait's row, its time (k + 6)·sent.
            const auto wait = std::find_if(rows.begin(), rows.end(), [&row](const sweep::SweepRow& other) {
                return other.method == Method::Wait && other.delay == 0 && other.k == row.k && other.p == row.p;
            });
            EXPECT_EQ(m.rerequests, wait->measured->rerequests) << Where(row);
            EXPECT_EQ(m.throughput, wait->measured->throughput) << Where(row);
            EXPECT_EQ(m.throughput, sim::Throughput(row.k, m.delivered, m.rerequests)) << Where(row);
            EXPECT_DOUBLE_EQ(m.time, (row.k + 6) * m.sent) << Where(row);
        }
    }
    // With a round trip, selective never waits and never resends more than it must, so it beats both.
    for (std::size_t r = 0; r < 8; ++r) {
        if (rows[r].delay > 0) {
            EXPECT_LT(rows[r].measured->throughput, rows[r + 16].measured->throughput) << Where(rows[r]);
            EXPECT_LT(rows[r + 8].measured->throughput, rows[r + 16].measured->throughput) << Where(rows[r + 8]);
        }
    }
}

// The timed columns come in every format, in one order; without them a sweep's are the window's.
TEST(SweepMethods, EveryFormatHasTheTimedColumns)
{
    sweep::SweepPlan plan = TimedPlan();
    plan.runs = 1;
    plan.blocks = 50;
    const std::vector<sweep::SweepRow> rows = sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {});
    std::ostringstream csv;
    std::ostringstream json;
    std::ostringstream table;
    wholerows::Csv(rows, csv, sweep::Columns::Timed);
    wholerows::Json(rows, json, sweep::Columns::Timed);
    wholerows::Table(rows, table, sweep::Columns::Timed);
    const std::string header = "mode,method,delay,k,p,q,h,blocks,runs,seed,delivered,rerequests,rerequests_theory,"
                               "rerequests_sd,z,sent,discarded,time,throughput,throughput_theory,k_opt\n";
    EXPECT_EQ(csv.str().substr(0, header.size()), header);
    EXPECT_NE(csv.str().find("\nexperiment,goback,90,30,99,0.08999999798834324,3,50,1,41,50,"), std::string::npos) << csv.str();
    EXPECT_NE(json.str().find("{\"mode\": \"experiment\", \"method\": \"selective\", \"delay\": 90, \"k\": 10"),
              std::string::npos);
    EXPECT_NE(json.str().find("\"sent\": "), std::string::npos);
    EXPECT_NE(json.str().find("\"discarded\": "), std::string::npos);
    EXPECT_NE(json.str().find("\"time\": "), std::string::npos);
    const std::string text = table.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    std::ostringstream windows;
    wholerows::Csv(rows, windows);
    EXPECT_EQ(windows.str().substr(0, windows.str().find('\n')),
              "mode,k,p,q,blocks,runs,seed,delivered,rerequests,rerequests_theory,rerequests_sd,z,throughput,"
              "throughput_theory,k_opt");
}

} // namespace
