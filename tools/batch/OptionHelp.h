// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each option of rosoj-batch means, in a student's words, as --help shows it (and the manual
// page made from it). The command line (CommandLine.cpp) sets the options up from these texts.

namespace batch::help {

// The «»-quoted phrases are the window's own labels. Worked from the text's rule at p = 99: demo
// corrupts on the draws 92 to 99, 8 of 100 values, and experiment on 91 to 99, 9 of 100. The
// sweep's q does not come from this text: CorruptionShare in Sweep.cpp computes it from
// sim::CorruptionRule.
inline constexpr const char* kMode =
    "Which of the window's corruption rules the run follows, as «Режим работы» chooses. demo: the "
    "demonstration's, «Демо режим», where each character is corrupted when a random value from 0 to p (never "
    "above 32767) is p - 7 or more, 8 of the p + 1 values; experiment: the experiment's, «Эксперимент», where "
    "it is corrupted when a random value from 0 to p is p - 8 or more, 9 of the p + 1 values";
// The word before each colon is a value that --method takes, as the examples show (--method
// goback, --method goback,selective). wait is the default that kRunMethodLine and
// kSweepMethodColumns name.
inline constexpr const char* kMethods =
    "How station A and station B deal with a corrupted block. wait: A sends a block and waits for its answer "
    "before it sends anything else, as in the window (decision feedback with waiting); goback: A keeps sending new "
    "blocks without waiting, and after a corrupted block B drops everything until A, told by the re-request, "
    "goes back and sends that block and the ones after it again; selective: A keeps sending, B keeps every intact "
    "block and asks for each corrupted one by its number, and A sends only that one again";
// R is counted from the end of a block on the line until its answer is back at A, so R = 0 means
// no time passes between them, which is the window's run. Giving --delay at all, even 0, changes
// the run's counts line (kRunMethodLine) and the sweep's columns (kSweepMethodColumns).
inline constexpr const char* kDelay =
    "The round trip R in character times, 0 to 10^12: from the end of a block on the line until its answer is back "
    "at station A (the line's delay both ways, the answer itself and the time to handle it). The window's run has "
    "R = 0";

// The protocol's mechanics, each at its default the ideal line above, for run and sweep alike.
inline constexpr const char* kWindow =
    "The window W, 1 or more, for goback and selective: the most blocks A may have on their way without knowing "
    "them delivered, the oldest of them included. With W out, A sends nothing new until an answer tells it that the "
    "oldest arrived, so a window smaller than the blocks a round trip holds (h + 1) leaves the line idle; wait sends "
    "one block and waits, a window of 1 by nature; default: unlimited";
// Worked from the rules stated: with M = 2, goback may use only W = 1, while selective may use any
// window. M = 1 is allowed for wait alone, and then every intact copy sent after a lost answer is
// counted as misdelivered.
inline constexpr const char* kModulo =
    "Numbers M, 1 or more: a block carries its number modulo M, all that B and A see of it, as a header of a few "
    "bits allows. When an answer is lost, A sends the block again, and B tells the copy from new data only by its "
    "number: with M = 1 (no number at all, wait only) B takes every intact copy as a new block, which is "
    "misdelivered. goback and selective need M of 2 or more, and goback a window below M, or a copy can pass for new "
    "data and the run stick; default: unlimited, every block its own number";
// An answer is 6 characters under the same mode rule as a block's characters. A lost answer is
// recovered only when A's timer runs out, which is why pa requires --timeout. kRunMaxSteps adds
// that a run whose answers may never arrive is refused unless a step limit is given.
inline constexpr const char* kAnswerP =
    "The answers' error parameter pa, read as --p reads it: receipts and re-requests cross a return line of their "
    "own, 6 characters each under the mode's rule at pa, and a corrupted answer is lost, A never hears it. A then "
    "waits for its timer, so pa needs --timeout; default: none, every answer arrives";
// Worked with the fourth run example's R = 60: T = 60 is the shortest timer that does not run out
// before the answer is back. With T = 59, wait refuses the run, while goback and selective run and
// show copies sent although nothing was lost.
inline constexpr const char* kTimeout =
    "The timer T in character times, 0 or more: after each transmission A waits T character times for its answer, "
    "then gives up and sends again (wait the same block, goback from the oldest block it does not know delivered, "
    "selective that block alone). The answer takes the round trip R to come back, so a timer must outlast it: a "
    "shorter one runs out while the answer is still on its way, and A sends copies though nothing was lost (wait "
    "refuses T below R; goback and selective show the copies); default: none, A waits for every answer";
// An example of the list form: 0,3:9:3,3 forces transmissions 0, 3, 6 and 9, and the repeated 3
// counts once. The random draws are still made for a forced transmission. So, under the same seed,
// adding or removing one forced transmission changes no other transmission.
inline constexpr const char* kCorrupt =
    "Transmissions forced to arrive corrupted, counted from 0 in the order they go on the line: a,b,c or "
    "from:to[:step], mixed as you like, in any order, each taken once. Their draws are made all the same, so every "
    "other transmission is what the seed makes it; a number past the run's end is never reached; default: none";
// Answers are counted on their own, apart from transmissions, so --lose 0 is B's first answer. The
// fourth run example pairs it with --timeout 60, as the text requires.
inline constexpr const char* kLose =
    "Answers forced lost, counted from 0 in the order B sends them, listed as --corrupt lists transmissions: one "
    "lost receipt, say, that a lecturer shows and a student repeats. A lost answer needs --timeout; default: none";

// run
inline constexpr const char* kRun = "Make one whole run, as «Начать передачу» does, and report its counts";
// kNeededUnlessScenario begins with "; " so that it can be appended after a text such as this one.
inline constexpr const char* kRunK = "Data field length k in characters, read as the window reads its field «Длина "
                                     "поля данных (байт)»; at most 1000000";
inline constexpr const char* kRunBlocks =
    "Number N of blocks to deliver, read as the window reads its field «Кол-во передаваемых блоков»";
inline constexpr const char* kRunP =
    "Error parameter, read as the window reads its field «Параметр, определяющий ошибку» (its list: 99 to 99999)";
// Only the low 32 bits count, so --seed 1 and --seed 4294967297 (that is, 1 + 2^32) make the same
// run.
inline constexpr const char* kRunSeed =
    "Seed the generator as if the clock read T seconds when «Начать передачу» was pressed; only the low 32 bits "
    "count, so T and T + 2^32 make the same run; default: now";
// The 10^11 in this text is the value of kMostExpectedSteps in Sweep.h. Beyond that many expected
// steps, WhyNotRun returns a reason for not making the run.
inline constexpr const char* kRunMaxSteps =
    "Stop after S exchange steps, even with fewer than N blocks delivered; without it a run that can never deliver N "
    "blocks, or is expected to take more than 10^11 steps, is refused, and so is one whose length the theory cannot "
    "tell: answers that never arrive, goback with a window of --modulo or more, which can stick, or settings of the "
    "mechanics that the theory has no exact figures for; default: no limit";
// The trace is limited to wait with R = 0 and none of --window, --modulo, --answer-p, --timeout,
// --corrupt or --lose.
inline constexpr const char* kRunTrace =
    "Then print the last four exchanges as the window's tables «Станция А» and «Станция Б» show them, one line per "
    "row: row, Station A, Station B; only for --method wait with --delay 0 and none of the mechanics' options; "
    "default: off";
// The text begins with ". " so that it follows another sentence. "The last six" are --window,
// --modulo, --answer-p, --timeout, --corrupt and --lose. So --method or --delay alone adds five
// fields, and any of those six adds three more.
inline constexpr const char* kRunMethodLine =
    ". With --method, --delay or any of --window, --modulo, --answer-p, --timeout, --corrupt and --lose the line is "
    "delivered=, rerequests=, sent= (transmissions), discarded= (blocks B dropped) and time= (character times until "
    "A holds the last receipt), and with the last six also misdelivered=, lost= and timeouts=; default: wait";
// The columns are described under Log, which is the text of RunLogHelp in Help.h. With -,
// RunAndLog in RunLog.cpp makes the run twice, so that the counts line comes before the log.
inline constexpr const char* kRunLog =
    "Write every transmission to FILE as CSV, one line each (its columns: see Log below); -: standard output, after "
    "the counts line; default: none";
inline constexpr const char* kNeededUnlessScenario = "; no default: needed, unless --scenario sets the run";
// Any option the scenario sets must not also be given on the command line; only --max-steps,
// --trace and --log may be given beside it.
inline constexpr const char* kRunScenario =
    "Run the scenario in FILE, a small JSON file that the lab saves («Сохранить сценарий…») and that ships with it "
    "for the classic lessons: its method, mode, k, N, p, R, seed, the mechanics' settings and the chosen faults, "
    "so that the run is the lab's transmission for transmission. None of the options it sets may be given beside "
    "it; --max-steps, --trace and --log may; default: none";
// The text starts with two newlines, so that when it is appended after another text the examples
// stand as a paragraph of their own.
inline constexpr const char* kRunExamples =
    "\n\nExamples:\n"
    "  rosoj-batch run --mode experiment --k 5 --blocks 3000 --p 99 --seed 1\n"
    "  rosoj-batch run --mode demo --k 5 --blocks 10 --p 99 --seed 1700000000 --trace\n"
    "  rosoj-batch run --mode experiment --k 20 --blocks 10 --p 99 --seed 1 --method goback --delay 60 --log -\n"
    "  rosoj-batch run --mode experiment --k 20 --blocks 3 --p 99999 --seed 1 --modulo 2 --timeout 60 --delay 60 "
    "--lose 0 --log -\n"
    "  rosoj-batch run --scenario /usr/share/rosoj/scenarios/wait-lost-receipt-two-numbers.json --log -";

// sweep
inline constexpr const char* kSweep =
    "Make series of runs over lists of k and p, and of methods, round trips R and the settings of the protocol's "
    "mechanics, and set them beside the theory. A row for each (method, R, W, M, pa, T, k, p), in the lists' order "
    "with the methods outermost, then R, W, M, pa and T, then k, and p innermost";
// These two are prefixes ending in "; ", placed before a list option's own text. The setting form
// also accepts none, which keeps the default, as in --window 1,2,4,8,none.
inline constexpr const char* kList = "a,b,c or from:to[:step], mixed as you like; ";
inline constexpr const char* kSettingList = "a,b,c or from:to[:step], mixed as you like, and none for the default; ";
inline constexpr const char* kSweepMechanicsColumns =
    ". With any of --window, --modulo, --answer-p and --timeout the rows show all four settings, and the means of "
    "misdelivered, lost and timeouts, and throughput_approx";
inline constexpr const char* kSweepK =
    "data field lengths, each read as the window reads its field «Длина поля данных (байт)»";
inline constexpr const char* kSweepP =
    "error parameters, each read as the window reads its field «Параметр, определяющий ошибку»";
// Unlike kList, this list takes no ranges: methods are names, and each may appear at most once.
inline constexpr const char* kSweepMethods = "a,b,c: methods, each at most once. ";
// h is the number of slots a re-request takes to reach A, the same h that kWindow's "h + 1" uses.
inline constexpr const char* kSweepMethodColumns =
    ". With --method or --delay the rows also show the method, R, h (the slots a re-request takes to reach A), and "
    "the means of sent, discarded and time; default: wait";
inline constexpr const char* kSweepBlocks = "Number N of blocks every run delivers, at least 1";
// The R here is the number of runs, not the round trip R of kDelay.
inline constexpr const char* kSweepRuns = "Runs R of every (k, p), each with a seed of its own (see --seed); default 1";
// Each seed depends only on T, the row's place i and the run r, never on which thread makes the
// run, so the rows are the same for any --jobs. Rows that are not run still count in i, which
// keeps i tied to the row's place in the order kSweep gives.
inline constexpr const char* kSweepSeed =
    "The base T of the runs' seeds, each a clock reading as for run; default: now, and printed on stderr. Run r (from "
    "0) of the row at place i (from 0, in the rows' order, rows not run counted too) is seeded with the high 32 bits "
    "of SplitMix64(SplitMix64(SplitMix64(T) xor i) xor r), where SplitMix64(x) is the first output of the SplitMix64 "
    "generator started at x (Java's new SplittableRandom(x).nextLong()), so every row has seeds of its own, the same "
    "for any J";
// Worked: with T = 1 and --runs 4, every row is seeded with 1, 2, 3 and 4.
inline constexpr const char* kSweepCommonSeeds =
    "Seed run r of every row with T + r instead, the same seeds in every row. Then the rows share their luck: the "
    "curves are smooth, and k against k (or p against p) is compared with less noise, but z is off the same way in "
    "most rows and is no longer a z. Without it the rows are independent: use that to read z, or to pool rows; "
    "default: off";
inline constexpr const char* kSweepJobs =
    "Threads that share the runs, at most one per core and one per run; the results are the same for any J; default: "
    "one per core";
// Rows whose settings can never go together stay unrun even with a limit; only the rows that
// WhyNotRun-like reasons hold back are run.
inline constexpr const char* kSweepMaxSteps =
    "Stop every run after S exchange steps; also runs the rows that are otherwise listed as not run, those that can "
    "never deliver N blocks, are expected to take more than 10^11 steps, or whose length the theory cannot tell (see "
    "run --max-steps); settings that never go together are not run even so; default: no limit";
// --csv and --json replace the table, and "-" sends the rows to standard output.
inline constexpr const char* kSweepCsv =
    "Write the rows as CSV to FILE (-: stdout) instead of the table; default: none";
inline constexpr const char* kSweepJson =
    "Write the rows as JSON to FILE (-: stdout) instead of the table; default: none";
// The plot's format follows the file's extension, which PlotFormatOf in SweepOutput.cpp reads
// without regard to case; any other extension has no format.
inline constexpr const char* kSweepPlot = "Draw throughput against k to FILE, .svg or .png; default: no plot";
// In the first example, --k 5:50:5 gives the ten lengths 5, 10, …, 50. In the second, none among
// the windows keeps the default, an unlimited window.
inline constexpr const char* kSweepExample =
    "\n\nExamples:\n"
    "  rosoj-batch sweep --mode experiment --k 5:50:5 --p 99,999 --blocks 3000 --runs 4 --seed 1 --csv sweep.csv\n"
    "  rosoj-batch sweep --mode experiment --k 20 --p 999 --blocks 2000 --runs 4 --seed 1 --method goback,selective "
    "--delay 200 --window 1,2,4,8,none --max-steps 100000";

} // namespace batch::help
