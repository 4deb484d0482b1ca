// SPDX-License-Identifier: GPL-3.0-or-later
// The stations with the protocol's mechanics, at every default, against the methods of the ideal
// line: two machines written apart, the same transmissions, field for field.

#include "sim/method/Methods.h"
#include "sim/method/Protocols.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

namespace {

// Runs a machine until it reports Done or until `most` transmissions are logged, whichever comes
// first. Each Transmit call gets a verdict drawn from `verdicts`, true with probability `intact`.
// The cap ends a machine that never finishes. Two machines driven by generators seeded alike see
// the same verdicts in the same order.
template <class Machine>
std::vector<sim::Transmission> Log(Machine& machine, std::mt19937_64& verdicts, double intact, std::int64_t most)
{
    std::bernoulli_distribution arrives(intact);
    std::vector<sim::Transmission> log;
    while (!machine.Done() && static_cast<std::int64_t>(log.size()) < most)
        log.push_back(machine.Transmit(arrives(verdicts)));
    return log;
}

TEST(Protocols, AtEveryDefaultTheyAreTheIdealMethods)
{
    std::mt19937_64 random(41);
    // The parameters come from one generator with a fixed seed, so the 600 cases are the same on
    // every run. Taking i % 3 cycles the cases through the three methods in turn.
    for (int i = 0; i < 600; ++i) {
        const sim::Method method = sim::kMethods[i % 3];
        const std::int64_t blocks = static_cast<std::int64_t>(random() % 60);
        const std::int32_t k = static_cast<std::int32_t>(random() % 30);
        // When a draw of random() % 4 gives 0, the delay lies in [0, 2000); otherwise it lies in
        // [0, 100).
        const std::int64_t delay = static_cast<std::int64_t>(random() % (random() % 4 == 0 ? 2000 : 100));
        const double intact = std::uniform_real_distribution<double>(0.05, 1.0)(random);
        const std::uint64_t seed = random();
        const sim::LineTiming timing = sim::LineTiming::For(k, delay);
        const std::string what = std::string(sim::MethodName(method)) + " N=" + std::to_string(blocks) +
            " k=" + std::to_string(k) + " R=" + std::to_string(delay) + " P=" + std::to_string(intact);

        sim::AnyMethod ideal = sim::MakeMethod(method, blocks, timing);
        sim::AnswerLine answers;
        // The empty braces give the stations no mechanics of their own, so the stations run at
        // their defaults, as the ideal method does.
        const sim::ProtocolSettings settings = sim::ProtocolSettings::Of(blocks, timing, {});
        sim::AnyMethod stations = method == sim::Method::Wait     ? sim::AnyMethod(sim::WaitProtocol(settings, answers))
                                  : method == sim::Method::GoBack ? sim::AnyMethod(sim::GoBackProtocol(settings, answers))
                                                                  : sim::AnyMethod(sim::SelectiveProtocol(settings, answers));
        // Both generators start from the same seed, so the two logs can differ only through the
        // machines themselves.
        std::mt19937_64 first(seed);
        std::mt19937_64 second(seed);
        const std::int64_t most = 20000;
        const auto idealLog = std::visit([&](auto& m) { return Log(m, first, intact, most); }, ideal);
        const auto stationsLog = std::visit([&](auto& m) { return Log(m, second, intact, most); }, stations);
        // The logs are compared transmission by transmission, and `what` names the failing case's
        // method and parameters.
        ASSERT_EQ(stationsLog, idealLog) << what;
        const auto counts = [](const sim::AnyMethod& m) {
            return std::visit([](const auto& machine) { return machine.Counts(); }, m);
        };
        // Matching logs alone do not prove the machines' own tallies agree, so the counts are
        // compared as well.
        ASSERT_EQ(counts(stations), counts(ideal)) << what;
    }
}

} // namespace
