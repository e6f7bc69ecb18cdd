#pragma once

#include "core/startup/SingleCopyLock.h"

#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace dc {

// What the program's first part hands to the rest of the program, which it
// loads once the splash is painted: the workstation sees the program start
// before the libraries of the devices, the database and the network are
// loaded (they take longer than the splash itself).
struct ProgramStart {
    // Held when this is the first copy of its user; null when another runs.
    std::unique_ptr<SingleCopyLock> lock;
    // Shown and painted for the first copy; the program owns it from here.
    QDialog *splash = nullptr;
    // How the application object delivers its events from here on; empty
    // until the program sets it. Arguments: receiver, event, the delivery.
    std::function<bool(QObject *, QEvent *, const std::function<bool()> &)> *deliverEvents = nullptr;
};

// The rest of the program: a module beside the executable, with one entry.
inline const QString kProgramModuleFile = QStringLiteral("deposit-counter-program.so");
inline constexpr char kProgramEntry[] = "dcRunProgram";
using ProgramEntry = int (*)(ProgramStart &start);

} // namespace dc
