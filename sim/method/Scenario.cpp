// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Scenario.h"

#include "sim/channel/Rule.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

// The value that "format" must hold for ReadScenario to take a text. ScenarioJson writes it, and
// DescribeFault spells it out in its message.
constexpr std::string_view kFormat = "rosoj-scenario";
// A "version" that is present must read as this whole number. A text with no "version" key is
// still taken.
constexpr std::int64_t kVersion = 1;

// Only JSON integers that fit in a signed 64-bit value pass. A float such as 2.0 is parsed as a
// float, so it gives none. An unsigned value above the signed maximum, such as
// 18446744073709551615, also gives none.
std::optional<std::int64_t> WholeOf(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max())
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    return std::nullopt;
}

// Reads the fields of an already checked object into a Scenario. Every read still runs after a
// failure, but only the first fault is kept, so the key reported is the first bad one in
// ReadScenario's call order.
struct Reader {
    const Json& object;
    std::optional<ScenarioFault> fault;

    void Fail(ScenarioFault::Why why, std::string_view key)
    {
        // Keeps the earliest fault: later calls cannot overwrite it.
        if (!fault)
            fault = ScenarioFault{why, std::string(key), {}};
    }
    const Json* Find(std::string_view key)
    {
        const auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    }
    // A null value counts as absent. An optional text that is absent leaves `into` at its default,
    // while a needed one fails as Missing.
    void Text(std::string_view key, std::string& into, bool needed)
    {
        const Json* value = Find(key);
        if (!value || value->is_null())
            return needed ? Fail(ScenarioFault::Why::Missing, key) : void();
        if (!value->is_string())
            return Fail(ScenarioFault::Why::NotText, key);
        into = value->get<std::string>();
    }
    // Always needed: an absent or null key fails as Missing, and `into` keeps its value on any
    // failure.
    void Whole(std::string_view key, std::int64_t& into)
    {
        const Json* value = Find(key);
        if (!value || value->is_null())
            return Fail(ScenarioFault::Why::Missing, key);
        const std::optional<std::int64_t> whole = WholeOf(*value);
        if (!whole)
            return Fail(ScenarioFault::Why::NotWhole, key);
        into = *whole;
    }
    // An absent or null key leaves the setting at none. A non-whole value also resets `into` to
    // none before the fault is recorded.
    void Setting(std::string_view key, std::optional<std::int64_t>& into)
    {
        const Json* value = Find(key);
        if (!value || value->is_null())
            return;
        into = WholeOf(*value);
        if (!into)
            Fail(ScenarioFault::Why::NotWhole, key);
    }
    // Appends, so `into` is expected to start empty. At the first non-whole item the items before
    // it stay pushed, but the fault makes ReadScenario return no scenario.
    void List(std::string_view key, std::vector<std::int64_t>& into)
    {
        const Json* value = Find(key);
        if (!value || value->is_null())
            return;
        if (!value->is_array())
            return Fail(ScenarioFault::Why::NotList, key);
        for (const Json& item : *value) {
            const std::optional<std::int64_t> whole = WholeOf(item);
            if (!whole)
                return Fail(ScenarioFault::Why::NotList, key);
            into.push_back(*whole);
        }
    }
};

// Every key a scenario may have; any other key rejects the whole text. The array's size, 16, has
// to match the number of names listed.
constexpr std::array<std::string_view, 16> kKeys = {
    "format", "version", "title",  "method",   "mode",    "k",       "blocks", "p",
    "delay",  "seed",    "window", "modulo", "answer_p", "timeout", "corrupt", "lose",
};

