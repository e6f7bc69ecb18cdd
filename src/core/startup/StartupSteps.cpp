/*
 * Supplies the steps the data module's start-up pass runs: a schema check that stops the start on
 * a mismatch, a customer-display check driven by the config file, and the rooms' libraries loaded
 * and freed through their service.
 */
#include "core/startup/StartupSteps.h"

#include "platform/AppPaths.h"
#include "core/devices/CustomerDisplay.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/services/RoomLibraries.h"
#include "database/engine/SchemaGuard.h"
#include "platform/IniFile.h"

namespace dc::startup {

void checkCustomerDisplay()
{
    platform::IniFile ini(AppPaths::configFile());
    // Without a readable config file the display check is skipped.
    if (ini.load())
        CheckCustomerDisplay(ini);
}

bool checkSchemaVersion(const QSqlDatabase &db)
{
    const QString message = db::schemaMismatchMessage(db::checkSchema(db));
    if (message.isEmpty())
        return true;
    WriteErrorLog(message, QStringLiteral("uPublicData"));
    ShowMsg(message, 1);
    return false;
}

DataModuleSteps dataModuleSteps()
{
    return {
        .checkSchemaVersion = checkSchemaVersion,
        .checkCustomerDisplay = checkCustomerDisplay,
        .loadRoomLibraries =
            [] {
                // The two libraries load in this order, and unloadRoomLibraries frees them through
                // the same service.
                services::roomLibraries().loadMsgToSTBLibrary();
                services::roomLibraries().loadSceneControlLibrary();
            },
        .unloadRoomLibraries = [] { services::roomLibraries().unload(); },
    };
}

} // namespace dc::startup
