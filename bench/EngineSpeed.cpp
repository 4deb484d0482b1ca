// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment engine on one thread, timed without Google Benchmark, so that the same program
// runs natively and as WebAssembly under Node (the web page's build): the two speeds on the same
// machine compare the page's engine with the desktop's. Prints, per judging path that this
// processor (or this WebAssembly build) can run and per (k, p), the best of three runs: blocks
// delivered, steps, seconds, and characters drawn per second (k + 6 per step, as the plain loop
// would draw them).

#include "sim/base/Random.h"
#include "sim/engine/BlockJudge.h"
#include "sim/engine/Engine.h"
#include "sim/method/Exchange.h"
#include "sim/method/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

struct Case {
    std::int32_t k;
    std::int32_t p;
    std::int32_t blocks; // about a quarter of a second natively
};

struct NamedPath {
    const char* name;
    sim::JudgePath path;
};

constexpr NamedPath kPaths[] = {{"scalar", sim::JudgePath::Scalar},
                                {"avx2", sim::JudgePath::Avx2},
                                {"avx512", sim::JudgePath::Avx512},
                                {"avx512ifma", sim::JudgePath::Avx512Ifma}};

double RunOnce(const Case& c, sim::JudgePath path, std::int64_t& steps)
{
    sim::RunRecord record;
    record.N = c.blocks;
    record.k = c.k;
    record.p = c.p;
    sim::ThreadGenerator().Seed(1);
    sim::NoTrace trace;
    sim::EngineOptions options;
    options.threads = 1;
    options.path = path;
    const auto begun = std::chrono::steady_clock::now();
    sim::RunEngine(record, trace, options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
    steps = record.StepNo;
    return took.count();
}

} // namespace

int main()
{
    std::printf("path\tk\tp\tblocks\tsteps\tseconds\tdraws_per_second\n");
    for (const NamedPath& named : kPaths) {
        if (!sim::Supported(named.path))
            continue;
        for (const Case& c : {Case{50, 99, 20000}, Case{50, 9999, 400000}, Case{50, 99999, 4000000}, Case{100, 99, 200},
                              Case{200, 99, 1}}) {
            double best = 1e9;
            std::int64_t steps = 0;
            for (int i = 0; i < 3; ++i)
                best = std::min(best, RunOnce(c, named.path, steps));
            std::printf("%s\t%d\t%d\t%d\t%lld\t%.4f\t%.4g\n", named.name, c.k, c.p, c.blocks,
                        static_cast<long long>(steps), best, static_cast<double>(steps * sim::DrawCount(c.k)) / best);
        }
    }
    return 0;
}
