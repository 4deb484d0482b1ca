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

// 64-bit numbers cross as decimal strings, because a JavaScript number is a double and holds
// integers exactly only up to 2^53; Int64Of reads them back.
std::string Decimal(std::int64_t value)
{
    return std::to_string(value);
}

std::int64_t Int64Of(const val& message, const char* name)
{
    // A field whose text ReadInt64 rejects throws sim::Exception, so the whole message fails to
    // decode rather than yielding a wrong number.
    const auto value = sim::ReadInt64(message[name].as<std::string>());
    if (!value)
        throw sim::Exception(u"a message's 64-bit number is malformed");
    return *value;
}

// The typed_memory_view only looks into the module's memory at the vector, which is freed on
// return; slice copies it into a Float64Array of the page's own.
val MarksArray(const std::vector<double>& numbers)
{
    // One copy out of the module's memory, in place of a call per number.
    return val(emscripten::typed_memory_view(numbers.size(), numbers.data())).call<val>("slice");
}

// Each mark becomes a run of numbers: booleans as 1 or 0, enums as their underlying values.
// DecodeMarks reads them back by position, so the order here and there must match, and every mark
// must add exactly kMarkFields numbers.
void AddMark(std::vector<double>& numbers, const ::lab::Mark& mark)
{
    const sim::Transmission& transmission = mark.transmission;
    numbers.insert(numbers.end(),
                   {static_cast<double>(mark.number), static_cast<double>(transmission.slot),
                    static_cast<double>(transmission.block), transmission.intact ? 1.0 : 0.0,
                    static_cast<double>(transmission.fate), static_cast<double>(transmission.answer),
                    static_cast<double>(transmission.named), transmission.answerLost ? 1.0 : 0.0,
                    static_cast<double>(transmission.cause), static_cast<double>(transmission.start),
                    mark.copy ? 1.0 : 0.0, static_cast<double>(mark.timersBefore)});
}

val OptionalDecimal(const std::optional<std::int64_t>& value)
{
    // An absent value goes as null, which OptionalInt64Of turns back into std::nullopt.
    return value ? val(Decimal(*value)) : val::null();
}

std::optional<std::int64_t> OptionalInt64Of(const val& message, const char* name)
{
    if (message[name].isNull())
        return std::nullopt;
    return Int64Of(message, name);
}

val DecimalList(const std::vector<std::int64_t>& values)
{
    val list = val::array();
    for (const std::int64_t value : values)
        list.call<void>("push", Decimal(value));
    return list;
}

std::vector<std::int64_t> DecimalListOf(const val& message, const char* name)
{
    std::vector<std::int64_t> values;
    const val list = message[name];
    // The list is read by its length and each element as a decimal string. One malformed element
    // throws and drops the values already read.
    const auto length = list["length"].as<std::size_t>();
    for (std::size_t i = 0; i < length; ++i) {
        const auto value = sim::ReadInt64(list[i].as<std::string>());
        if (!value)
            throw sim::Exception(u"a message's 64-bit number is malformed");
        values.push_back(*value);
    }
    return values;
}

val EncodeCounts(const sim::MethodCounts& counts)
{
    val message = val::object();
    message.set("delivered", Decimal(counts.delivered));
    message.set("rerequests", Decimal(counts.rerequests));
    message.set("sent", Decimal(counts.sent));
    message.set("discarded", Decimal(counts.discarded));
    message.set("time", Decimal(counts.time));
    message.set("misdelivered", Decimal(counts.misdelivered));
    message.set("lost", Decimal(counts.lost));
    message.set("timeouts", Decimal(counts.timeouts));
    return message;
}

// The braced list fills sim::MethodCounts in its members' declared order, so these reads must
// follow that order and not the order EncodeCounts writes them.
sim::MethodCounts DecodeCounts(const val& message)
{
    return {Int64Of(message, "delivered"), Int64Of(message, "rerequests"), Int64Of(message, "sent"),
            Int64Of(message, "discarded"), Int64Of(message, "time"),      Int64Of(message, "misdelivered"),
            Int64Of(message, "lost"),      Int64Of(message, "timeouts")};
}

} // namespace

val EncodeSetup(const ::lab::Setup& setup)
{
    val message = val::object();
    // The method and mode go as their enum numbers; blocks and delay go as plain doubles, exact
    // while below 2^53. maxSent and seed go as decimal strings.
    message.set("method", static_cast<int>(setup.run.method));
    message.set("mode", static_cast<int>(setup.run.mode));
    message.set("blocks", static_cast<double>(setup.run.blocks));
    message.set("k", setup.run.k);
    message.set("p", setup.run.p);
    message.set("delay", static_cast<double>(setup.run.delay));
    message.set("maxSent", Decimal(setup.run.maxSent));
    message.set("seed", Decimal(setup.run.seed));
    const sim::Mechanics& mechanics = setup.run.mechanics;
    message.set("window", OptionalDecimal(mechanics.window));
    message.set("modulo", OptionalDecimal(mechanics.modulo));
    message.set("answerP", mechanics.answerP ? val(*mechanics.answerP) : val::null());
    message.set("timer", OptionalDecimal(mechanics.timer));
    message.set("corrupt", DecimalList(mechanics.corrupt));
    message.set("lose", DecimalList(mechanics.lose));
    return message;
}

