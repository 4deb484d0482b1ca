#include "sim/Engine.h"

#include "sim/Jump.h"
#include "sim/Random.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <bit>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace sim {
namespace {

constexpr int kLanes = 8;
constexpr std::int64_t kDrawsPerChunk = 1 << 16; // a chunk takes some tens of microseconds

// Judges blocks of one run: corrupted or not, from the generator state before their draws.
//
// A draw corrupts its character when its remainder modulo |p + 1| lies in one interval
// [lo, hi] of remainders (the rule's wrapped comparison makes it an interval). The remainder of
// a 31-bit value v is floor(f * d / 2^64) with f = (2^64 / d rounded up) * v mod 2^64, exact
// for every 32-bit v and d, so "remainder in [lo, hi]" is "f in [F(lo), F(hi + 1))" with
// F(r) = ceil(r * 2^64 / d): one multiplication and one comparison, no division.
class BlockJudge {
public:
    BlockJudge(std::int32_t k, std::int32_t p) : positions_(DrawCount(k))
    {
        const CorruptionRule rule = CorruptionRule::For(Mode::Experiment, p);
        // RandomN(0) draws nothing: with p = -1 the generator stands still and every position
        // gets the value 0.
        const bool draws = rule.divisor != 0;
        block_ = Power(kRand31Step, draws ? static_cast<std::uint64_t>(positions_) : 0);
        for (int lane = 0; lane < kLanes; ++lane)
            lanes_[static_cast<std::size_t>(lane)] = Power(kRand31Step, static_cast<std::uint64_t>(lane) + 1);
        stride_ = Power(kRand31Step, kLanes);
        if (!draws) {
            verdict_ = positions_ > 0 && rule.Hits(0) ? Verdict::Corrupted : Verdict::Intact;
            return;
        }

        // value % d of a non-negative value is value % |d|; |-2147483648| is 2^31.
        const std::int64_t divisor = rule.Remainders();
        const auto [lo, hi] = rule.HitsAmong(divisor - 1);
        if (positions_ == 0 || lo > hi) {
            verdict_ = Verdict::Intact;
        } else if (lo == 0 && hi == divisor - 1) {
            verdict_ = Verdict::Corrupted;
        } else {
            const auto d = static_cast<std::uint64_t>(divisor);
            const auto bound = [d](std::int64_t r) { // F(r) for 0 <= r < d
                const unsigned __int128 scaled = static_cast<unsigned __int128>(r) << 64;
                return static_cast<std::uint64_t>((scaled + d - 1) / d);
            };
            reciprocal_ = ~std::uint64_t{0} / d + 1;
            low_ = bound(lo);
            width_ = (hi + 1 == divisor ? 0 : bound(hi + 1)) - low_; // F(d) = 2^64 wraps to 0
        }
    }

    Affine BlockJump() const noexcept { return block_; }
    std::int64_t Positions() const noexcept { return positions_; }

    bool Corrupted(std::uint64_t start) const noexcept
    {
        if (verdict_ != Verdict::Drawn)
            return verdict_ == Verdict::Corrupted;
        // Positions come in groups of eight, each computed straight from the state before
        // its group, so that neighbouring draws do not wait for each other.
        std::uint64_t base = start;
        for (std::int64_t first = 0; first < positions_; first += kLanes) {
            const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kLanes, positions_ - first));
            bool hit = false;
            if (count == kLanes) {
                for (std::size_t lane = 0; lane < kLanes; ++lane)
                    hit |= Hits(lanes_[lane](base));
            } else {
                for (std::size_t lane = 0; lane < count; ++lane)
                    hit |= Hits(lanes_[lane](base));
            }
            if (hit)
                return true;
            base = stride_(base);
        }
        return false;
    }

private:
    enum class Verdict : std::uint8_t { Drawn, Intact, Corrupted };

    // The draw that leaves the generator at `state`: Rand31's value is its high word cut to 31 bits.
    bool Hits(std::uint64_t state) const noexcept
    {
        const std::uint64_t fraction = reciprocal_ * ((state >> 32) & 0x7FFFFFFFu);
        return fraction - low_ < width_;
    }

    std::int64_t positions_;
    Verdict verdict_ = Verdict::Drawn;
    std::uint64_t reciprocal_ = 0;
    std::uint64_t low_ = 0;
    std::uint64_t width_ = 0;
    std::array<Affine, kLanes> lanes_;
    Affine stride_;
    Affine block_;
};

