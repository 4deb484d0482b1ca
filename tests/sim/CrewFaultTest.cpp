// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's helper threads when the system refuses to start one: a crew that fails leaves no
// helper waiting for it, so the process can still exit, and a run that asks for it goes on with
// the helpers it could get.

#include "sim/engine/Engine.h"
#include "sim/method/Trace.h"
#include "tests/support/PlainExperiment.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

using reference::RunOutcome;

RunOutcome Engine(unsigned threads, bool fewerThreadsIfRefused)
{
    sim::RunRecord record;
    reference::Prepare(record, 20000, 20, 99, 7);
    sim::LastExchanges trace;
    sim::EngineOptions options;
    options.threads = threads;
    options.fewerThreadsIfRefused = fewerThreadsIfRefused;
    sim::RunEngine(record, trace, options);
    return reference::OutcomeOf(record, trace);
}

// Every thread started from now on asks for a stack larger than the address space, which no
// system can give.
void RefuseNewThreads()
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::size_t{1} << 47);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

// Run by the test below in a process of its own, which it ends with exit, as closing the window
// does: the helper pool's threads are joined then.
TEST(CrewRefusedOnThreads, DISABLED_InAProcessOfItsOwn)
{
    const RunOutcome plain = reference::PlainExperiment(20000, 20, 99, 7);
    EXPECT_EQ(Engine(2, false), plain); // the pool has a helper now
    RefuseNewThreads();
    EXPECT_THROW(Engine(3, false), std::system_error); // a second helper cannot start
    EXPECT_EQ(Engine(3, true), plain);
    EXPECT_EQ(Engine(8, true), plain);
    std::exit(testing::Test::HasFailure() ? 1 : 0);
}

TEST(CrewRefusedOnThreads, TheProcessStillExits)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/proc/self/exe", "rosoj_sim_tests", "--gtest_filter=CrewRefusedOnThreads.DISABLED_InAProcessOfItsOwn",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The bound only keeps a broken test from hanging.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the process did not exit";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
