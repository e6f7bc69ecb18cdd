#pragma once

class QCoreApplication;

namespace dc {

// Loads Qt's own Chinese texts (print dialog, preview tool bar, the edit
// fields' context menu) from the system's Qt translations; false when they
// are not installed, and Qt's English texts stay.
bool LoadQtTranslations(QCoreApplication &app);

} // namespace dc
