#pragma once

#include <QtGlobal>

namespace dc {

// Milliseconds since the program first asked, from a clock that changes of
// the wall-clock time do not move. For measuring intervals only.
qint64 monotonicMs();

} // namespace dc
