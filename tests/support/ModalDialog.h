#pragma once

#include "core/grid/ExportProgress.h"

#include <QApplication>
#include <QTimer>

namespace dc::test {

// Runs `act` on the next modal dialog of type W once it is up. A window
// that reads its list before it shows runs the GUI thread's event loop
// while the read is on (timers fire), so a zero-time timer would look for
// the dialog before it is there and the test would hang in its exec().
// The progress window of such a read is never the dialog looked for.
template <class W, class Act>
void whenModal(Act act)
{
    auto *look = new QTimer(qApp);
    look->setInterval(5);
    QObject::connect(look, &QTimer::timeout, look, [look, act]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (qobject_cast<ExportProgress *>(modal))
            return;
        if (auto *dialog = qobject_cast<W *>(modal)) {
            look->stop();
            look->deleteLater();
            act(dialog);
        }
    });
    look->start();
}

} // namespace dc::test
