#pragma once

#include <QString>

namespace dc::db {

// The statement reading the largest numeric key of `field` in `table` (0 for
// an empty table), under `condition` (with its own WHERE and `?` values).
// `table` and `field` must be identifiers from code: the caller checks them.
QString nextIdSql(const QString &table, const QString &field, const QString &condition);

} // namespace dc::db
