// SPDX-License-Identifier: GPL-3.0-or-later
// The runner with the protocol's mechanics, as a user starts it: every option's bad values, the
// settings that never go together and the runs refused unless a step limit bounds them, each
// with its message and status 2; and the counts line and the log of runs worked out by hand.

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using process::RunBatch;
using process::Streams;

// A run of 30 blocks of 20 characters at p = 999 (P about 0.79), with `extra` options after its own.
std::vector<std::string> RunArgs(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = {"run", "--mode", "experiment", "--k",    "20", "--blocks",
                                     "30",  "--p",    "999",        "--seed", "1"};
    args.insert(args.end(), extra);
    return args;
}

struct Refused {
    std::vector<std::string> args;
    std::string message; // must appear in what the runner says
};

void PrintTo(const Refused& refused, std::ostream* out)
{
    process::PrintArgs(refused.args, out);
}

class MechanicsRunRefuses : public testing::TestWithParam<Refused> {};

TEST_P(MechanicsRunRefuses, WithStatusTwoAndAMessageNamingTheOption)
{
    const process::Outcome outcome = RunBatch(GetParam().args);
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_NE(outcome.output.find(GetParam().message), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("delivered="), std::string::npos) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    BadValues, MechanicsRunRefuses,
    testing::Values(
        Refused{RunArgs({"--window", "0"}), "--window: '0' is not an integer from 1 to 9223372036854775807"},
        Refused{RunArgs({"--window", "9223372036854775808"}), "--window: '9223372036854775808'"},
        Refused{RunArgs({"--window", "4 "}), "--window: '4 ' is not an integer"},
        Refused{RunArgs({"--window", "0x4"}), "--window: '0x4' is not an integer"},
        Refused{RunArgs({"--modulo", "0"}), "--modulo: '0' is not an integer from 1 to"},
        Refused{RunArgs({"--modulo", ""}), "--modulo: '' is not an integer"},
        Refused{RunArgs({"--answer-p", "99x", "--timeout", "100"}), "--answer-p: '99x' is not a valid integer value"},
        Refused{RunArgs({"--answer-p", "2147483648", "--timeout", "100"}),
                "--answer-p: '2147483648' is not a valid integer value"},
        Refused{RunArgs({"--timeout", "-1"}), "--timeout: '-1' is not an integer from 0 to 9223372036854775807"},
        Refused{RunArgs({"--timeout", "1e3"}), "--timeout: '1e3' is not an integer"},
        Refused{RunArgs({"--corrupt", ""}), "--corrupt: '' has an empty item"},
        Refused{RunArgs({"--corrupt", "-1"}), "--corrupt: '-1' is not an integer from 0"},
        Refused{RunArgs({"--corrupt", "1:3:0"}), "--corrupt: '1:3:0' has a step of 0"},
        Refused{RunArgs({"--corrupt", "3:1"}), "--corrupt: '3:1' is a reversed range: 3 is above 1"},
        Refused{RunArgs({"--lose", "1,,2", "--timeout", "100"}), "--lose: '1,,2' has an empty item"},
        Refused{RunArgs({"--lose", "none", "--timeout", "100"}), "--lose: 'none' is not an integer"}));

INSTANTIATE_TEST_SUITE_P(
    SettingsThatNeverGoTogether, MechanicsRunRefuses,
    testing::Values(
        Refused{RunArgs({"--lose", "1"}),
                "--answer-p, --lose: a lost answer would stop the run for ever: give --timeout"},
        Refused{RunArgs({"--answer-p", "999", "--max-steps", "100"}), "a lost answer would stop the run for ever"},
        Refused{RunArgs({"--delay", "60", "--timeout", "59"}), "--timeout: wait's timer must be at least --delay"},
        Refused{RunArgs({"--window", "2"}), "--window: wait sends a block and waits for its answer"},
        Refused{RunArgs({"--method", "goback", "--modulo", "1", "--max-steps", "100"}),
                "--modulo: goback and selective need at least 2 numbers"},
        Refused{RunArgs({"--method", "selective", "--modulo", "1"}), "--modulo: goback and selective need at least 2"},
        Refused{RunArgs({"--trace", "--modulo", "2"}),
                "--modulo: --trace shows the window's tables of stop-and-wait, which know no window, numbers"},
        Refused{RunArgs({"--trace", "--corrupt", "1", "--lose", "2", "--timeout", "9"}),
                "--timeout, --corrupt, --lose: --trace shows the window's tables"}));

