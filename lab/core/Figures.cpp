// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Figures.h"

#include <array>
#include <cmath>

namespace lab {
namespace {

std::u16string Expected(double mean, double sd, Language language)
{
    return Amount(mean, 1, language) + u" ± " + Amount(sd, 1, language);
}

} // namespace

void Tallier::Add(const sim::Transmission& transmission, const sim::MethodCounts& after)
{
    tally_.counts = after;
    switch (transmission.fate) {
    case sim::Fate::ReRequested:
        ++failures_[transmission.block];
        break;
    case sim::Fate::Delivered:
    case sim::Fate::Misdelivered:
        if (const auto failed = failures_.find(transmission.block); failed != failures_.end()) {
            tally_.settled += failed->second;
            failures_.erase(failed);
        }
        break;
    case sim::Fate::Discarded:
        break;
    }
}

RunFigures::RunFigures(const Setup& setup)
    : run_(setup.run),
      perBlock_(sim::Theory(setup.run.mode, setup.run.k, setup.run.p, 1, setup.run.method, setup.run.delay))
{
}

Figures RunFigures::Of(const Tally& tally) const
{
    const sim::MethodCounts& counts = tally.counts;
    Figures figures;
    figures.counts = counts;
    const auto delivered = static_cast<double>(counts.delivered);
    if (counts.sent > 0)
        figures.throughput = sim::MeasuredThroughput(run_,
                                                     {.delivered = delivered,
                                                      .rerequests = static_cast<double>(counts.rerequests),
                                                      .misdelivered = static_cast<double>(counts.misdelivered),
                                                      .time = static_cast<double>(counts.time)});
    // The theory of the blocks delivered so far: each block's tries are independent of the rest.
    const sim::TheoryFigures& theory = perBlock_;
    figures.theoryThroughput = theory.throughput;
    figures.kOpt = theory.kOpt;
    if (counts.delivered > 0) {
        figures.expectedRerequests = theory.rerequests * delivered;
        figures.rerequestsSd = theory.rerequestsSd * std::sqrt(delivered);
        figures.z =
            sim::DeviationInSds(static_cast<double>(tally.settled), figures.expectedRerequests, figures.rerequestsSd);
        figures.zNormal = sim::ZReadsAsNormal(counts.delivered, theory.intact);
    }
    return figures;
}

std::vector<FigureLine> RunLines(const Setup* setup, const Figures& figures, Language language)
{
    std::vector<FigureLine> lines;
    // The run's own parameters, which its figures belong to.
    if (setup) {
        const sim::MethodRunParameters& run = setup->run;
        lines = {{"method", "runMethod", {}, kMethodKeys[static_cast<std::size_t>(run.method)]},
                 {"rule", "runRule", {}, kRuleKeys[static_cast<std::size_t>(run.mode)]},
                 {"figure.k", "runK", Whole(run.k)},
                 {"figure.blocks", "runBlocks", Whole(run.blocks)},
                 {"figure.p", "runP", Whole(run.p)},
                 {"figure.delay", "runDelay", Whole(run.delay)},
                 {"figure.seed", "seedUsed", Whole(run.seed)}};
    } else {
        for (const auto& [label, id] :
             {std::pair{"method", "runMethod"}, std::pair{"rule", "runRule"}, std::pair{"figure.k", "runK"},
              std::pair{"figure.blocks", "runBlocks"}, std::pair{"figure.p", "runP"},
              std::pair{"figure.delay", "runDelay"}, std::pair{"figure.seed", "seedUsed"}})
            lines.push_back({label, id, kNoValue});
    }
    const sim::MethodCounts& counts = figures.counts;
    const std::u16string none(kNoValue);
    lines.push_back({"figure.delivered", "delivered", Whole(counts.delivered)});
    lines.push_back({"figure.rerequests", "rerequests", Whole(counts.rerequests)});
    lines.push_back({"figure.discarded", "discarded", Whole(counts.discarded)});
    lines.push_back({"figure.sent", "sent", Whole(counts.sent)});
    lines.push_back({"figure.time", "time", Whole(counts.time)});
    lines.push_back(
        {"figure.throughput", "throughput", counts.sent > 0 ? Significant(figures.throughput, 4, language) : none});
    lines.push_back(
        {"figure.throughput.theory", "theory", setup ? Significant(figures.theoryThroughput, 4, language) : none});
    lines.push_back({"figure.expected", "expected",
                     figures.z ? Expected(figures.expectedRerequests, figures.rerequestsSd, language) : none});
    lines.push_back({"figure.z", "z", figures.z ? Fixed(*figures.z, 2, language) : none, nullptr,
                     figures.z && !figures.zNormal ? "figure.z.skewed" : nullptr});
    lines.push_back({"figure.kopt", "kOpt", figures.kOpt ? Whole(*figures.kOpt) : none});
    return lines;
}

std::vector<FigureLine> PreviewLines(const std::optional<Setup>& inputs, Language language)
{
    std::optional<sim::TheoryFigures> theory;
    if (inputs) {
        const sim::MethodRunParameters& run = inputs->run;
        theory = sim::Theory(run.mode, run.k, run.p, static_cast<std::int32_t>(run.blocks), run.method, run.delay);
    }
    const auto value = [&theory](auto write) { return theory ? write(*theory) : std::u16string(kNoValue); };
    std::vector<FigureLine> lines = {
        {"preview.length", "previewLength", value([](const auto& t) { return Whole(t.length); })},
        {"preview.q", "previewQ", value([language](const auto& t) { return Significant(t.q, 4, language); })},
        {"preview.intact", "previewIntact",
         value([language](const auto& t) { return Significant(t.intact, 4, language); })},
        {"preview.lag", "previewLag", value([](const auto& t) { return Whole(t.lag); })},
        {"preview.throughput", "previewThroughput",
         value([language](const auto& t) { return Significant(t.throughput, 4, language); })},
        {"preview.rerequests", "previewRerequests",
         value([language](const auto& t) { return Expected(t.rerequests, t.rerequestsSd, language); }), nullptr,
         theory && !theory->zNormal ? "figure.z.skewed" : nullptr},
    };
    if (!inputs || inputs->run.method == sim::Method::GoBack)
        lines.push_back({"preview.discarded", "previewDiscarded",
                         value([language](const auto& t) { return Amount(t.discarded, 1, language); })});
    lines.push_back(
        {"preview.time", "previewTime", theory && theory->time ? Amount(*theory->time, 0, language) : kNoValue});
    lines.push_back({"figure.kopt", "previewKOpt",
                     value([](const auto& t) { return t.kOpt ? Whole(*t.kOpt) : std::u16string(kNoValue); })});
    return lines;
}

} // namespace lab
