#include "core/StartupSteps.h"

// Placeholder until the customer display check takes its place in the pass.
namespace dc::startup {

void checkCustomerDisplay() {}

} // namespace dc::startup