INSTANTIATE_TEST_SUITE_P(
    RunsThatNeedAStepLimit, MechanicsRunRefuses,
    testing::Values(Refused{RunArgs({"--method", "goback", "--delay", "60", "--modulo", "4"}),
                            "--k 20, --p 999, --modulo 4: goback with --window unlimited of at least --modulo 4 can "
                            "take a copy for new data and then wait for a block that A no longer holds; bound the run "
                            "with --max-steps"},
                    Refused{RunArgs({"--method", "goback", "--delay", "60", "--modulo", "4", "--window", "5"}),
                            "goback with --window 5 of at least --modulo 4"},
                    Refused{RunArgs({"--method", "goback", "--delay", "60", "--window", "2"}),
                            "--k 20, --p 999, --window 2: the theory has no closed form for these settings, so the "
                            "run's length is not known; bound the run with --max-steps"},
                    Refused{RunArgs({"--method", "selective", "--delay", "60", "--timeout", "20"}),
                            "--k 20, --p 999, --timeout 20: the theory has no closed form"},
                    Refused{RunArgs({"--answer-p", "5", "--timeout", "100"}),
                            "--k 20, --p 999, --answer-p 5, --timeout 100: no answer can ever cross the return line "
                            "(Pa = 0); bound the run with --max-steps"}));

struct Expected {
    std::vector<std::string> args;
    std::string output; // the counts line and the log, standard output whole
};

void PrintTo(const Expected& expected, std::ostream* out)
{
    process::PrintArgs(expected.args, out);
}

class MechanicsRunPrints : public testing::TestWithParam<Expected> {};

TEST_P(MechanicsRunPrints, TheCountsAndTheLogWorkedOutByHand)
{
    const process::Outcome outcome = RunBatch(GetParam().args, Streams::OutputOnly);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, GetParam().output);
}

// Three blocks of 20 characters at p = 99999, where the seed corrupts none of the first
// transmissions: L = 26 and R = 60, so h = 3 for the continuous methods.
std::vector<std::string> Clean(std::initializer_list<std::string> extra)
{
    std::vector<std::string> args = {"run", "--mode", "experiment", "--k", "20", "--p", "99999", "--seed", "1"};
    args.insert(args.end(), extra);
    return args;
}

const std::string kHeader = "slot,block,number,intact,fate,answer,named,answer_lost,cause\n";

INSTANTIATE_TEST_SUITE_P(
    Lessons, MechanicsRunPrints,
    testing::Values(
        // Wait: block 1's receipt is lost; at 26 + 60 the timer sends it again, and with two numbers
        // B drops the copy and receipts it anew, naming 1 (block 2 is number 1); each exchange
        // after it takes 26 + 60, so the third receipt comes at 86 + 3·86 = 344.
        Expected{
            Clean({"--blocks", "3", "--delay", "60", "--timeout", "60", "--modulo", "2", "--lose", "0", "--log", "-"}),
            "delivered=3 rerequests=0 sent=4 discarded=1 time=344 misdelivered=0 lost=1 timeouts=1\n" + kHeader +
                "0,1,0,1,delivered,receipt,1,yes,new\n"
                "1,1,0,1,discarded,receipt,1,no,timer\n"
                "2,2,1,1,delivered,receipt,0,no,new\n"
                "3,3,0,1,delivered,receipt,1,no,new\n"},
        // With no number at all B takes the copy for block 2: four blocks delivered, one of them
        // wrongly, and A, told by the copy's receipt, goes on to its block 2.
        Expected{
            Clean({"--blocks", "3", "--delay", "60", "--timeout", "60", "--modulo", "1", "--lose", "0", "--log", "-"}),
            "delivered=4 rerequests=0 sent=4 discarded=0 time=344 misdelivered=1 lost=1 timeouts=1\n" + kHeader +
                "0,1,0,1,delivered,receipt,0,yes,new\n"
                "1,1,0,1,misdelivered,receipt,0,no,timer\n"
                "2,2,0,1,delivered,receipt,0,no,new\n"
                "3,3,0,1,delivered,receipt,0,no,new\n"},
        // Goback, W = M = 4: the first window's four receipts are lost; block 1's timer (g = 4
        // slots) runs out at slot 5 and A goes back; B expects block 5, number 0, and takes the
        // four copies for blocks 5 to 8. The last receipt reaches A at (10 + 1)·26 + 60 = 346.
        Expected{Clean({"--blocks", "6", "--method", "goback", "--delay", "60", "--modulo", "4", "--window", "4",
                        "--timeout", "100", "--lose", "0:3", "--max-steps", "30", "--log", "-"}),
                 "delivered=10 rerequests=0 sent=10 discarded=0 time=346 misdelivered=4 lost=4 timeouts=1\n" + kHeader +
                     "0,1,0,1,delivered,receipt,1,yes,new\n"
                     "1,2,1,1,delivered,receipt,2,yes,new\n"
                     "2,3,2,1,delivered,receipt,3,yes,new\n"
                     "3,4,3,1,delivered,receipt,0,yes,new\n"
                     "5,1,0,1,misdelivered,receipt,1,no,timer\n"
                     "6,2,1,1,misdelivered,receipt,2,no,back\n"
                     "7,3,2,1,misdelivered,receipt,3,no,back\n"
                     "8,4,3,1,misdelivered,receipt,0,no,back\n"
                     "9,5,0,1,delivered,receipt,1,no,new\n"
                     "10,6,1,1,delivered,receipt,2,no,new\n"},
        // W = M - 1 = 3: B expects block 4, number 3, and drops the copies of blocks 1 to 3; the
        // first copy's receipt is the fourth answer, lost too.
        Expected{Clean({"--blocks", "6", "--method", "goback", "--delay", "60", "--modulo", "4", "--window", "3",
                        "--timeout", "100", "--lose", "0:3", "--max-steps", "30", "--log", "-"}),
                 "delivered=6 rerequests=0 sent=9 discarded=3 time=398 misdelivered=0 lost=4 timeouts=1\n" + kHeader +
                     "0,1,0,1,delivered,receipt,1,yes,new\n"
                     "1,2,1,1,delivered,receipt,2,yes,new\n"
                     "2,3,2,1,delivered,receipt,3,yes,new\n"
                     "5,1,0,1,discarded,receipt,3,yes,timer\n"
                     "6,2,1,1,discarded,receipt,3,no,back\n"
                     "7,3,2,1,discarded,receipt,3,no,back\n"
                     "10,4,3,1,delivered,receipt,0,no,new\n"
                     "11,5,0,1,delivered,receipt,1,no,new\n"
                     "12,6,1,1,delivered,receipt,2,no,new\n"},
        // Selective, T = 20 (g = 1) below R = 60 (h = 3): each timer runs out two slots before
        // its answer comes, and A sends a copy though nothing was lost.
        Expected{Clean({"--blocks", "3", "--method", "selective", "--delay", "60", "--timeout", "20", "--max-steps",
                        "40", "--log", "-"}),
                 "delivered=3 rerequests=0 sent=6 discarded=3 time=190 misdelivered=0 lost=0 timeouts=3\n" + kHeader +
                     "0,1,,1,delivered,receipt,1,no,new\n"
                     "1,2,,1,delivered,receipt,2,no,new\n"
                     "2,1,,1,discarded,receipt,1,no,timer\n"
                     "3,2,,1,discarded,receipt,2,no,timer\n"
                     "4,3,,1,delivered,receipt,3,no,new\n"
                     "6,3,,1,discarded,receipt,3,no,timer\n"},
        // Wait, chosen corrupted transmissions 1 to 3, given in any order and one twice: block 2
        // is asked for three times, each exchange 26 character times at R = 0.
        Expected{Clean({"--blocks", "3", "--corrupt", "3,1,1:2", "--log", "-"}),
                 "delivered=3 rerequests=3 sent=6 discarded=0 time=156 misdelivered=0 lost=0 timeouts=0\n" + kHeader +
                     "0,1,,1,delivered,receipt,2,no,new\n"
                     "1,2,,0,rerequested,rerequest,2,no,new\n"
                     "2,2,,0,rerequested,rerequest,2,no,again\n"
                     "3,2,,0,rerequested,rerequest,2,no,again\n"
                     "4,2,,1,delivered,receipt,3,no,again\n"
                     "5,3,,1,delivered,receipt,4,no,new\n"}));

