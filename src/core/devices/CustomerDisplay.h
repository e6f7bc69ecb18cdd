#pragma once

#include <QString>

namespace dc {

namespace platform {
class IniFile;
}

// The customer display's port number (0 = none) and the cash box setting,
// as the start-up check leaves them for this run.
inline int ShowPort = 0;
inline int CashBox = 0;

// Test-opens numbered port `port` at 2400 baud, 8N1, and closes it again.
bool OpenCustomerDisplay(const platform::IniFile &ini, int port);
// The first of ports 1 to 4 other than ShowPort that opens; 0 when none.
int FindCustomerDisplayPort(const platform::IniFile &ini);

// The start-up check of the "POS Settings" section: settles ShowPort and
// CashBox, writes back what it repairs (every other line of the file stays
// as it is) and looks for another port when the configured one does not
// open.
void CheckCustomerDisplay(platform::IniFile &ini);

} // namespace dc
