#include "tools/batch/BatchRun.h"

#include "tools/batch/Sweep.h"

#include "sim/Convert.h"
#include "sim/Engine.h"
#include "sim/Exception.h"
#include "sim/Random.h"
#include "sim/RunControl.h"
#include "sim/RunRecord.h"
#include "sim/Text.h"
#include "sim/Trace.h"

#include <array>
#include <limits>
#include <string>

namespace batch {
namespace {

// Keeps the last exchange shown in each row group: the step writes all six cells of its group,
// so these four make the whole trace. Nothing is rendered unless the trace is printed.
// The engine hands over the last exchanges at its end; the plain step hands over each one.
class LastExchanges final : public RunDisplay {
public:
    void Show(int group, const sim::BlockTrace& block) override
    {
        groups_[static_cast<std::size_t>(group)] = block;
    }
    void Advance() override {}
    bool Wanted() override { return false; }
    void Flush(const sim::RunRecord&) override {}

    const std::array<std::optional<sim::BlockTrace>, 4>& Groups() const noexcept { return groups_; }

private:
    std::array<std::optional<sim::BlockTrace>, 4> groups_;
};

// Column 1 of both station grids.
class GridColumns final : public sim::TraceCells {
public:
    void SetTraceCell(sim::Station station, int row, std::u16string_view text) override
    {
        Column(station)[static_cast<std::size_t>(row)] = text;
    }

    void Print(std::ostream& out) const
    {
        for (int row = 0; row < sim::kTraceRows; ++row) {
            const auto r = static_cast<std::size_t>(row);
            out << row << '\t' << sim::ToUtf8(sender_[r]) << '\t' << sim::ToUtf8(receiver_[r]) << '\n';
        }
    }

private:
    using Rows = std::array<std::u16string, sim::kTraceRows>;
    Rows& Column(sim::Station station) { return station == sim::Station::Sender ? sender_ : receiver_; }

    Rows sender_;
    Rows receiver_;
};

void PrintTrace(const LastExchanges& exchanges, std::ostream& out)
{
    GridColumns columns;
    for (int group = 0; group < 4; ++group) {
        if (const auto& block = exchanges.Groups()[static_cast<std::size_t>(group)])
            sim::WriteGroup(columns, group, sim::RenderBlock(*block));
    }
    columns.Print(out);
}

} // namespace

std::int32_t ReadParameter(std::string_view text)
{
    return sim::StrToInt(sim::FromUtf8(text));
}

std::int32_t ReadDataLength(std::string_view text)
{
    return sim::ConvertInput(sim::Input::DataLength, sim::FromUtf8(text));
}

void MakeRun(sim::RunRecord& record, sim::Mode mode, std::int64_t seed, std::int64_t maxSteps,
             unsigned engineThreads, RunDisplay& display)
{
    sim::ThreadGenerator().Seed(seed);
    if (mode == sim::Mode::Experiment) {
        sim::RunEngine(record, display, {engineThreads, maxSteps});
    } else {
        while (record.Nrec.load() < record.N && record.StepNo < maxSteps)
            sim::ExchangeStep(record, mode, display);
    }
}

void Run(const RunOptions& options, std::ostream& out)
{
    if (!options.maxSteps) {
        if (const auto why = WhyNotRun(options.mode, options.k, options.p, options.blocks))
            throw RefusedRun("--k " + std::to_string(options.k) + ", --p " + std::to_string(options.p) + ": " +
                             *why + "; bound the run with --max-steps");
    }

    sim::RunRecord record;
    record.N = options.blocks;
    record.k = options.k;
    record.p = options.p;
    LastExchanges exchanges;
    MakeRun(record, options.mode, options.seed, options.maxSteps.value_or(std::numeric_limits<std::int64_t>::max()),
            0, exchanges);

    out << "delivered=" << record.Nrec.load() << " rerequests=" << record.Nrep.load() << " steps=" << record.StepNo
        << '\n';
    if (options.trace)
        PrintTrace(exchanges, out);
}

} // namespace batch
