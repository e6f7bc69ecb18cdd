#pragma once

#include "core/settings/PublicData.h"

#include <QSqlDatabase>

// Steps of the data module's start-up pass kept apart from it. Each may
// throw db::SqlFailure; the pass then stops with the failure's text.
namespace dc::startup {

void checkCustomerDisplay();

// True when the database's schema is the one this program is built for.
// Otherwise tells the operator what to do (an older schema: run the
// upgrade; a newer one: this program is older than its database), writes
// the same to the error log and returns false; the program must end before
// it writes anything. Reads only.
bool checkSchemaVersion(const QSqlDatabase &db);

// The steps above, with the rooms' libraries loaded and freed through their
// installed service, as the data module's start-up pass runs them.
DataModuleSteps dataModuleSteps();

} // namespace dc::startup