// A chosen fault past the run's end is never reached: the run is the ideal line's, and its line
// the timed one with the mechanics' counts at 0, also without --method or --delay.
TEST(MechanicsRun, AFaultPastTheEndIsNeverReached)
{
    const std::string ideal = RunBatch(RunArgs({"--method", "wait"}), Streams::OutputOnly).output;
    ASSERT_EQ(ideal.rfind("delivered=30 rerequests=", 0), 0u) << ideal;
    const std::string expected = ideal.substr(0, ideal.size() - 1) + " misdelivered=0 lost=0 timeouts=0\n";
    for (const std::initializer_list<std::string> far :
         {std::initializer_list<std::string>{"--corrupt", "1000000"}, {"--lose", "999999:1000000", "--timeout", "0"}})
        EXPECT_EQ(RunBatch(RunArgs(far), Streams::OutputOnly).output, expected);
}

// Without any of the mechanics' options the log keeps its four columns, and with one of them at
// a value that changes nothing it has all nine.
TEST(MechanicsRun, TheLogHasTheMechanicsColumnsOnlyWithTheirOptions)
{
    const auto header = [](std::initializer_list<std::string> extra) {
        std::vector<std::string> args = RunArgs({"--log", "-"});
        args.insert(args.end(), extra);
        const std::string output = RunBatch(args, Streams::OutputOnly).output;
        const std::size_t start = output.find('\n') + 1;
        return output.substr(start, output.find('\n', start) + 1 - start);
    };
    EXPECT_EQ(header({}), "slot,block,intact,fate\n");
    EXPECT_EQ(header({"--method", "goback", "--delay", "60"}), "slot,block,intact,fate\n");
    for (const std::initializer_list<std::string> setting :
         {std::initializer_list<std::string>{"--timeout", "0"},
          {"--corrupt", "100000"},
          {"--modulo", "1000"},
          {"--method", "selective", "--window", "100", "--delay", "60", "--max-steps", "1000"}})
        EXPECT_EQ(header(setting), kHeader) << *setting.begin();
}

} // namespace
