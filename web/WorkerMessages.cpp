// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkerMessages.h"

#include "sim/base/Text.h"

#include <cstddef>

namespace web {
namespace {

using emscripten::val;

// The block's mode is not sent: DecodeBlock sets it back to Experiment, since these messages come
// only from the experiment's worker. The step crosses as a double, the script's number type.
val EncodeExchange(const sim::ShownExchange& shown)
{
    const sim::BlockTrace& block = shown.block;
    val encoded = val::object();
    encoded.set("step", static_cast<double>(shown.step));
    encoded.set("k", block.k);
    encoded.set("p", block.p);
    encoded.set("repeat", block.repeat);
    encoded.set("digit", static_cast<int>(block.digit));
    encoded.set("corrupted", block.corrupted);
    encoded.set("s", block.draws.s);
    encoded.set("h", block.draws.h);
    return encoded;
}

// Rebuilds the block fields that EncodeExchange wrote. The step travels beside them, and
// DecodeDisplay reads it itself.
sim::BlockTrace DecodeBlock(const val& encoded)
{
    sim::BlockTrace block;
    block.mode = sim::Mode::Experiment;
    block.k = encoded["k"].as<std::int32_t>();
    block.p = encoded["p"].as<std::int32_t>();
    block.repeat = encoded["repeat"].as<bool>();
    block.digit = static_cast<char16_t>(encoded["digit"].as<int>());
    block.corrupted = encoded["corrupted"].as<bool>();
    block.draws.s = encoded["s"].as<std::uint32_t>();
    block.draws.h = encoded["h"].as<std::uint32_t>();
    return block;
}

// A key the encoder never set reads as undefined. Null is treated the same way, so either means
// the value is absent.
bool Present(const val& value)
{
    return !value.isUndefined() && !value.isNull();
}

} // namespace

// Run ids cross as doubles, so they stay exact only up to 2^53.
std::uint64_t RunOf(const val& message)
{
    return static_cast<std::uint64_t>(message["run"].as<double>());
}

val EncodeDisplay(const sim::DisplayState& state, sim::RunResults counts)
{
    val message = val::object();
    message.set("run", static_cast<double>(state.run));
    message.set("nrec", counts.delivered);
    message.set("nrep", static_cast<double>(counts.rerequests));
    val exchanges = val::array();
    for (const sim::ShownExchange& shown : state.exchanges.Exchanges())
        exchanges.call<void>("push", EncodeExchange(shown));
    message.set("exchanges", exchanges);
    // Maximum and position are written only when the state holds them. Absent keys decode back to
    // empty optionals in DecodeDisplay.
    if (state.progressMaximum)
        message.set("maximum", *state.progressMaximum);
    if (state.progressPosition)
        message.set("position", static_cast<double>(*state.progressPosition));
    return message;
}

sim::DisplayState DecodeDisplay(const val& message)
{
    sim::DisplayState state;
    state.run = RunOf(message);
    const val exchanges = message["exchanges"];
    const auto count = exchanges["length"].as<std::size_t>();
    // Each exchange is replayed through Show in the order it was posted. This rebuilds the state
    // the worker had merged.
    for (std::size_t i = 0; i < count; ++i) {
        const val exchange = exchanges[i];
        state.exchanges.Show(static_cast<std::int64_t>(exchange["step"].as<double>()), DecodeBlock(exchange));
    }
    if (Present(message["maximum"]))
        state.progressMaximum = message["maximum"].as<std::int32_t>();
    if (Present(message["position"]))
        state.progressPosition = static_cast<std::int64_t>(message["position"].as<double>());
    return state;
}

sim::RunResults DecodeCounts(const val& message)
{
    // The delivered count fits an int32 and is read as one. Rerequests are 64-bit, so they cross
    // as a double.
    return {message["nrec"].as<std::int32_t>(), static_cast<std::int64_t>(message["nrep"].as<double>())};
}

val EncodeEnded(const WorkerEnded& ended)
{
    val message = val::object();
    message.set("run", static_cast<double>(ended.run));
    message.set("end", static_cast<int>(ended.end));
    message.set("failure", sim::ToUtf8(ended.failure));
    return message;
}

WorkerEnded DecodeEnded(const val& message)
{
    // Failure is always present. Non-failed ends carry an empty text, because the worker passes {}
    // for it.
    return {RunOf(message), static_cast<WorkerEnd>(message["end"].as<int>()),
            sim::FromUtf8(message["failure"].as<std::string>())};
}

} // namespace web
