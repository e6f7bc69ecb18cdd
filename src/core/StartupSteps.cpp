/*
 * Checks the customer display only when the configuration file loads; otherwise the step does
 * nothing.
 */
#include "core/StartupSteps.h"

#include "core/AppPaths.h"
#include "core/CustomerDisplay.h"
#include "platform/IniFile.h"

namespace dc::startup {

void checkCustomerDisplay()
{
    platform::IniFile ini(AppPaths::configFile());
    if (ini.load())
        CheckCustomerDisplay(ini);
}

} // namespace dc::startup
