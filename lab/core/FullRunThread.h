// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's full run: a thread of this process, which hands its progress and its end to
// the UI thread through `post` (the face's queued call). A stop is answered at once: the thread
// looks at it between the crew's chunks, and whatever it posted before is dropped.
#include "lab/core/LabControl.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace lab {

class FullRunThread final : public FullRunHost {
public:
    using Post = std::function<void(std::function<void()>)>;
    explicit FullRunThread(Post post);
    ~FullRunThread() override;

    void Launch(const Setup& setup, FullRunCallbacks callbacks) override;
    Snapshot Stop() override;

private:
    void Join();

    Post post_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Which run's posts still count; a post of an earlier one is dropped on the UI thread.
    std::shared_ptr<std::uint64_t> current_ = std::make_shared<std::uint64_t>(0);
    Snapshot last_; // written by the thread before it ends, read after the join
};

} // namespace lab
