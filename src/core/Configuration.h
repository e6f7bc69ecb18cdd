#pragma once

#include "database/Connection.h"

#include <QString>

namespace dc {

// The "BILL_SH DB" section of Oravel.ini: "Usr Name", "Db Name", "pchDbName"
// (the server), "Password" (sealed), and our own "Driver" (QSQLITE, the
// default, or QPSQL), "SqliteFile" (relative to the folder of Oravel.ini),
// "Port" and "KeyFile".
struct DatabaseConfiguration {
    static inline const QString kSection = QStringLiteral("BILL_SH DB");

    // False when the file cannot be read.
    static bool read(const QString &iniPath, db::ConnectionSettings *out);
};

} // namespace dc
