#pragma once

#include "database/engine/ReaderThread.h"

#include <QString>

class QWidget;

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
// The read belongs to `owner` (the grid that shows what it reads, which
// outlives the call) and to its window. It is cancelled on the server, and
// false comes back, when
//   - the operator presses "取消" or Esc on the progress window, or closes it;
//   - the owner's window closes or hides, by whatever path (the operator,
//     the window manager, a timer); no progress window shows for it then;
//   - another read of the same owner begins while this one waits
//     (CancelLongReadsOf): the newer read takes over;
//   - every waiting read is cancelled (CancelLongReads: the idle re-login);
//   - the program ends (the event loops stop): every waiting read is
//     cancelled, and this one comes back once its statement stopped.
// False comes back whenever a cancel was asked, also when the read came to
// its end just before: the caller then leaves its window as it was and does
// nothing the read would have led to (no preview, no file, no message). The
// work itself changes nothing the window shows; the caller takes in what it
// read once true comes back. A db::SqlFailure of the work is thrown here, on
// the GUI thread, for the caller's guard (GuardDatabase) to report: the
// house's words for the operator, a changed schema ending the program.
bool RunLongRead(QWidget *owner, db::ReaderThread &reader, const QString &text, db::ReaderThread::Work work);

// Cancels the waiting reads of `owner`; true when there was one.
bool CancelLongReadsOf(const QWidget *owner);
// Cancels every waiting read, and the work on a list's rows waited for
// the same way (BackgroundWork.h: a print, a workbook written); true when
// there was one. Each comes back as soon as its statement or work stopped
// and the waits nested in it came back.
bool CancelLongReads();
// Whether the GUI thread waits for a read or for such work (runs inside
// its wait).
bool LongReadWaiting();

// The progress window shows once a read has taken this long.
inline constexpr int kLongReadProgressAfterMs = 500;

} // namespace dc
