// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/TransmissionCsv.h"

namespace sim {
namespace {

// Turns each Transmission into one CSV line appended to a pending string, with a header already in
// it from construction. The column set is fixed once, in the constructor, by whether the mechanics
// are ideal. Add passes the text to the write callback whenever it has grown to 64 KiB or more.
// Finish passes on the rest, so it must follow the last Add or the tail of the log is never
// written.
constexpr std::size_t kChunk = 1 << 16;

} // namespace

TransmissionCsv::TransmissionCsv(Write write, const Mechanics& mechanics)
    : write_(std::move(write)),
      mechanics_(!mechanics.Ideal()),
      modulo_(mechanics.modulo),
      pending_(mechanics_ ? "slot,block,number,intact,fate,answer,named,answer_lost,cause\n"
                          : "slot,block,intact,fate\n")
{
}

void TransmissionCsv::Add(const Transmission& transmission)
{
    if (mechanics_)
        AddMechanics(transmission);
    else
        AddIdeal(transmission);
    // The check runs after the line is appended, so a chunk can exceed kChunk by up to one line.
    if (pending_.size() >= kChunk) {
        write_(pending_);
        pending_.clear();
    }
}

void TransmissionCsv::AddIdeal(const Transmission& transmission)
{
    ((((pending_ += std::to_string(transmission.slot)) += ',') += std::to_string(transmission.block)) +=
     transmission.intact ? ",1," : ",0,") += FateName(transmission.fate);
    pending_ += '\n';
}

// The number is empty where blocks carry their own, and what the answer named and whether it was
// lost are empty where B sent none.
void TransmissionCsv::AddMechanics(const Transmission& transmission)
{
    const bool answered = transmission.answer != Answer::None;
    std::string& line = pending_;
    ((line += std::to_string(transmission.slot)) += ',') += std::to_string(transmission.block);
    line += ',';
    // The number is the block's residue counted from block 1: with modulo 4, block 1 gives 0,
    // block 4 gives 3 and block 5 gives 0 again.
    if (modulo_)
        line += std::to_string((transmission.block - 1) % *modulo_);
    (line += transmission.intact ? ",1," : ",0,") += FateName(transmission.fate);
    (line += ',') += AnswerName(transmission.answer);
    line += ',';
    // Without an answer, the extra comma keeps the named and answer_lost fields empty but still
    // present, so every row has nine columns.
    if (answered)
        ((line += std::to_string(transmission.named)) += ',') += transmission.answerLost ? "yes" : "no";
    else
        line += ',';
    ((line += ',') += CauseName(transmission.cause)) += '\n';
}

void TransmissionCsv::Finish()
{
    // Writes even when nothing but the header is pending, so a run with no transmissions still
    // gets its header.
    write_(pending_);
    pending_.clear();
}

} // namespace sim
