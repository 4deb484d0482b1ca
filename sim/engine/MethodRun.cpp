#include "sim/engine/MethodRun.h"

#include "sim/base/Random.h"
#include "sim/method/Methods.h"

#include <variant>

namespace sim {
namespace {

template <Mode M, class Method>
MethodOutcome TransmitEach(const MethodRunSpec& spec, Method& method, const TransmissionLog& log)
{
    const CorruptionRule rule = CorruptionRule::For(spec.mode, spec.p);
    const std::int64_t draws = DrawCount(spec.k);
    Generator& threadGenerator = ThreadGenerator();
    Generator generator = threadGenerator; // a local copy keeps the state in registers
    for (std::int64_t sent = 0; !method.Done() && sent < spec.maxSent; ++sent) {
        bool corrupted = false;
        for (std::int64_t j = 0; j < draws; ++j)
            corrupted |= rule.Corrupts<M>(generator); // every position draws, whatever came before
        const Transmission transmission = method.Transmit(!corrupted);
        if (log)
            log(transmission);
    }
    threadGenerator = generator;
    return {method.Counts(), method.Done()};
}

} // namespace

MethodOutcome RunMethod(const MethodRunSpec& spec, const EngineOptions& /*options*/, const TransmissionLog& log)
{
    AnyMethod method = MakeMethod(spec.method, spec.blocks, LineTiming::For(spec.k, spec.delay));
    return std::visit(
        [&](auto& m) {
            return spec.mode == Mode::Demonstration ? TransmitEach<Mode::Demonstration>(spec, m, log)
                                                    : TransmitEach<Mode::Experiment>(spec, m, log);
        },
        method);
}

} // namespace sim
