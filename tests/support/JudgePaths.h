// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every judging path this processor can run, for the tests that hold each to the plain loop.

#include "sim/engine/BlockJudge.h"

#include <vector>

namespace reference {

inline std::vector<sim::JudgePath> JudgePaths()
{
    std::vector<sim::JudgePath> paths;
    for (const auto path : {sim::JudgePath::Best, sim::JudgePath::Scalar, sim::JudgePath::Avx2, sim::JudgePath::Avx512,
                            sim::JudgePath::Avx512Ifma})
        if (sim::Supported(path))
            paths.push_back(path);
    return paths;
}

} // namespace reference
