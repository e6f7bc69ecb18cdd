#pragma once

#include "database/engine/Connection.h"

#include <QString>

namespace dc {

// The "BILL_SH DB" section of Oravel.ini: "Usr Name", "Db Name", "pchDbName"
// (the server), "Password" (sealed), and our own "Driver" (QSQLITE, the
// default, or QPSQL), "SqliteFile" (relative to the folder of Oravel.ini),
// "Port" and "KeyFile".
struct DatabaseConfiguration {
    static inline const QString kSection = QStringLiteral("BILL_SH DB");

    // False (and `error`) when the file cannot be read or its Password does
    // not open with the key file.
    static bool read(const QString &iniPath, db::ConnectionSettings *out, QString *error = nullptr);
};

} // namespace dc
