// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab shows of a run while it goes: its counts, the throughput it reached and the one
// the theory expects, and how far its re-requests lie from the expected number in standard
// deviations (z); and, before a run, what the theory says of the inputs. Each panel is a list of
// lines, labelled by the catalogue and written as the chosen language writes numbers, so that
// both faces show the same lines alike.
#include "lab/core/Format.h"
#include "lab/core/Setup.h"

#include "sim/method/Method.h"
#include "sim/method/Theory.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lab {

// A run's counts so far, and its re-requests of blocks already delivered: a block still to be
// delivered has had some failed tries too (selective's re-requested blocks in flight, the one
// that wait or go-back is trying), and z compares like with like: the delivered blocks with the
// re-requests they took.
struct Tally {
    sim::MethodCounts counts;
    std::int64_t settled = 0;

    friend bool operator==(const Tally&, const Tally&) = default;
};

// Keeps a Tally from each transmission as the run makes it.
class Tallier {
public:
    void Add(const sim::Transmission& transmission, const sim::MethodCounts& after);
    const Tally& Now() const noexcept { return tally_; }

private:
    Tally tally_;
    std::map<std::int64_t, std::int64_t> failures_; // of blocks not yet delivered, by block
};

struct Figures {
    sim::MethodCounts counts;
    double throughput = 0;       // data characters delivered per character time
    double theoryThroughput = 0; // the method's η
    bool theoryApproximate = false; // the textbook's approximation: no closed form for the settings
    double expectedRerequests = 0;
    double rerequestsSd = 0;
    std::optional<double> z; // none before a block is delivered
    bool zNormal = false;    // there are enough re-requests to expect for z to read as normal
    std::optional<std::int32_t> kOpt;
};

// The theory of a run's setup, worked out once (the best k takes a search over k), and the
// figures of its tally.
class RunFigures {
public:
    explicit RunFigures(const Setup& setup);
    Figures Of(const Tally& tally) const;

private:
    sim::MethodRunParameters run_;
    sim::TheoryFigures perBlock_; // the theory of a run of one block
};

// The catalogue's keys of the methods' and the rules' names, in their enums' order.
inline constexpr std::array<const char*, 3> kMethodKeys = {"method.wait", "method.goback", "method.selective"};
inline constexpr std::array<const char*, 2> kRuleKeys = {"rule.demonstration", "rule.experiment"};

// One line of a panel: its label (a key of the catalogue), the name that views, tests and
// screen readers find it by, and its value: a text, or a key of the catalogue (a method's name,
// say); `note`, when set, a key of the catalogue said beside the value.
struct FigureLine {
    const char* label = nullptr;
    const char* id = nullptr;
    std::u16string value;
    const char* valueKey = nullptr;
    const char* note = nullptr;
};

// The run's panel: its parameters, then its figures; every value a dash before the first run.
std::vector<FigureLine> RunLines(const Setup* setup, const Figures& figures, Language language);
// What the theory says of the inputs before they are run: L, q, P, h, the method's η, the
// re-requests to expect and their spread, go-back's discards and the time where exact, k_opt.
// Dashes while the inputs cannot be read.
std::vector<FigureLine> PreviewLines(const std::optional<Setup>& inputs, Language language);

} // namespace lab
