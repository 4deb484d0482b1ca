// SPDX-License-Identifier: GPL-3.0-or-later
// The judging path for AVX-512 F, DQ and VL: eight 64-bit multiplications to an instruction.

#include "sim/engine/BlockJudge.h"

// Everything from outside comes in before the target pragma, so that no shared inline function
// is compiled for instructions that other callers' processors may lack.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#pragma GCC target("avx512f,avx512dq,avx512vl")

#include "sim/engine/JudgeAvx512.h"

sim::WordJudge sim::Avx512Judge(const JudgeTables& tables)
{
    return ChooseJudge<false>(tables);
}
