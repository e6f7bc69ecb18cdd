#pragma once

#include "database/engine/Sql.h"

namespace dc::deposit {

// Appends " AND <condition>" (written with its leading " AND ") and its value.
void addCondition(db::BoundSql &s, const QString &condition, const QVariant &value);

// The depositor conditions both take-out searches offer: name and phone
// that begin with the text typed, the source (isqb) when not -1.
void addDepositorConditions(db::BoundSql &s, const QString &clientName, const QString &phone, int source);

} // namespace dc::deposit
