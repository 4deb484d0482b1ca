// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each option of rosoj-batch means, in a student's words, as --help shows it (and the manual
// page made from it). The command line (CommandLine.cpp) sets the options up from these texts.

namespace batch::help {

inline constexpr const char* kMode =
    "Which of the window's corruption rules the run follows, as «Режим работы» chooses. demo: the "
    "demonstration's, «Демо режим», where each character is corrupted when a random value from 0 to p (never "
    "above 32767) is p - 7 or more, 8 of the p + 1 values; experiment: the experiment's, «Эксперимент», where "
    "it is corrupted when a random value from 0 to p is p - 8 or more, 9 of the p + 1 values";
inline constexpr const char* kMethods =
    "How station A and station B deal with a corrupted block. wait: A sends a block and waits for its answer "
    "before it sends anything else, as in the window (decision feedback with waiting); goback: A keeps sending new "
    "blocks without waiting, and after a corrupted block B drops everything until A, told by the re-request, "
    "goes back and sends that block and the ones after it again; selective: A keeps sending, B keeps every intact "
    "block and asks for each corrupted one by its number, and A sends only that one again";
inline constexpr const char* kDelay =
    "The round trip R in character times, 0 to 10^12: from the end of a block on the line until its answer is back "
    "at station A (the line's delay both ways, the answer itself and the time to handle it). The window's run has "
    "R = 0";

// run
inline constexpr const char* kRun = "Make one whole run, as «Начать передачу» does, and report its counts";
inline constexpr const char* kRunK = "Data field length k in characters, read as the window reads its field «Длина "
                                     "поля данных (байт)»; at most 1000000";
inline constexpr const char* kRunBlocks =
    "Number N of blocks to deliver, read as the window reads its field «Кол-во передаваемых блоков»";
inline constexpr const char* kRunP =
    "Error parameter, read as the window reads its field «Параметр, определяющий ошибку» (its list: 99 to 99999)";
inline constexpr const char* kRunSeed =
    "Seed the generator as if the clock read T seconds when «Начать передачу» was pressed; only the low 32 bits "
    "count, so T and T + 2^32 make the same run; default: now";
inline constexpr const char* kRunMaxSteps =
    "Stop after S exchange steps, even with fewer than N blocks delivered; without it a run that can never deliver N "
    "blocks, or is expected to take more than 10^11 steps, is refused; default: no limit";
inline constexpr const char* kRunTrace =
    "Then print the last four exchanges as the window's tables «Станция А» and «Станция Б» show them, one line per "
    "row: row, Station A, Station B; only for --method wait with --delay 0; default: off";
inline constexpr const char* kRunMethodLine =
    ". With --method or --delay the line is delivered=, rerequests=, sent= (transmissions), discarded= (blocks B "
    "dropped) and time= (character times until A holds the last receipt); default: wait";
inline constexpr const char* kRunLog =
    "Write every transmission to FILE as CSV, slot,block,intact,fate: the slot of the line from 0 (for wait, the "
    "step), the block's number from 1, 1 when it arrived intact, and delivered, rerequested or discarded; -: standard "
    "output, after the counts line; default: none";
inline constexpr const char* kRunExamples =
    "\n\nExamples:\n"
    "  rosoj-batch run --mode experiment --k 5 --blocks 3000 --p 99 --seed 1\n"
    "  rosoj-batch run --mode demo --k 5 --blocks 10 --p 99 --seed 1700000000 --trace\n"
    "  rosoj-batch run --mode experiment --k 20 --blocks 10 --p 99 --seed 1 --method goback --delay 60 --log -";

// sweep
inline constexpr const char* kSweep =
    "Make series of runs over lists of k and p, and of methods and round trips R, and set them beside the theory. A "
    "row for each (method, R, k, p), in the lists' order with the methods outermost, then R, then k, and p innermost";
inline constexpr const char* kList = "a,b,c or from:to[:step], mixed as you like; ";
inline constexpr const char* kSweepK =
    "data field lengths, each read as the window reads its field «Длина поля данных (байт)»";
inline constexpr const char* kSweepP =
    "error parameters, each read as the window reads its field «Параметр, определяющий ошибку»";
inline constexpr const char* kSweepMethods = "a,b,c: methods, each at most once. ";
inline constexpr const char* kSweepMethodColumns =
    ". With --method or --delay the rows also show the method, R, h (the slots a re-request takes to reach A), and "
    "the means of sent, discarded and time; default: wait";
inline constexpr const char* kSweepBlocks = "Number N of blocks every run delivers, at least 1";
inline constexpr const char* kSweepRuns = "Runs R of every (k, p), each with a seed of its own (see --seed); default 1";
inline constexpr const char* kSweepSeed =
    "The base T of the runs' seeds, each a clock reading as for run; default: now, and printed on stderr. Run r (from "
    "0) of the row at place i (from 0, in the rows' order, rows not run counted too) is seeded with the high 32 bits "
    "of SplitMix64(SplitMix64(SplitMix64(T) xor i) xor r), where SplitMix64(x) is the first output of the SplitMix64 "
    "generator started at x (Java's new SplittableRandom(x).nextLong()), so every row has seeds of its own, the same "
    "for any J";
inline constexpr const char* kSweepCommonSeeds =
    "Seed run r of every row with T + r instead, the same seeds in every row. Then the rows share their luck: the "
    "curves are smooth, and k against k (or p against p) is compared with less noise, but z is off the same way in "
    "most rows and is no longer a z. Without it the rows are independent: use that to read z, or to pool rows; "
    "default: off";
inline constexpr const char* kSweepJobs =
    "Threads that share the runs, at most one per core and one per run; the results are the same for any J; default: "
    "one per core";
inline constexpr const char* kSweepMaxSteps =
    "Stop every run after S exchange steps; also runs the (k, p) that are otherwise listed as not run, those that can "
    "never deliver N blocks or are expected to take more than 10^11 steps; default: no limit";
inline constexpr const char* kSweepCsv =
    "Write the rows as CSV to FILE (-: stdout) instead of the table; default: none";
inline constexpr const char* kSweepJson =
    "Write the rows as JSON to FILE (-: stdout) instead of the table; default: none";
inline constexpr const char* kSweepPlot = "Draw throughput against k to FILE, .svg or .png; default: no plot";
inline constexpr const char* kSweepExample =
    "\n\nExample:\n"
    "  rosoj-batch sweep --mode experiment --k 5:50:5 --p 99,999 --blocks 3000 --runs 4 --seed 1 --csv sweep.csv";

} // namespace batch::help
