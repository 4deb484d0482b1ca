// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeWindow.h"

#include <chrono>

std::u16string FakeWindow::InputText(sim::Input input) const
{
    switch (input) {
    case sim::Input::BlockCount:
        return n;
    case sim::Input::ErrorParameter:
        return p;
    case sim::Input::DataLength:
        return k;
    }
    return {};
}

void FakeWindow::SetTimerEnabled(bool enabled)
{
    // Counts a restart only when the timer goes from off to on with a nonzero interval; enabling
    // an already running timer, or one with interval 0, adds nothing.
    if (enabled != timerEnabled && enabled && timerInterval != 0)
        ++timerRestarts;
    timerEnabled = enabled;
}

void FakeWindow::SetTimerInterval(int milliseconds)
{
    // A new interval on a running timer counts as restarting its period; setting the same interval
    // counts nothing.
    if (milliseconds != timerInterval && timerEnabled)
        ++timerRestarts;
    timerInterval = milliseconds;
}

void FakeWindow::Report(const sim::ReportTexts& texts)
{
    reports.push_back(texts);
    // The hook runs after the texts are stored, so it already sees this report in `reports`.
    if (duringReport)
        duringReport();
}

void FakeWindow::PostToUi(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++posts;
    }
    posted_.notify_all();
}

void FakeWindow::PostToUiAfter(int, std::function<void()> task)
{
    // The delay is ignored: the task queues at once and runs on the next pump.
    PostToUi(std::move(task));
}

bool FakeWindow::PumpUntil(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); }))
                return done();
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so a task may post further tasks without deadlock.
        task();
    }
    return true;
}

void FakeWindow::PumpPending()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Tasks posted by this task run in the same call, since the queue is checked again.
        task();
    }
}

void FakeWindow::DropPending()
{
    std::lock_guard lock(mutex_);
    tasks_.clear();
}
