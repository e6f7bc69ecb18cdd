#pragma once

namespace dc::deposit {

class TfrmRegisterMain;

// The main window's report actions: the balance report (1204), the summary
// report (1208), the in/out report (1213) and the circulation statement (1215).
void installReportWindows(TfrmRegisterMain &main);

} // namespace dc::deposit
