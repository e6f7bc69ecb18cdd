#include "core/startup/StartupSteps.h"

#include "core/settings/AppPaths.h"
#include "core/devices/CustomerDisplay.h"
#include "platform/IniFile.h"

namespace dc::startup {

void checkCustomerDisplay()
{
    platform::IniFile ini(AppPaths::configFile());
    if (ini.load())
        CheckCustomerDisplay(ini);
}

} // namespace dc::startup
