// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Trace.h"

#include <algorithm>

namespace sim {

// row % kGroupStride gives the place within a group. For example, row 9 gives 1, the transmitter
// label. Separator rows (3, 7, 11) and rows outside 0 to 14 get an empty label.
std::u16string_view RoleLabel(Station station, int row)
{
    static constexpr std::array<std::u16string_view, kGroupRows> kSender = {u"ИСТОЧНИК", u"ПЕРЕДАТЧИК", u"ПРИЕМНИК"};
    static constexpr std::array<std::u16string_view, kGroupRows> kReceiver = {u"ПРИЕМНИК", u"ПЕРЕДАТЧИК",
                                                                              u"ПОЛУЧАТЕЛЬ"};
    if (row < 0 || row >= kTraceRows || row % kGroupStride == kGroupRows)
        return {};
    return (station == Station::Sender ? kSender : kReceiver)[static_cast<std::size_t>(row % kGroupStride)];
}

namespace {

// Cuts the text to its first `shown` characters; a shorter text comes back unchanged.
std::u16string Prefix(std::u16string text, std::size_t shown)
{
    if (text.size() > shown)
        text.resize(shown);
    return text;
}

} // namespace

// The test in `built` avoids adding 4 to npos, which would wrap around. For example, shown 10
// builds 14 characters, while kWholeText builds everything.
GroupTexts RenderBlock(const BlockTrace& block, std::size_t shown)
{
    const std::size_t dataLength = block.k > 0 ? static_cast<std::size_t>(block.k) : 0;
    // Station B's sink shows the block from its character 4 on, so the block is built and its
    // draws replayed that far past what is shown, and no further.
    const std::size_t built = shown > kWholeText - 4 ? kWholeText : shown + 4;

    // Three header characters and the digit, then the data characters, then two closing
    // characters; the data is capped at `built` before the whole block is cut.
    std::u16string sent = u"ФАА";
    sent += block.digit;
    sent.append(std::min(dataLength, built), u'И');
    sent += u"КК";
    sent = Prefix(std::move(sent), built);

    std::u16string received = sent;
    // Each draw decides one received character in order, starting from the saved generator state.
    // The draws stop at the built length, so characters never built are never drawn.
    Generator generator(block.draws);
    const CorruptionRule rule = CorruptionRule::For(block.mode, block.p);
    const auto draws = std::min(static_cast<std::size_t>(DrawCount(block.k)), received.size());
    for (std::size_t j = 0; j < draws; ++j) {
        if (rule.Corrupts(generator))
            received[j] = u'*';
    }

    GroupTexts texts;
    // A repeated block has no new data from the source.
    texts.sender[0] = block.repeat ? std::u16string() : std::u16string(std::min(dataLength, shown), u'И');
    texts.sender[2] = Prefix(std::u16string(block.corrupted ? kReRequest : kReceipt), shown);
    texts.receiver[1] = texts.sender[2];
    // Station B's sink gets the data field of the received block, which is intact on a receipt.
    texts.receiver[2] = block.corrupted ? std::u16string() : received.substr(4, std::min(dataLength, shown));
    texts.sender[1] = Prefix(std::move(sent), shown);
    texts.receiver[0] = Prefix(std::move(received), shown);
    return texts;
}

// True only when every cell of both stations is empty.
bool TraceTable::Empty() const noexcept
{
    for (const auto& column : cells_) {
        for (const auto& cell : column) {
            if (!cell.empty())
                return false;
        }
    }
    return true;
}

// A row group that was never reported keeps empty cells.
TraceTable LastExchanges::Table() const
{
    TraceTable table;
    for (int group = 0; group < kRowGroups; ++group) {
        if (const auto& block = groups_[static_cast<std::size_t>(group)])
            WriteGroup(table, group, RenderBlock(*block));
    }
    return table;
}

void RecentExchanges::Show(std::int64_t step, const BlockTrace& block)
{
    // A step at or before the newest kept one drops it and every later one. For example, with
    // capacity 4, steps 1 to 4 kept and Show(3), steps 3 and 4 go, then 3 is appended, leaving 1,
    // 2, 3.
    while (!exchanges_.empty() && exchanges_.back().step >= step)
        exchanges_.pop_back();
    // Capacity 0 keeps nothing, though the popping above still runs.
    if (capacity_ == 0)
        return;
    if (exchanges_.size() == capacity_)
        exchanges_.pop_front();
    exchanges_.push_back({step, block});
}

// Each newer exchange goes through Show, so overlapping steps are replaced and this capacity still
// applies.
void RecentExchanges::MergeFrom(const RecentExchanges& newer)
{
    newer.ShowTo(*this);
}

void RecentExchanges::ShowTo(TraceSink& sink) const
{
    for (const ShownExchange& shown : exchanges_)
        sink.Show(shown.step, shown.block);
}

} // namespace sim
