// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ThreadRoom.h"

#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace entry {

// Starts up to `wanted` threads, each blocked on the condition variable until `allTried` is set,
// so they are all alive at the same time and the count is how many the system allows at once; only
// then are they released and joined.
int StartableThreads(int wanted)
{
    std::mutex mutex;
    std::condition_variable tried;
    bool allTried = false;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        try {
            threads.emplace_back([&] {
                std::unique_lock lock(mutex);
                tried.wait(lock, [&] { return allTried; });
            });
        } catch (const std::system_error&) {
            // The first refusal ends the trial, and `threads.size()` is then how many did start.
            break;
        }
    }
    {
        const std::lock_guard lock(mutex);
        // Set under the mutex, so a thread between checking the predicate and waiting cannot miss
        // the notification and block the join for ever.
        allTried = true;
    }
    tried.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    return static_cast<int>(threads.size());
}

int WindowThreads()
{
    return QThread::idealThreadCount() + 2;
}

bool RoomForAWindow(const char* program)
{
    const int wanted = WindowThreads();
    const int startable = StartableThreads(wanted);
    // For example, with 8 as the ideal thread count, 10 are wanted; if only 7 start, the message
    // names 7 and 10.
    if (startable >= wanted)
        return true;
    std::fprintf(stderr,
                 "%s: the system starts only %d more threads for this user, and the window needs %d; raise the "
                 "process limit (ulimit -u) and start it again\n",
                 program, startable, wanted);
    return false;
}

} // namespace entry
