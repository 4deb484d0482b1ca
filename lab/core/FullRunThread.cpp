// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/FullRunThread.h"

#include "sim/base/Exception.h"

namespace lab {

FullRunThread::FullRunThread(Post post) : post_(std::move(post)) {}

FullRunThread::~FullRunThread()
{
    // The run's number moves first, so any post of this run still queued is dropped. The flag then
    // ends RunFull between chunks, and the join waits for the thread.
    ++*current_;
    stop_ = true;
    Join();
}

void FullRunThread::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void FullRunThread::Launch(const Setup& setup, FullRunCallbacks callbacks)
{
    // A thread_ that is still joinable must be joined before a new thread is assigned to it;
    // assigning over a joinable std::thread terminates the program.
    Join(); // a run that ended by itself
    stop_ = false;
    last_ = {};
    const std::uint64_t run = ++*current_;
    // Each post checks, on the UI thread, that its run is still the current one.
    const auto inRun = [current = current_, run](auto task) {
        return [current, run, task = std::move(task)] {
            if (*current == run)
                task();
        };
    };
    thread_ = std::thread([this, setup, callbacks = std::move(callbacks), inRun] {
        try {
            Snapshot end = RunFull(setup, &stop_, [&](const Tally& tally, const History&) {
                post_(inRun([progress = callbacks.progress, tally] { progress(tally); }));
            });
            // last_ is written before the ended post and read by Stop only after the join. If the
            // run throws, last_ stays the empty snapshot set at launch.
            last_ = end;
            post_(inRun([ended = callbacks.ended, end = std::move(end)] { ended(end); }));
        } catch (...) {
            post_(inRun(
                [failed = callbacks.failed, message = sim::MessageOf(std::current_exception())] { failed(message); }));
        }
    });
}

Snapshot FullRunThread::Stop()
{
    ++*current_;
    stop_ = true;
    Join();
    return last_;
}

} // namespace lab
