// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabMessages.h"

#include "sim/base/Convert.h"
#include "sim/base/Exception.h"
#include "sim/base/Text.h"

#include <emscripten/wire.h>

#include <algorithm>
#include <string>

namespace web::lab {
namespace {

using emscripten::val;

std::string Decimal(std::int64_t value)
{
    return std::to_string(value);
}

std::int64_t Int64Of(const val& message, const char* name)
{
    const auto value = sim::ReadInt64(message[name].as<std::string>());
    if (!value)
        throw sim::Exception(u"a message's 64-bit number is malformed");
    return *value;
}

val MarksArray(const std::vector<double>& numbers)
{
    // One copy out of the module's memory, in place of a call per number.
    return val(emscripten::typed_memory_view(numbers.size(), numbers.data())).call<val>("slice");
}

void AddMark(std::vector<double>& numbers, const ::lab::Mark& mark)
{
    const sim::Transmission& transmission = mark.transmission;
    numbers.insert(numbers.end(),
                   {static_cast<double>(mark.number), static_cast<double>(transmission.slot),
                    static_cast<double>(transmission.block), transmission.intact ? 1.0 : 0.0,
                    static_cast<double>(transmission.fate)});
}

val EncodeCounts(const sim::MethodCounts& counts)
{
    val message = val::object();
    message.set("delivered", Decimal(counts.delivered));
    message.set("rerequests", Decimal(counts.rerequests));
    message.set("sent", Decimal(counts.sent));
    message.set("discarded", Decimal(counts.discarded));
    message.set("time", Decimal(counts.time));
    return message;
}

sim::MethodCounts DecodeCounts(const val& message)
{
    return {Int64Of(message, "delivered"), Int64Of(message, "rerequests"), Int64Of(message, "sent"),
            Int64Of(message, "discarded"), Int64Of(message, "time")};
}

} // namespace

val EncodeSetup(const ::lab::Setup& setup)
{
    val message = val::object();
    message.set("method", static_cast<int>(setup.run.method));
    message.set("mode", static_cast<int>(setup.run.mode));
    message.set("blocks", static_cast<double>(setup.run.blocks));
    message.set("k", setup.run.k);
    message.set("p", setup.run.p);
    message.set("delay", static_cast<double>(setup.run.delay));
    message.set("maxSent", Decimal(setup.run.maxSent));
    message.set("seed", Decimal(setup.run.seed));
    return message;
}

::lab::Setup DecodeSetup(const val& message)
{
    ::lab::Setup setup;
    setup.run.method = static_cast<sim::Method>(message["method"].as<int>());
    setup.run.mode = static_cast<sim::Mode>(message["mode"].as<int>());
    setup.run.blocks = static_cast<std::int64_t>(message["blocks"].as<double>());
    setup.run.k = message["k"].as<std::int32_t>();
    setup.run.p = message["p"].as<std::int32_t>();
    setup.run.delay = static_cast<std::int64_t>(message["delay"].as<double>());
    setup.run.maxSent = Int64Of(message, "maxSent");
    setup.run.seed = Int64Of(message, "seed");
    return setup;
}

val EncodeTally(const ::lab::Tally& tally)
{
    val message = val::object();
    message.set("counts", EncodeCounts(tally.counts));
    message.set("settled", Decimal(tally.settled));
    return message;
}

::lab::Tally DecodeTally(const val& message)
{
    return {DecodeCounts(message["counts"]), Int64Of(message, "settled")};
}

val EncodeMarks(const ::lab::History& history, std::size_t most)
{
    std::vector<double> numbers;
    const std::size_t from = history.Size() - std::min(most, history.Size());
    numbers.reserve((history.Size() - from) * kMarkFields);
    for (std::size_t i = from; i < history.Size(); ++i)
        AddMark(numbers, history[i]);
    return MarksArray(numbers);
}

val EncodeMarks(const std::vector<::lab::Mark>& marks)
{
    std::vector<double> numbers;
    numbers.reserve(marks.size() * kMarkFields);
    for (const ::lab::Mark& mark : marks)
        AddMark(numbers, mark);
    return MarksArray(numbers);
}

std::vector<::lab::Mark> DecodeMarks(const val& message)
{
    const std::vector<double> numbers = emscripten::convertJSArrayToNumberVector<double>(message);
    std::vector<::lab::Mark> marks(numbers.size() / kMarkFields);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double* field = &numbers[i * kMarkFields];
        ::lab::Mark& mark = marks[i];
        mark.number = static_cast<std::int64_t>(field[0]);
        mark.transmission.slot = static_cast<std::int64_t>(field[1]);
        mark.transmission.block = static_cast<std::int64_t>(field[2]);
        mark.transmission.intact = field[3] != 0;
        mark.transmission.fate = static_cast<sim::Fate>(static_cast<int>(field[4]));
    }
    return marks;
}

val EncodeEnded(const ::lab::Snapshot& snapshot)
{
    val message = val::object();
    message.set("tally", EncodeTally(snapshot.tally));
    message.set("recent", EncodeMarks(snapshot.recent));
    message.set("completed", snapshot.completed);
    return message;
}

::lab::Snapshot DecodeEnded(const val& message)
{
    return {DecodeTally(message["tally"]), DecodeMarks(message["recent"]), message["completed"].as<bool>()};
}

val EncodeFailure(std::u16string_view message)
{
    val failure = val::object();
    failure.set("failed", sim::ToUtf8(message));
    return failure;
}

std::optional<std::u16string> DecodeFailure(const val& message)
{
    if (!message.hasOwnProperty("failed"))
        return std::nullopt;
    return sim::FromUtf8(message["failed"].as<std::string>());
}

} // namespace web::lab
