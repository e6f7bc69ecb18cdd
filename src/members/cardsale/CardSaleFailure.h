#pragma once

#include "database/Sql.h"

#include <QString>

namespace dc::members {

// A database failure in the card sale: logged with its statement, and the
// operator told in the house's words; the database's text stays in the log.
void reportCardSaleFailure(const db::SqlFailure &failure, const QString &source);

} // namespace dc::members
