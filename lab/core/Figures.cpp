// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Figures.h"

#include <array>
#include <cmath>

namespace lab {
namespace {

// NaN is what the theory does not derive; an infinite expectation is derived, and said as ∞.
std::u16string Expected(double mean, double sd, Language language)
{
    // A NaN spread means the theory gives the mean alone, so it is written without the '±'.
    if (std::isnan(sd))
        return Amount(mean, 1, language);
    return Amount(mean, 1, language) + u" ± " + Amount(sd, 1, language);
}

// The theory's throughput: exact, or the textbook's approximation, said so.
std::u16string TheoryThroughput(double value, bool approximate, Language language)
{
    // Example: an approximate 0.5 is written "≈ 0.5", since %g-style significant digits drop
    // trailing zeros.
    return (approximate ? u"≈ " : u"") + Significant(value, 4, language);
}

std::u16string Setting(const std::optional<std::int64_t>& value)
{
    // An unset setting gives an empty text, which SettingLine turns into its default word.
    return value ? Whole(*value) : std::u16string();
}

std::u16string List(const std::vector<std::int64_t>& numbers)
{
    // Example: {3, 7} gives "3, 7", and an empty list gives the dash.
    std::u16string text;
    for (const std::int64_t number : numbers)
        text += (text.empty() ? u"" : u", ") + Whole(number);
    return text.empty() ? std::u16string(kNoValue) : text;
}

// A setting of the mechanics: its value, or the word for its default.
FigureLine SettingLine(const char* label, const char* id, const std::u16string& value, const char* defaultKey)
{
    return value.empty() ? FigureLine{label, id, {}, defaultKey} : FigureLine{label, id, value};
}

} // namespace

void Tallier::Add(const sim::Transmission& transmission, const sim::MethodCounts& after)
{
    // Counts are taken whole from `after`. Failures are held per block until that block is
    // delivered or misdelivered, then added to settled. Example: block 4 re-requested twice and
    // then delivered adds 2. A block delivered on its first try has no entry, and a discarded copy
    // changes nothing.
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

RunFigures::RunFigures(const Setup& setup) : run_(setup.run)
{
    // The theory is worked out for a run of one block, so Of can scale it by however many blocks
    // have been delivered.
    sim::MethodRunParameters one = setup.run;
    one.blocks = 1;
    one.mechanics.corrupt.clear(); // chosen faults are the run's own, not the line's
    one.mechanics.lose.clear();
    perBlock_ = sim::Theory(one);
}

Figures RunFigures::Of(const Tally& tally) const
{
    const sim::MethodCounts& counts = tally.counts;
    Figures figures;
    figures.counts = counts;
    const auto delivered = static_cast<double>(counts.delivered);
    // Before anything is sent, throughput stays 0 and the panel shows a dash for it.
    if (counts.sent > 0)
        figures.throughput = sim::MeasuredThroughput(run_,
                                                     {.delivered = delivered,
                                                      .rerequests = static_cast<double>(counts.rerequests),
                                                      .misdelivered = static_cast<double>(counts.misdelivered),
                                                      .time = static_cast<double>(counts.time)});
    // The theory of the blocks delivered so far: each block's tries are independent of the rest.
    const sim::TheoryFigures& theory = perBlock_;
    // Where the theory has no closed form, its approximate value is taken, and the flag carries
    // that to the panel.
    figures.theoryThroughput = theory.approximate ? theory.approximate->value : theory.throughput;
    figures.theoryApproximate = theory.approximate.has_value();
    figures.kOpt = theory.kOpt;
    // z only where the theory derives the spread of the re-requests.
    if (counts.delivered > 0 && std::isfinite(theory.rerequestsSd)) {
        // Blocks are independent, so the mean grows with the count and the spread with its square
        // root. Example: 0.5 ± 0.8 per block and 100 delivered give 50 ± 8.
        figures.expectedRerequests = theory.rerequests * delivered;
        figures.rerequestsSd = theory.rerequestsSd * std::sqrt(delivered);
        // z sets settled against this, not all re-requests, so the failed tries of blocks still in
        // flight do not count.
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
        // The keys are indexed by the enum's value, so these arrays must stay in the enums' order.
        lines = {{"method", "runMethod", {}, kMethodKeys[static_cast<std::size_t>(run.method)]},
                 {"rule", "runRule", {}, kRuleKeys[static_cast<std::size_t>(run.mode)]},
                 {"figure.k", "runK", Whole(run.k)},
                 {"figure.blocks", "runBlocks", Whole(run.blocks)},
                 {"figure.p", "runP", Whole(run.p)},
                 {"figure.delay", "runDelay", Whole(run.delay)},
                 {"figure.seed", "seedUsed", Whole(run.seed)}};
        const sim::Mechanics& mechanics = run.mechanics;
        lines.push_back(SettingLine("figure.window", "runWindow", Setting(mechanics.window), "setting.unlimited"));
        lines.push_back(SettingLine("figure.modulo", "runModulo", Setting(mechanics.modulo), "setting.unlimited"));
        lines.push_back(SettingLine("figure.answerP", "runAnswerP",
                                    mechanics.answerP ? Whole(*mechanics.answerP) : std::u16string(), "setting.none"));
        lines.push_back(SettingLine("figure.timer", "runTimer", Setting(mechanics.timer), "setting.none"));
        // Chosen faults list their numbers, or a dash when there are none.
        lines.push_back({"figure.corrupt", "runCorrupt", List(mechanics.corrupt)});
        lines.push_back({"figure.lose", "runLose", List(mechanics.lose)});
    } else {
        // Before the first run every parameter line still exists, with the same labels and ids, so
        // views find them and show a dash.
        for (const auto& [label, id] :
             {std::pair{"method", "runMethod"}, std::pair{"rule", "runRule"}, std::pair{"figure.k", "runK"},
              std::pair{"figure.blocks", "runBlocks"}, std::pair{"figure.p", "runP"},
              std::pair{"figure.delay", "runDelay"}, std::pair{"figure.seed", "seedUsed"},
              std::pair{"figure.window", "runWindow"}, std::pair{"figure.modulo", "runModulo"},
              std::pair{"figure.answerP", "runAnswerP"}, std::pair{"figure.timer", "runTimer"},
              std::pair{"figure.corrupt", "runCorrupt"}, std::pair{"figure.lose", "runLose"}})
            lines.push_back({label, id, kNoValue});
    }
    const sim::MethodCounts& counts = figures.counts;
    const std::u16string none(kNoValue);
    lines.push_back({"figure.delivered", "delivered", Whole(counts.delivered)});
    lines.push_back({"figure.rerequests", "rerequests", Whole(counts.rerequests)});
    lines.push_back({"figure.discarded", "discarded", Whole(counts.discarded)});
    lines.push_back({"figure.sent", "sent", Whole(counts.sent)});
    lines.push_back({"figure.time", "time", Whole(counts.time)});
    lines.push_back({"figure.misdelivered", "misdelivered", Whole(counts.misdelivered)});
    lines.push_back({"figure.lost", "lost", Whole(counts.lost)});
    lines.push_back({"figure.timeouts", "timeouts", Whole(counts.timeouts)});
    lines.push_back(
        {"figure.throughput", "throughput", counts.sent > 0 ? Significant(figures.throughput, 4, language) : none});
    // The theory needs the setup; the approximation note shows only with it.
    lines.push_back({"figure.throughput.theory", "theory",
                     setup ? TheoryThroughput(figures.theoryThroughput, figures.theoryApproximate, language) : none,
                     nullptr,
                     setup && figures.theoryApproximate ? "figure.approximate" : nullptr});
    lines.push_back({"figure.expected", "expected",
                     figures.z ? Expected(figures.expectedRerequests, figures.rerequestsSd, language) : none});
    // z is shown to two decimals. It is noted as skewed where too few re-requests are expected for
    // it to read as normal.
    lines.push_back({"figure.z", "z", figures.z ? Fixed(*figures.z, 2, language) : none, nullptr,
                     figures.z && !figures.zNormal ? "figure.z.skewed" : nullptr});
    lines.push_back({"figure.kopt", "kOpt", figures.kOpt ? Whole(*figures.kOpt) : none});
    return lines;
}

std::vector<FigureLine> PreviewLines(const std::optional<Setup>& inputs, Language language)
{
    std::optional<sim::TheoryFigures> theory;
    if (inputs) {
        sim::MethodRunParameters run = inputs->run;
        // Chosen faults are cleared, as in RunFigures, since they belong to a run and not to the
        // line the theory describes.
        run.mechanics.corrupt.clear();
        run.mechanics.lose.clear();
        theory = sim::Theory(run);
    }
    // A figure the theory does not derive for the settings shows no value.
    const auto value = [&theory](auto write) { return theory ? write(*theory) : std::u16string(kNoValue); };
    // For a figure reached by member pointer, a NaN there (not derived for these settings) also
    // gives the dash.
    const auto derived = [&value](double sim::TheoryFigures::*figure, auto write) {
        return value([&](const sim::TheoryFigures& t) {
            return std::isnan(t.*figure) ? std::u16string(kNoValue) : write(t);
        });
    };
    std::vector<FigureLine> lines = {
        {"preview.length", "previewLength", value([](const auto& t) { return Whole(t.length); })},
        {"preview.q", "previewQ", value([language](const auto& t) { return Significant(t.q, 4, language); })},
        {"preview.intact", "previewIntact",
         value([language](const auto& t) { return Significant(t.intact, 4, language); })},
        {"preview.lag", "previewLag", value([](const auto& t) { return Whole(t.lag); })},
        {"preview.throughput", "previewThroughput",
         value([language](const auto& t) {
             return t.approximate ? TheoryThroughput(t.approximate->value, true, language)
                                  : TheoryThroughput(t.throughput, false, language);
         }),
         nullptr,
         theory && theory->approximate ? "figure.approximate" : nullptr},
        {"preview.rerequests", "previewRerequests",
         derived(&sim::TheoryFigures::rerequests,
                 [language](const auto& t) { return Expected(t.rerequests, t.rerequestsSd, language); }),
         nullptr, theory && !std::isnan(theory->rerequestsSd) && !theory->zNormal ? "figure.z.skewed" : nullptr},
    };
    // Discards are go-back's alone. With no readable inputs the line is still listed, showing the
    // dash.
    if (!inputs || inputs->run.method == sim::Method::GoBack)
        lines.push_back({"preview.discarded", "previewDiscarded",
                         derived(&sim::TheoryFigures::discarded,
                                 [language](const auto& t) { return Amount(t.discarded, 1, language); })});
    lines.push_back(
        {"preview.time", "previewTime", theory && theory->time ? Amount(*theory->time, 0, language) : kNoValue});
    lines.push_back({"figure.kopt", "previewKOpt",
                     value([](const auto& t) { return t.kOpt ? Whole(*t.kOpt) : std::u16string(kNoValue); })});
    return lines;
}

} // namespace lab
