// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of runs as CSV and back, as a table for the clipboard, and the numbers of the lab's
// languages that both are written in.

#include "lab/core/Journal.h"
#include "lab/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Each case pairs what a formatter wrote with what the language expects: Russian writes a decimal
// comma and English a point, a negative value that rounds to zero loses its sign, and NaN or
// infinity come out as a dash or an infinity sign, never as "nan".
TEST(LabFormat, WritesNumbersAsTheLanguageDoesAndNeverNan)
{
    using lab::Language;
    struct Case {
        std::u16string written;
        std::u16string expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The smallest int64 is spelled -9223372036854775807 - 1 because 9223372036854775808 alone
    // does not fit an int64 literal before the minus applies.
    const Case cases[] = {
        {lab::Fixed(0.16324, 4, Language::Russian), u"0,1632"},
        {lab::Fixed(0.16324, 4, Language::English), u"0.1632"},
        {lab::Fixed(-0.001, 2, Language::Russian), u"0,00"}, // no "-0"
        {lab::Fixed(-1.25, 1, Language::Russian), u"-1,2"},
        {lab::Significant(0.0798, 4, Language::Russian), u"0,0798"},
        {lab::Significant(2.441e-4, 4, Language::English), u"0.0002441"},
        {lab::Significant(1.234e-40, 4, Language::Russian), u"1,234·10^-40"},
        {lab::Significant(2.7e11, 2, Language::English), u"2.7·10^11"},
        {lab::Significant(nan, 4, Language::Russian), u"—"},
        {lab::Fixed(inf, 1, Language::Russian), u"∞"},
        {lab::Significant(-inf, 4, Language::English), u"-∞"},
        {lab::Whole(-9223372036854775807 - 1), u"-9223372036854775808"},
        {lab::Amount(8.41, 1, Language::Russian), u"8,4"},
        {lab::Amount(2.5e62, 1, Language::English), u"2.5·10^62"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected);
}

// Builds one fully filled journal row. Only go-back gets a discarded count (1992), and z and
// completed vary per call. The counts read delivered 1000, re-requests 273, sent 1273 = 1000 +
// 273, discarded, then time 287698, in the order the CSV writes them.
lab::JournalRow Row(sim::Method method, bool completed, std::optional<double> z)
{
    lab::JournalRow row;
    row.run = {method, sim::Mode::Demonstration, 1000, 20, 999, 200};
    // A negative seed checks that the sign survives the CSV, and it gives the damage test a unique
    // ",-17," to find.
    row.run.seed = -17;
    row.counts = {1000, 273, 1273, method == sim::Method::GoBack ? 1992 : 0, 287698};
    // q = 8 / 1000, which the CSV writes as 0.008.
    row.q = 8.0 / 1000;
    row.lag = 8;
    row.expectedRerequests = 231.25;
    row.rerequestsSd = 15.5;
    row.z = z;
    row.throughput = 0.0695173;
    // One third checks that a double is written with enough digits (0.3333333333333333) to read
    // back equal.
    row.theoryThroughput = 1.0 / 3;
    row.kOpt = 80;
    row.completed = completed;
    return row;
}

TEST(LabJournal, ItsCsvReadsBackAsTheSameRows)
{
    lab::Journal journal;
    journal.Add(Row(sim::Method::Wait, true, 2.5));
    journal.Add(Row(sim::Method::GoBack, false, std::nullopt));
    // Resetting throughput and kOpt checks that empty optionals are written and read back as
    // empty, not as zero.
    lab::JournalRow unrun = Row(sim::Method::Selective, false, std::nullopt);
    unrun.throughput.reset();
    unrun.kOpt.reset();
    journal.Add(unrun);
    const std::string csv = journal.Csv();
    // The sweep's names for the sweep's columns.
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "mode,method,delay,k,p,q,h,blocks,seed,window,modulo,answer_p,timeout,corrupt,lose,delivered,rerequests,"
              "rerequests_theory,rerequests_sd,z,sent,discarded,time,misdelivered,lost,timeouts,throughput,"
              "throughput_theory,k_opt,completed");
    // The go-back row has six empty mechanics fields after the seed, an empty z, zero
    // misdelivered, lost and timeouts, and "no" for a run not completed.
    EXPECT_NE(csv.find("\ndemo,goback,200,20,999,0.008,8,1000,-17,,,,,,,1000,273,231.25,15.5,,1273,1992,287698,0,0,0,"
                       "0.0695173,0.3333333333333333,80,no\n"),
              std::string::npos)
        << csv;
    const lab::Journal read = lab::Journal::FromCsv(csv);
    EXPECT_EQ(read.Rows(), journal.Rows());
    // Writing the parsed rows again must give the same text, byte for byte.
    EXPECT_EQ(read.Csv(), csv);
}

TEST(LabJournal, ReadsWhatItCanAndNothingOfAnotherFile)
{
    lab::Journal journal;
    journal.Add(Row(sim::Method::Wait, true, 2.5));
    journal.Add(Row(sim::Method::Selective, true, -0.5));
    std::string csv = journal.Csv();
    // The search starts at the second row, so only the selective row's seed is spoiled.
    const std::size_t second = csv.find("\ndemo,selective");
    std::string damaged = csv;
    damaged.replace(damaged.find(",-17,", second), 5, ",x17,");
    // A row with an unreadable seed is dropped while the rows before it are kept.
    EXPECT_EQ(lab::Journal::FromCsv(damaged).Rows(), std::vector<lab::JournalRow>{journal.Rows()[0]});
    // A CSV with another file's header yields no rows rather than misread ones.
    EXPECT_TRUE(lab::Journal::FromCsv("slot,block,intact,fate\n0,1,1,delivered\n").Rows().empty());
    EXPECT_TRUE(lab::Journal::FromCsv("").Rows().empty());
    // A line cut short, as a write ended by a full disk would leave it.
    EXPECT_EQ(lab::Journal::FromCsv(csv.substr(0, csv.size() - 7)).Rows().size(), 1u);
}

TEST(LabJournal, TheClipboardsTableSpeaksTheLanguage)
{
    lab::Journal journal;
    journal.Add(Row(sim::Method::Wait, true, 2.5));
    const std::u16string russian = journal.Table(lab::Language::Russian);
    const std::u16string english = journal.Table(lab::Language::English);
    // The table separates columns with tabs. One row plus the header gives exactly two newlines.
    EXPECT_EQ(russian.substr(0, 10), u"mode\tmetho");
    EXPECT_NE(russian.find(u"\t0,0695173\t"), std::u16string::npos);
    EXPECT_NE(english.find(u"\t0.0695173\t"), std::u16string::npos);
    EXPECT_EQ(std::count(russian.begin(), russian.end(), u'\n'), 2);
    // A method cell carries a message key for translation, not literal text.
    EXPECT_EQ(journal.Cell(0, 1, lab::Language::Russian).key, std::string_view("method.wait"));
    const auto& columns = lab::Journal::Columns();
    // The z column is looked up by name, so the test does not depend on its position.
    const auto z = std::find_if(columns.begin(), columns.end(), [](const auto& column) { return column.name == "z"; });
    EXPECT_EQ(journal.Cell(0, static_cast<std::size_t>(z - columns.begin()), lab::Language::Russian).text, u"2,5");
}

// A row's mechanics and chosen faults go with it; a journal kept before they had columns reads
// with every setting at its default, and one that lacks an older column does not read.
TEST(LabJournal, KeepsTheMechanicsAndReadsAJournalFromBeforeThem)
{
    lab::Journal journal;
    lab::JournalRow row = Row(sim::Method::GoBack, true, std::nullopt);
    // Two corrupt slots are written space-separated as "2 7" in one field.
    row.run.mechanics = {.window = 4, .modulo = 8, .answerP = 999, .timer = 300, .corrupt = {2, 7}, .lose = {0}};
    row.counts.misdelivered = 1;
    row.counts.lost = 3;
    row.counts.timeouts = 2;
    journal.Add(row);
    const std::string csv = journal.Csv();
    EXPECT_NE(csv.find(",-17,4,8,999,300,2 7,0,"), std::string::npos) << csv;
    EXPECT_EQ(lab::Journal::FromCsv(csv).Rows(), journal.Rows());

    // This header lacks the mechanics columns and misdelivered, lost and timeouts, as an older
    // journal would.
    const std::string before =
        "mode,method,delay,k,p,q,h,blocks,seed,delivered,rerequests,rerequests_theory,rerequests_sd,z,sent,"
        "discarded,time,throughput,throughput_theory,k_opt,completed\n"
        "demo,goback,200,20,999,0.008,8,1000,-17,1000,273,231.25,15.5,,1273,1992,287698,0.0695173,"
        "0.3333333333333333,80,no\n";
    const lab::Journal old = lab::Journal::FromCsv(before);
    ASSERT_EQ(old.Rows().size(), 1u);
    // With those columns absent, every mechanics setting takes its default, which Ideal() reports.
    EXPECT_TRUE(old.Rows()[0].run.mechanics.Ideal());
    EXPECT_EQ(old.Rows()[0].counts.discarded, 1992);
    // Seed belongs to the older columns, so a journal without it reads no rows at all.
    std::string withoutSeed = before;
    withoutSeed.replace(withoutSeed.find("seed,"), 5, "");
    withoutSeed.replace(withoutSeed.find("-17,"), 4, "");
    EXPECT_TRUE(lab::Journal::FromCsv(withoutSeed).Rows().empty());
}

} // namespace