// A run of consecutive blocks judged by one thread; bit i is set when block i is delivered.
struct Chunk {
    std::uint64_t start = 0;
    std::int64_t count = 0;
    std::vector<std::uint64_t> delivered;

    bool Delivered(std::int64_t i) const noexcept
    {
        return (delivered[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u;
    }

    void Judge(const BlockJudge& judge)
    {
        std::fill(delivered.begin(), delivered.end(), 0);
        std::uint64_t state = start;
        const Affine next = judge.BlockJump();
        for (std::int64_t i = 0; i < count; ++i) {
            if (!judge.Corrupted(state))
                delivered[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63);
            state = next(state);
        }
    }

    // Delivered blocks among the first `n`.
    std::int64_t DeliveredAmongFirst(std::int64_t n) const noexcept
    {
        std::int64_t total = 0;
        std::int64_t word = 0;
        for (; (word + 1) * 64 <= n; ++word)
            total += std::popcount(delivered[static_cast<std::size_t>(word)]);
        if (n % 64 != 0)
            total += std::popcount(delivered[static_cast<std::size_t>(word)] & ((std::uint64_t{1} << (n % 64)) - 1));
        return total;
    }
};

// Helper threads that judge their chunks of each round beside the calling thread. A round
// lasts a fraction of a millisecond, so the threads wait for each other by spinning (yielding
// after a while): putting a thread to sleep and waking it would cost a good part of a round.
class Crew {
public:
    Crew(unsigned helpers, std::function<void(unsigned)> work) : work_(std::move(work))
    {
        for (unsigned i = 0; i < helpers; ++i)
            threads_.emplace_back([this, i] { Serve(i + 1); });
    }

    ~Crew()
    {
        quit_.store(true, std::memory_order_relaxed);
        round_.fetch_add(1, std::memory_order_release);
        for (auto& thread : threads_)
            thread.join();
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    void RunRound()
    {
        finished_.store(0, std::memory_order_relaxed);
        round_.fetch_add(1, std::memory_order_release);
        work_(0);
        const auto helpers = static_cast<unsigned>(threads_.size());
        Await([&] { return finished_.load(std::memory_order_acquire) == helpers; });
    }

private:
    void Serve(unsigned index)
    {
        std::uint64_t seen = 0;
        for (;;) {
            Await([&] { return round_.load(std::memory_order_acquire) != seen; });
            seen = round_.load(std::memory_order_acquire);
            if (quit_.load(std::memory_order_relaxed))
                return;
            work_(index);
            finished_.fetch_add(1, std::memory_order_release);
        }
    }

    template <class Condition>
    static void Await(Condition done)
    {
        for (int spins = 0; !done(); ++spins) {
            if (spins > 4096)
                std::this_thread::yield();
        }
    }

    std::function<void(unsigned)> work_;
    std::atomic<std::uint64_t> round_{0};
    std::atomic<unsigned> finished_{0};
    std::atomic<bool> quit_{false};
    std::vector<std::thread> threads_;
};

// The row groups' latest exchanges, kept across rounds for the display.
class RecentBlocks {
public:
    explicit RecentBlocks(std::int64_t firstStep) : first_(firstStep), latest_(firstStep - 1) {}

    void Remember(const BlockTrace& block, std::int64_t step)
    {
        groups_[static_cast<std::size_t>(RowGroup(step))] = block;
        latest_ = step;
    }

    // Oldest first, as the plain loop would have written them.
    void ShowTo(TraceSink& trace) const
    {
        for (std::int64_t step = std::max(first_, latest_ - (kRowGroups - 1)); step <= latest_; ++step)
            trace.Show(RowGroup(step), groups_[static_cast<std::size_t>(RowGroup(step))]);
    }

private:
    std::array<BlockTrace, kRowGroups> groups_;
    std::int64_t first_;  // the first step of this call: earlier ones were shown already
    std::int64_t latest_;
};

} // namespace

EngineEnd RunEngine(RunRecord& record, TraceSink& trace, const EngineOptions& options)
{
    const BlockJudge judge(record.k, record.p);
    const unsigned threads = std::max(1u, options.threads != 0 ? options.threads : std::thread::hardware_concurrency());
    const std::int64_t perChunk = std::clamp<std::int64_t>(kDrawsPerChunk / std::max<std::int64_t>(judge.Positions(), 1), 1,
                                                           kDrawsPerChunk);
    const Affine chunkJump = Power(judge.BlockJump(), static_cast<std::uint64_t>(perChunk));

    std::vector<Chunk> chunks(threads);
    for (auto& chunk : chunks)
        chunk.delivered.resize(static_cast<std::size_t>((perChunk + 63) / 64));
    std::optional<Crew> crew;
    if (threads > 1)
        crew.emplace(threads - 1, [&](unsigned i) { chunks[i].Judge(judge); });

    std::uint64_t state = Pack(ThreadGenerator().State());
    std::int64_t stepsLeft = options.maxSteps;
    RecentBlocks recent(record.StepNo);
    const auto showRecent = [&] {
        recent.ShowTo(trace);
        if (options.shown)
            options.shown(record);
    };
    const auto finish = [&](EngineEnd end) {
        showRecent();
        return end;
    };

    for (;;) {
        const std::int64_t needed = std::int64_t{record.N} - record.Nrec.load(std::memory_order_relaxed);
        if (needed <= 0)
            return finish(EngineEnd::Completed);
        if (stepsLeft <= 0)
            return finish(EngineEnd::StepLimit);

        std::uint64_t chunkStart = state;
        for (auto& chunk : chunks) {
            chunk.start = chunkStart;
            chunk.count = perChunk;
            chunkStart = chunkJump(chunkStart);
        }
        if (crew)
            crew->RunRound();
        else
            chunks[0].Judge(judge);

        // Count in order: whole chunks while they cannot hold the end, then block by block.
        std::int64_t taken = 0;
        std::int64_t delivered = 0;
        for (const Chunk& chunk : chunks) {
            const std::int64_t inChunk = chunk.DeliveredAmongFirst(chunk.count);
            if (delivered + inChunk < needed && taken + chunk.count <= stepsLeft) {
                taken += chunk.count;
                delivered += inChunk;
                continue;
            }
            for (std::int64_t i = 0; i < chunk.count && delivered < needed && taken < stepsLeft; ++i) {
                delivered += chunk.Delivered(i);
                ++taken;
            }
            break;
        }

        // The last few blocks taken, for the trace.
        const std::int64_t firstShown = std::max<std::int64_t>(0, taken - kRowGroups);
        std::int64_t deliveredBefore = record.Nrec.load(std::memory_order_relaxed) + delivered;
        std::array<bool, kRowGroups> shownDelivered{};
        for (std::int64_t b = taken - 1; b >= firstShown; --b) {
            const bool ok = chunks[static_cast<std::size_t>(b / perChunk)].Delivered(b % perChunk);
            shownDelivered[static_cast<std::size_t>(b - firstShown)] = ok;
            deliveredBefore -= ok;
        }
        bool previousCorrupted = firstShown == 0
                                     ? record.ErrorFlag
                                     : !chunks[static_cast<std::size_t>((firstShown - 1) / perChunk)].Delivered(
                                           (firstShown - 1) % perChunk);
        for (std::int64_t b = firstShown; b < taken; ++b) {
            const bool ok = shownDelivered[static_cast<std::size_t>(b - firstShown)];
            BlockTrace block;
            block.mode = Mode::Experiment;
            block.k = record.k;
            block.p = record.p;
            block.repeat = previousCorrupted;
            block.digit = static_cast<char16_t>(u'1' + deliveredBefore % 3);
            block.corrupted = !ok;
            block.draws = Unpack(Power(judge.BlockJump(), static_cast<std::uint64_t>(b))(state));
            recent.Remember(block, record.StepNo + b);
            deliveredBefore += ok;
            previousCorrupted = !ok;
        }

        record.AddCounts(static_cast<std::int32_t>(delivered), taken - delivered);
        record.StepNo += taken;
        record.ErrorFlag = previousCorrupted;
        state = Power(judge.BlockJump(), static_cast<std::uint64_t>(taken))(state);
        ThreadGenerator() = Generator(Unpack(state));
        stepsLeft -= taken;

        if (record.StopRequest.load(std::memory_order_acquire)) {
            record.StopRequest.store(false, std::memory_order_relaxed);
            return EngineEnd::Stopped;
        }
        if (options.wanted && options.wanted())
            showRecent();
    }
}

} // namespace sim
