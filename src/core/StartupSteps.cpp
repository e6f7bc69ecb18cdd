#include "core/StartupSteps.h"

// Placeholders until the workstation, parameter and business-day routines
// take their places in the pass.
namespace dc::startup {

void settleLocalAddress() {}
void loadPayTypeNames() {}
void checkCustomerDisplay() {}
void settleMachineIP() {}
void lookupServerAddress() {}
void loadSystemParameters() {}
void loadWorkstationRows() {}
void computeBusinessDay() {}
void computeVersionText() {}

} // namespace dc::startup
