// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/TransmissionCsv.h"

namespace sim {
namespace {

constexpr std::size_t kChunk = 1 << 16;

} // namespace

TransmissionCsv::TransmissionCsv(Write write) : write_(std::move(write)), pending_("slot,block,intact,fate\n") {}

void TransmissionCsv::Add(const Transmission& transmission)
{
    ((((pending_ += std::to_string(transmission.slot)) += ',') += std::to_string(transmission.block)) +=
     transmission.intact ? ",1," : ",0,") += FateName(transmission.fate);
    pending_ += '\n';
    if (pending_.size() >= kChunk) {
        write_(pending_);
        pending_.clear();
    }
}

void TransmissionCsv::Finish()
{
    write_(pending_);
    pending_.clear();
}

} // namespace sim
