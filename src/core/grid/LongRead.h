#pragma once

#include "database/engine/ReaderThread.h"

#include <QString>

namespace dc {

// A read of the database that may take long, run on `reader`'s thread with
// its own connection while the GUI thread waits for it in an event loop:
// the windows keep painting and the timers keep running, and the GUI thread
// never waits on the database itself. The operator's input waits too
// (it reaches the windows once the read is over); after half a second the
// progress window shows `text`, the rows read out of the rows to read as
// the work reports them (ReadJob::setTotal, setDone), and "取消". The
// progress window is modal: the read's window stays as it is underneath.
//
// A cancel stops the statement on the server and throws nothing: false
// comes back, and the caller leaves its window as it was. The work itself
// changes nothing the window shows; the caller takes in what it read once
// true comes back. A db::SqlFailure of the work is thrown here, on the
// GUI thread, for the caller's guard (GuardDatabase) to report: the house's
// words for the operator, a changed schema ending the program.
bool RunLongRead(db::ReaderThread &reader, const QString &text, db::ReaderThread::Work work);

// The progress window shows once a read has taken this long.
inline constexpr int kLongReadProgressAfterMs = 500;

} // namespace dc
