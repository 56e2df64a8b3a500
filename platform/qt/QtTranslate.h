#pragma once

#include "platform/Translate.h"

#include <QString>

namespace zarvok {

// The window's texts come from the same catalogues as the engine's and the terminal's.
inline QString TrQ(const char* msgid) {
    return QString::fromUtf8(Tr(msgid));
}

} // namespace zarvok
