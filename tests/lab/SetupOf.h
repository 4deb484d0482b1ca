// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup that the lab's inputs make, for tests whose inputs are good: a failure of the test
// where they are not.

#include "lab/core/Setup.h"

#include <gtest/gtest.h>

namespace labtest {

inline lab::Setup SetupOf(const lab::Inputs& inputs)
{
    const auto read = lab::ReadSetup(inputs, 0);
    if (const auto* error = std::get_if<lab::InputError>(&read)) {
        ADD_FAILURE() << error->key;
        return {};
    }
    return std::get<lab::Setup>(read);
}

} // namespace labtest
