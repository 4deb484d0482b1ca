// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/LabText.h"

namespace labui {

QString methodText(sim::Method method)
{
    switch (method) {
    case sim::Method::Wait:
        return LAB_TEXT("method.wait");
    case sim::Method::GoBack:
        return LAB_TEXT("method.goback");
    case sim::Method::Selective:
        return LAB_TEXT("method.selective");
    }
    return {};
}

} // namespace labui
