// SPDX-License-Identifier: GPL-3.0-or-later
// The log's lines written from transmissions made up here, each field by hand: the ideal line's
// four columns as they have always been, and the nine of a run with the protocol's mechanics,
// with the number a block carried and what came of its answer.

#include "sim/method/TransmissionCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sim::Answer;
using sim::Cause;
using sim::Fate;
using sim::Transmission;

std::string Csv(const std::vector<Transmission>& log, const sim::Mechanics& mechanics)
{
    std::string text;
    sim::TransmissionCsv csv([&text](std::string_view chunk) { text += chunk; }, mechanics);
    for (const Transmission& transmission : log)
        csv.Add(transmission);
    csv.Finish();
    return text;
}

// Mechanics with one setting or one chosen fault, set by `set`.
template <typename Set>
sim::Mechanics With(Set set)
{
    sim::Mechanics mechanics;
    set(mechanics);
    return mechanics;
}

const std::vector<Transmission> kLog = {
    {0, 1, true, Fate::Delivered, Answer::Receipt, 2, true, Cause::New, 0},
    {1, 1, true, Fate::Misdelivered, Answer::Receipt, 3, false, Cause::Timer, 96},
    {2, 2, false, Fate::ReRequested, Answer::ReRequest, 2, false, Cause::New, 122},
    {3, 3, false, Fate::Discarded, Answer::None, 0, false, Cause::Back, 148},
    {4, 2, true, Fate::Delivered, Answer::Receipt, 3, false, Cause::Again, 174},
};

TEST(TransmissionCsv, TheIdealLinesFourColumns)
{
    EXPECT_EQ(Csv(kLog, {}),
              "slot,block,intact,fate\n"
              "0,1,1,delivered\n"
              "1,1,1,misdelivered\n"
              "2,2,0,rerequested\n"
              "3,3,0,discarded\n"
              "4,2,1,delivered\n");
}

// The number is the block's residue, empty when blocks carry their own; what the answer named
// and whether it was lost are empty where B sent none.
TEST(TransmissionCsv, TheMechanicsNineColumns)
{
    struct Case {
        sim::Mechanics mechanics;
        std::string csv;
    };
    const std::string header = "slot,block,number,intact,fate,answer,named,answer_lost,cause\n";
    const Case cases[] = {
        {With([](sim::Mechanics& m) { m.modulo = 2; }),
         header +
             "0,1,0,1,delivered,receipt,2,yes,new\n"
             "1,1,0,1,misdelivered,receipt,3,no,timer\n"
             "2,2,1,0,rerequested,rerequest,2,no,new\n"
             "3,3,0,0,discarded,none,,,back\n"
             "4,2,1,1,delivered,receipt,3,no,again\n"},
        {With([](sim::Mechanics& m) { m.modulo = 1; }),
         header +
             "0,1,0,1,delivered,receipt,2,yes,new\n"
             "1,1,0,1,misdelivered,receipt,3,no,timer\n"
             "2,2,0,0,rerequested,rerequest,2,no,new\n"
             "3,3,0,0,discarded,none,,,back\n"
             "4,2,0,1,delivered,receipt,3,no,again\n"},
        {With([](sim::Mechanics& m) {
             m.timer = 40;
             m.lose = {0};
         }),
         header +
             "0,1,,1,delivered,receipt,2,yes,new\n"
             "1,1,,1,misdelivered,receipt,3,no,timer\n"
             "2,2,,0,rerequested,rerequest,2,no,new\n"
             "3,3,,0,discarded,none,,,back\n"
             "4,2,,1,delivered,receipt,3,no,again\n"},
        {With([](sim::Mechanics& m) { m.corrupt = {3}; }),
         header +
             "0,1,,1,delivered,receipt,2,yes,new\n"
             "1,1,,1,misdelivered,receipt,3,no,timer\n"
             "2,2,,0,rerequested,rerequest,2,no,new\n"
             "3,3,,0,discarded,none,,,back\n"
             "4,2,,1,delivered,receipt,3,no,again\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Csv(kLog, c.mechanics), c.csv) << c.csv;
}

// A long log goes out a chunk at a time, and the chunks make the whole log.
TEST(TransmissionCsv, ALongLogInChunksIsTheWholeLog)
{
    std::vector<Transmission> log(20000, kLog[2]);
    std::vector<std::size_t> chunks;
    std::string text;
    sim::TransmissionCsv csv(
        [&](std::string_view chunk) {
            chunks.push_back(chunk.size());
            text += chunk;
        },
        With([](sim::Mechanics& m) { m.window = 4; }));
    for (const Transmission& transmission : log)
        csv.Add(transmission);
    csv.Finish();
    EXPECT_GT(chunks.size(), 2u);
    const std::string line = "2,2,,0,rerequested,rerequest,2,no,new\n";
    EXPECT_EQ(text.size(),
              std::string("slot,block,number,intact,fate,answer,named,answer_lost,cause\n").size() +
                  log.size() * line.size());
    EXPECT_TRUE(text.ends_with(line + line));
}

} // namespace
