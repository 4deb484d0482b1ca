// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a fixed amount of characters, so that an instruction counter (valgrind --tool=callgrind,
// perf stat) can give the instructions per character drawn, which are steady where wall time on
// a shared machine is not:
//   rosoj-draw-count bare K P BLOCKS          the bare loop of BM_BareDraws, BLOCKS x (K + 6) draws
//   rosoj-draw-count engine K P N [PATH]      the engine on one thread until N blocks are delivered
//   rosoj-draw-count bare-demo ..., engine-demo ...   the same with the demonstration's rule
// PATH is scalar, avx2, avx512 or avx512ifma (default: the widest the processor offers). Prints
// the characters drawn, counted as the plain loop draws them.

#include "BareDraws.h"
#include "sim/base/Random.h"
#include "sim/engine/BlockJudge.h"
#include "sim/engine/Engine.h"
#include "sim/method/Exchange.h"
#include "sim/method/RunRecord.h"
#include "sim/method/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

sim::JudgePath PathNamed(std::string_view name)
{
    if (name == "scalar")
        return sim::JudgePath::Scalar;
    if (name == "avx2")
        return sim::JudgePath::Avx2;
    if (name == "avx512")
        return sim::JudgePath::Avx512;
    if (name == "avx512ifma")
        return sim::JudgePath::Avx512Ifma;
    return sim::JudgePath::Best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s bare|engine|bare-demo|engine-demo K P COUNT [PATH]\n", argv[0]);
        return 2;
    }
    const std::string_view what = argv[1];
    const sim::Mode mode = what.ends_with("-demo") ? sim::Mode::Demonstration : sim::Mode::Experiment;
    const auto k = static_cast<std::int32_t>(std::atoi(argv[2]));
    const auto p = static_cast<std::int32_t>(std::atoi(argv[3]));
    const long long count = std::atoll(argv[4]);
    sim::Generator generator;
    generator.Seed(1);
    if (what.starts_with("bare")) {
        int corruptedBlocks = 0;
        for (long long block = 0; block < count; ++block) {
            corruptedBlocks += mode == sim::Mode::Demonstration
                ? bench::BareBlockCorrupted<sim::Mode::Demonstration>(generator, p, sim::DrawCount(k))
                : bench::BareBlockCorrupted<sim::Mode::Experiment>(generator, p, sim::DrawCount(k));
        }
        std::printf("chars=%lld corrupted=%d\n", count * sim::DrawCount(k), corruptedBlocks);
        return 0;
    }
    sim::RunRecord record;
    record.N = static_cast<std::int32_t>(count);
    record.k = k;
    record.p = p;
    sim::ThreadGenerator() = generator;
    sim::LastExchanges trace;
    sim::EngineOptions options;
    options.mode = mode;
    options.threads = 1;
    options.path = PathNamed(argc > 5 ? argv[5] : "");
    sim::RunEngine(record, trace, options);
    std::printf("chars=%lld steps=%lld\n", static_cast<long long>(record.StepNo * sim::DrawCount(k)),
                static_cast<long long>(record.StepNo));
    return 0;
}
