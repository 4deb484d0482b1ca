#include "sim/method/Trace.h"

namespace sim {

std::u16string_view RoleLabel(Station station, int row)
{
    static constexpr std::array<std::u16string_view, kGroupRows> kSender = {u"ИСТОЧНИК", u"ПЕРЕДАТЧИК", u"ПРИЕМНИК"};
    static constexpr std::array<std::u16string_view, kGroupRows> kReceiver = {u"ПРИЕМНИК", u"ПЕРЕДАТЧИК",
                                                                              u"ПОЛУЧАТЕЛЬ"};
    if (row < 0 || row >= kTraceRows || row % kGroupStride == kGroupRows)
        return {};
    return (station == Station::Sender ? kSender : kReceiver)[static_cast<std::size_t>(row % kGroupStride)];
}

GroupTexts RenderBlock(const BlockTrace& block)
{
    const std::size_t dataLength = block.k > 0 ? static_cast<std::size_t>(block.k) : 0;
    const std::u16string data(dataLength, u'И');

    std::u16string sent = u"ФАА";
    sent += block.digit;
    sent += data;
    sent += u"КК";

    std::u16string received = sent;
    Generator generator(block.draws);
    const CorruptionRule rule = CorruptionRule::For(block.mode, block.p);
    const auto draws = static_cast<std::size_t>(DrawCount(block.k));
    for (std::size_t j = 0; j < draws; ++j) {
        if (rule.Corrupts(generator))
            received[j] = u'*';
    }

    GroupTexts texts;
    texts.sender[0] = block.repeat ? std::u16string() : data;
    texts.sender[1] = std::move(sent);
    texts.sender[2] = block.corrupted ? kReRequest : kReceipt;
    texts.receiver[1] = texts.sender[2];
    // Station B's sink gets the data field of the received block, which is intact on a receipt.
    texts.receiver[2] = block.corrupted ? std::u16string() : received.substr(4, dataLength);
    texts.receiver[0] = std::move(received);
    return texts;
}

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
    while (!exchanges_.empty() && exchanges_.back().step >= step)
        exchanges_.pop_back();
    if (capacity_ == 0)
        return;
    if (exchanges_.size() == capacity_)
        exchanges_.pop_front();
    exchanges_.push_back({step, block});
}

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
