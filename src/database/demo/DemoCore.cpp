/*
 * Writes the venue's company name as a system parameter, the first record heldVenueRecords probes
 * for; the output stream is not used.
 */
#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

namespace dc::db::demo {

void loadCoreDemo(const QSqlDatabase &db, QTextStream &)
{
    const QList<QPair<QString, QString>> parameters = {
        {QStringLiteral("CompanyName"), QStringLiteral("星光KTV")},
    };
    for (const auto &p : parameters)
        exec(db, QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) VALUES (?, ?)"),
             {p.first, p.second});
}

} // namespace dc::db::demo