// None becomes JSON null, which Reader::Setting reads back as none, so a written setting reads
// back as the same optional.
Json SettingJson(const std::optional<std::int64_t>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

// Checks run in this order, and the first one that fails decides the fault: JSON syntax, then
// format, then version, then unknown keys, then each field's type.
std::variant<Scenario, ScenarioFault> ReadScenario(std::string_view text)
{
    Json object;
    try {
        object = Json::parse(text);
    } catch (const Json::parse_error& error) {
        return ScenarioFault{ScenarioFault::Why::NotJson, {}, error.what()};
    }
    // The is_object test comes first, so value() is only ever called on an object. A missing
    // "format" yields null, which never equals kFormat.
    if (!object.is_object() || object.value("format", Json()) != kFormat)
        return ScenarioFault{ScenarioFault::Why::NotScenario, {}, {}};
    // A version that is not a whole number, e.g. "1" as text, gives none from WholeOf, which
    // differs from 1. The detail is then the dumped value, with its quotes.
    if (const auto version = object.find("version"); version != object.end() && WholeOf(*version) != kVersion)
        return ScenarioFault{ScenarioFault::Why::Version, "version", version->dump()};
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const std::string_view name : kKeys)
            known = known || key == name;
        if (!known)
            return ScenarioFault{ScenarioFault::Why::UnknownKey, key, {}};
    }
    Scenario scenario;
    Reader reader{object, std::nullopt};
    reader.Text("title", scenario.title, false);
    reader.Text("method", scenario.method, true);
    reader.Text("mode", scenario.mode, true);
    reader.Whole("k", scenario.k);
    reader.Whole("blocks", scenario.blocks);
    reader.Whole("p", scenario.p);
    // Reading "delay" only when its key exists keeps the default 0 when it is left out, where
    // Whole alone would report it Missing.
    if (reader.Find("delay"))
        reader.Whole("delay", scenario.delay);
    reader.Whole("seed", scenario.seed);
    reader.Setting("window", scenario.window);
    reader.Setting("modulo", scenario.modulo);
    reader.Setting("answer_p", scenario.answerP);
    reader.Setting("timeout", scenario.timer);
    reader.List("corrupt", scenario.corrupt);
    reader.List("lose", scenario.lose);
    // The first fault wins, even if later fields were read correctly.
    if (reader.fault)
        return *reader.fault;
    return scenario;
}

// Every mode other than Demonstration is written as "experiment". Window, modulo, answer P, timer
// and the fault lists come from the run's mechanics.
Scenario ScenarioOf(const MethodRunParameters& run, std::string title)
{
    Scenario scenario;
    scenario.title = std::move(title);
    scenario.method = std::string(MethodName(run.method));
    scenario.mode = run.mode == Mode::Demonstration ? "demo" : "experiment";
    scenario.k = run.k;
    scenario.blocks = run.blocks;
    scenario.p = run.p;
    scenario.delay = run.delay;
    scenario.seed = run.seed;
    const Mechanics& mechanics = run.mechanics;
    scenario.window = mechanics.window;
    scenario.modulo = mechanics.modulo;
    scenario.answerP = mechanics.answerP;
    scenario.timer = mechanics.timer;
    scenario.corrupt = mechanics.corrupt;
    scenario.lose = mechanics.lose;
    return scenario;
}

// ordered_json keeps insertion order, so the keys come out as in kKeys. An empty title is left out
// and reads back as empty. Unset settings are written as null. The output is indented by two and
// ends with a newline.
std::string ScenarioJson(const Scenario& scenario)
{
    Json object;
    object["format"] = kFormat;
    object["version"] = kVersion;
    if (!scenario.title.empty())
        object["title"] = scenario.title;
    object["method"] = scenario.method;
    object["mode"] = scenario.mode;
    object["k"] = scenario.k;
    object["blocks"] = scenario.blocks;
    object["p"] = scenario.p;
    object["delay"] = scenario.delay;
    object["seed"] = scenario.seed;
    object["window"] = SettingJson(scenario.window);
    object["modulo"] = SettingJson(scenario.modulo);
    object["answer_p"] = SettingJson(scenario.answerP);
    object["timeout"] = SettingJson(scenario.timer);
    object["corrupt"] = scenario.corrupt;
    object["lose"] = scenario.lose;
    return object.dump(2) + "\n";
}

std::string DescribeFault(const ScenarioFault& fault)
{
    // Every key-based message quotes the key, e.g. "k" with its double quotes.
    const std::string key = "\"" + fault.key + "\"";
    switch (fault.why) {
    case ScenarioFault::Why::NotJson:
        return "the scenario is not JSON: " + fault.detail;
    case ScenarioFault::Why::NotScenario:
        return "the file is not a scenario: it needs an object with \"format\": \"rosoj-scenario\"";
    case ScenarioFault::Why::Version:
        return "the scenario's version " + fault.detail + " is not one this program reads (it reads 1)";
    case ScenarioFault::Why::UnknownKey:
        return "the scenario has a key it should not: " + key;
    case ScenarioFault::Why::Missing:
        return "the scenario needs " + key;
    case ScenarioFault::Why::NotWhole:
        return "the scenario's " + key + " must be a whole number";
    case ScenarioFault::Why::NotText:
        return "the scenario's " + key + " must be a text";
    case ScenarioFault::Why::NotList:
        return "the scenario's " + key + " must be a list of whole numbers";
    }
    // Reached only for a value outside the enum's listed cases.
    return {};
}

} // namespace sim