::lab::Setup DecodeSetup(const val& message)
{
    ::lab::Setup setup;
    setup.run.method = static_cast<sim::Method>(message["method"].as<int>());
    setup.run.mode = static_cast<sim::Mode>(message["mode"].as<int>());
    // blocks and delay come back through a double, the way EncodeSetup wrote them.
    setup.run.blocks = static_cast<std::int64_t>(message["blocks"].as<double>());
    setup.run.k = message["k"].as<std::int32_t>();
    setup.run.p = message["p"].as<std::int32_t>();
    setup.run.delay = static_cast<std::int64_t>(message["delay"].as<double>());
    setup.run.maxSent = Int64Of(message, "maxSent");
    setup.run.seed = Int64Of(message, "seed");
    sim::Mechanics& mechanics = setup.run.mechanics;
    mechanics.window = OptionalInt64Of(message, "window");
    mechanics.modulo = OptionalInt64Of(message, "modulo");
    // With answerP null the Setup keeps its default answerP; a present value is read as a 32-bit
    // integer.
    if (!message["answerP"].isNull())
        mechanics.answerP = message["answerP"].as<std::int32_t>();
    mechanics.timer = OptionalInt64Of(message, "timer");
    mechanics.corrupt = DecimalListOf(message, "corrupt");
    mechanics.lose = DecimalListOf(message, "lose");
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
    // The tally's message nests its counts under "counts", as EncodeTally writes it.
    return {DecodeCounts(message["counts"]), Int64Of(message, "settled")};
}

val EncodeMarks(const ::lab::History& history, std::size_t most)
{
    std::vector<double> numbers;
    // Takes the newest `most` kept marks, all of them when `most` is larger. For example, with 10
    // kept and most = 3, from = 7 and marks 7, 8 and 9 are sent; with most = 0 the array is empty.
    const std::size_t from = history.Size() - std::min(most, history.Size());
    // Reserving the exact count keeps AddMark's inserts from reallocating.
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
    // A length that is not a multiple of kMarkFields loses its trailing partial group to the
    // integer division.
    std::vector<::lab::Mark> marks(numbers.size() / kMarkFields);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double* field = &numbers[i * kMarkFields];
        ::lab::Mark& mark = marks[i];
        mark.number = static_cast<std::int64_t>(field[0]);
        mark.transmission.slot = static_cast<std::int64_t>(field[1]);
        mark.transmission.block = static_cast<std::int64_t>(field[2]);
        mark.transmission.intact = field[3] != 0;
        // Enums go back through int because the numbers arrive as doubles; no range check is made
        // on them.
        mark.transmission.fate = static_cast<sim::Fate>(static_cast<int>(field[4]));
        mark.transmission.answer = static_cast<sim::Answer>(static_cast<int>(field[5]));
        mark.transmission.named = static_cast<std::int64_t>(field[6]);
        mark.transmission.answerLost = field[7] != 0;
        mark.transmission.cause = static_cast<sim::Cause>(static_cast<int>(field[8]));
        mark.transmission.start = static_cast<std::int64_t>(field[9]);
        mark.copy = field[10] != 0;
        mark.timersBefore = static_cast<std::int32_t>(field[11]);
    }
    return marks;
}

val EncodeEnded(const ::lab::Snapshot& snapshot)
{
    val message = val::object();
    message.set("tally", EncodeTally(snapshot.tally));
    message.set("recent", EncodeMarks(snapshot.recent));
    // The end travels as the sim::RunEnd's number, and DecodeEnded casts it back.
    message.set("end", static_cast<int>(snapshot.end));
    return message;
}

::lab::Snapshot DecodeEnded(const val& message)
{
    // The snapshot is built in its members' order: tally, recent marks, end.
    return {DecodeTally(message["tally"]), DecodeMarks(message["recent"]),
            static_cast<sim::RunEnd>(message["end"].as<int>())};
}

val EncodeFailure(std::u16string_view message)
{
    val failure = val::object();
    // A failure is told apart from other messages only by its "failed" property.
    failure.set("failed", sim::ToUtf8(message));
    return failure;
}

std::optional<std::u16string> DecodeFailure(const val& message)
{
    // Any message without an own "failed" property, an ended snapshot among them, decodes as no
    // failure.
    if (!message.hasOwnProperty("failed"))
        return std::nullopt;
    return sim::FromUtf8(message["failed"].as<std::string>());
}

} // namespace web::lab
