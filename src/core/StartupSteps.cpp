#include "core/StartupSteps.h"

// Placeholders until the customer display check and the business day take
// their places in the pass.
namespace dc::startup {

void checkCustomerDisplay() {}
void computeBusinessDay() {}

} // namespace dc::startup
