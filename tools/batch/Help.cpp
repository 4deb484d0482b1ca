// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/Help.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace batch {
namespace {

// The columns a UTF-8 text takes on a terminal: one a character, whatever its bytes.
std::size_t Columns(std::string_view text)
{
    // A byte counts as a character unless it is a UTF-8 continuation byte, one of the form
    // 10xxxxxx. For example, "«" is two bytes but counts once, and "Всего" is ten bytes and five
    // columns.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A help paragraph: a heading, then each name with its text wrapped beside it, so that a long
// text stays readable in a 100-column terminal and in the manual page made from the help.
std::string HelpList(std::string_view heading,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> items)
{
    // kWidth is the full line width, name column included. The text beside the names has kWidth
    // minus indent columns.
    constexpr std::size_t kWidth = 100;
    std::size_t indent = 0;
    // The name column is sized by the names' byte counts, whereas the texts are measured in
    // columns.
    for (const auto& [name, text] : items)
        indent = std::max(indent, name.size());
    // For example, if the widest name is "rerequests_theory" at 17 bytes, indent is 21: two
    // spaces, 17 bytes, and two more spaces. Each text then has 79 columns to fill.
    indent += 4; // two spaces before the name, two after the widest
    // The heading is copied as it is, with its own line breaks and no wrapping. Only the item
    // texts are wrapped.
    std::string help = std::string(heading) + '\n';
    for (const auto& [name, text] : items) {
        std::string line = "  " + std::string(name);
        std::size_t used = 0; // columns of text on the line
        // Words are split at single spaces. After the last word, `end` equals the text size, so
        // `start` moves past it and the loop ends.
        for (std::size_t start = 0; start < text.size();) {
            // find returns npos when no space remains, and min clamps that to the text's end, so
            // the last word runs to the end.
            const std::size_t end = std::min(text.find(' ', start), text.size());
            const std::string_view word = text.substr(start, end - start);
            // The line is broken only when it already holds a word and the space plus this word
            // would pass the text width. A single word wider than the width therefore sits alone
            // on its line instead of looping forever.
            if (used > 0 && used + 1 + Columns(word) > kWidth - indent) {
                help += line + '\n';
                line.clear();
                used = 0;
            }
            // Padding to indent brings the text to its column, both after a short name and on an
            // empty continuation line. Because of max, a line already at indent is never cut.
            line.resize(std::max(line.size(), indent), ' ');
            // A space is put only between two words on one line, and it counts as one column.
            if (used > 0) {
                line += ' ';
                ++used;
            }
            // The word's bytes are appended, but `used` grows by its columns. This way Cyrillic or
            // « » text wraps by how wide it shows, not by its byte count.
            line += word;
            used += Columns(word);
            start = end + 1;
        }
        // The last line of each item is always added. An empty text leaves just the indented name,
        // since padding only happens inside the loop.
        help += line + '\n';
    }
    return help;
}

} // namespace

// The rules of sim::StrToInt, which the window's fields and the runner share.
const char* const kWindowValuesHelp =
    "Values \"read as the window reads its field\": spaces may lead; then either decimal digits with\n"
    "an optional + or - sign, from -2147483648 to 2147483647, or hexadecimal digits without a sign after\n"
    "$, x, X, 0x or 0X, of a value up to FFFFFFFF and taken as a 32-bit pattern ($10 is 16, $FFFFFFFF is\n"
    "-1). Nothing may follow, not even a space: \"5 \", \"5.0\" and \"1e3\" are refused.";

// RunOutputHelp builds a new string on each call: the run's output fields, listed in the order
// given here.
std::string RunOutputHelp()
{
    // The heading's own line break keeps the trace format on a line of its own. The names that
    // follow are wrapped by HelpList to a common column.
    return HelpList("Output: delivered=<n> rerequests=<n> steps=<n> on one line, then with --trace 15 lines\n"
                    "<row><TAB><Station A><TAB><Station B>:",
                    {{"delivered",
                      "blocks that arrived intact and were acknowledged, N unless --max-steps "
                      "stopped the run first; the window shows it as «Всего переданно» in its "
                      "status bar and «Колличество переданных сообщений» in «Результаты»"},
                     {"rerequests",
                      "blocks that arrived with a corrupted character and were asked for again; "
                      "the window's «Перезапросов» and «Колличество перезапросов»"},
                     {"steps", "exchanges made, a block sent and answered in each, so delivered + rerequests"},
                     {"sent",
                      "with --method, --delay or the options below, in place of steps: the transmissions, every "
                      "block put on the line, dropped ones too"},
                     {"discarded",
                      "with those: blocks that B dropped, goback's after a corrupted one and copies of blocks "
                      "B had"},
                     {"time",
                      "with those: character times from the start until A holds the receipt of the last block"},
                     {"misdelivered",
                      "with any of --window, --modulo, --answer-p, --timeout, --corrupt and --lose: blocks B took "
                      "for another than they were, a copy sent again after a lost answer taken for new data when "
                      "its number had gone round (counted in delivered too)"},
                     {"lost",
                      "with those options: answers that never reached A, corrupted on the return line (--answer-p) "
                      "or chosen lost (--lose)"},
                     {"timeouts",
                      "with those options: timers that ran out before A learnt the fate of the block, each "
                      "followed by a transmission sent again"},
                     {"row",
                      "with --trace: the tables' row, 0 to 14; an exchange takes three rows, rows 3, 7 "
                      "and 11 part them, and the fifth exchange overwrites the first"}});
}

// RunLogHelp describes the --log columns: both the short form and the longer form used with any
// mechanic option.
std::string RunLogHelp()
{
    // The heading spells out both column lists. The items below explain each column once,
    // whichever form uses it.
    return HelpList("Log (--log): a header, then a line for each transmission, slot,block,intact,fate, and with any\n"
                    "of --window, --modulo, --answer-p, --timeout, --corrupt and --lose\n"
                    "slot,block,number,intact,fate,answer,named,answer_lost,cause:",
                    {{"slot", "the slot of the line the block went in, from 0; for wait, the step"},
                     {"block", "the block's own number, from 1"},
                     {"number",
                      "the number it carried, (block - 1) mod M, all that B and A see of it; empty without "
                      "--modulo"},
                     {"intact", "1 when it arrived intact, 0 when a character was corrupted"},
                     {"fate",
                      "what B did with it: delivered, misdelivered (taken for another block), rerequested or "
                      "discarded (dropped, or a copy of a block it had)"},
                     {"answer", "what B answered: receipt, rerequest or none"},
                     {"named",
                      "the block the answer names: its number mod M with --modulo, otherwise its own number from "
                      "1; wait's and goback's answers name the block B expects next; empty with no answer"},
                     {"answer_lost", "yes when the answer never reached A, no when it did; empty with no answer"},
                     {"cause",
                      "why A sent it: new (its first time), again (after a re-request), timer (after its timer ran "
                      "out), back (goback's blocks after the first one it went back to)"}});
}

// SweepOutputHelp describes the sweep's row columns: which options bring each one, and the
// formulas its theory and throughput columns follow.
std::string SweepOutputHelp()
{
    // This heading runs to three lines and is not wrapped, so each of its lines must already fit
    // the terminal. The longest item name, "rerequests_theory", sets the indent for every item's
    // text.
    return HelpList(
        "Output: a row for each (method, delay, window, modulo, answer_p, timeout, k, p), in that order from outer to\n"
        "inner; a value that a row does not have is - in the table, empty in CSV, null in JSON; the columns that come\n"
        "with --method or --delay come with any of --window, --modulo, --answer-p and --timeout too:",
        {{"mode", "demo or experiment, as --mode"},
         {"k", "the data field length, data characters in a block, which is k+6 characters long"},
         {"p", "the error parameter, as «Параметр, определяющий ошибку» takes it: the larger, the fewer errors"},
         {"q", "the chance that one character is corrupted under the mode's rule (see --mode)"},
         {"blocks", "N, the blocks every run delivers, as --blocks"},
         {"method", "with --method or --delay: wait, goback or selective, as --method"},
         {"delay", "with --method or --delay: R, the round trip in character times, as --delay"},
         {"window", "with any of --window, --modulo, --answer-p and --timeout: W, as --window; none: unlimited"},
         {"modulo", "with those options: M, as --modulo; none: every block its own number"},
         {"answer_p", "with those options: pa, as --answer-p; none: answers are never corrupted"},
         {"timeout", "with those options: T in character times, as --timeout; none: no timer"},
         {"h", "with --method or --delay: the slots a re-request takes to reach A, ceil(R/(k+6))"},
         {"runs", "the runs of the row, as --runs"},
         {"seed",
          "T, as --seed, the same in every row; the row's own runs were seeded from T, the row's place "
          "and the run's as --seed says, or with T + r under --common-seeds"},
         {"delivered", "blocks delivered in a run, the mean over the runs: N, unless --max-steps stopped runs"},
         {"rerequests", "blocks asked for again in a run, the mean over the runs"},
         {"rerequests_theory",
          "the re-requests that the theory expects of a run, N(1/P-1), where "
          "P=(1-q)^(k+6) is the chance that a block arrives intact; with lost answers what the theory "
          "derives, and none where it derives nothing"},
         {"rerequests_sd",
          "how much one run's re-requests spread around that in theory, their standard "
          "deviation sqrt(N(1-P))/P; none where a mechanic holds A back or loses answers"},
         {"z",
          "how far the measured mean of the re-requests lies from the theory, in standard deviations of a "
          "mean of the row's runs: (rerequests-rerequests_theory)/(rerequests_sd/sqrt(runs)); with independent "
          "seeds it lies between -2 and 2 in about 95 rows of 100, and beyond -4 or 4 by chance in fewer "
          "than 1 in 10000; none when a run stopped short of N blocks"},
         {"sent", "with --method or --delay: transmissions in a run, the mean over the runs"},
         {"discarded", "with --method or --delay: blocks B dropped in a run (goback), the mean"},
         {"time", "with --method or --delay: a run's character times until A holds the last receipt, the mean"},
         {"misdelivered",
          "with any of --window, --modulo, --answer-p and --timeout: blocks B took for another, the mean"},
         {"lost", "with those options: answers that never reached A in a run, the mean"},
         {"timeouts", "with those options: timers that ran out in a run, the mean"},
         {"throughput",
          "the relative throughput measured, data characters delivered per character sent: "
          "k·delivered/((k+6)·(delivered+rerequests)) over all the row's runs; with --method or --delay, "
          "data characters per character time, k·delivered/time, the same figure at R = 0; with the "
          "mechanics only the blocks delivered rightly count, k·(delivered-misdelivered)/time"},
         {"throughput_theory",
          "the same in theory, (k/(k+6))·P; with a method and R: k·P/(k+6+R) for wait, "
          "k·P/((k+6)(1+h(1-P))) for goback, k·P/(k+6) for selective; none where the mechanics leave the "
          "model without an exact figure"},
         {"throughput_approx",
          "with any of --window, --modulo, --answer-p and --timeout, where throughput_theory is none: the "
          "textbook's approximation with w=min(W,h+1), k/(k+6) times w·P/((h+1)(P+w(1-P))) for goback and "
          "w·P/(h+1) for selective; an estimate, not the model's value"},
         {"k_opt",
          "the k that gives the highest throughput_theory for this mode, p, method and R, from 1 to 1000000; "
          "with the mechanics' settings, of the exact theory where there is one and of the approximation "
          "elsewhere; none when no block can ever be delivered"}});
}

} // namespace batch
