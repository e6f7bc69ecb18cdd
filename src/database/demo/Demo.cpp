/*
 * Checks whether a database already holds a venue's own records, and loads the demo data of every
 * subsystem in one transaction. heldVenueRecords walks a table of probe queries. Each probe is
 * gated by the schema version whose migration made its table, so an older schema is never asked
 * about a table it lacks. loadDemo opens the transaction through the dialect, then runs the
 * subsystem loaders in a fixed order, because later ones read rows that earlier ones wrote. It
 * commits after the last loader.
 */
#include "database/demo/Demo.h"

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "database/venue/ShippedTemplates.h"

namespace dc::db::demo {

namespace {

// What a venue records first, each looked for from the schema version whose
// migration made its table on.
struct VenueRecords {
    // Lowest schema version whose tables include the probed one; below it the probe is not run.
    int sinceVersion;
    const char *what;
    // A query that returns a row when the venue has such a record; only whether it yields a value
    // matters.
    const char *anyRow;
};
constexpr VenueRecords kVenueRecords[] = {
    {1, "the venue's name", "SELECT 1 FROM BL_TBL_SystemParameter WHERE ParameterName = 'CompanyName'"},
    {2, "workstations", "SELECT 1 FROM BL_TBL_MachineUse LIMIT 1"},
    {2, "storage units", "SELECT 1 FROM BL_TBL_StorageUnit LIMIT 1"},
    {3, "staff", "SELECT 1 FROM RAZ_TBL_STAFF LIMIT 1"},
    {4, "goods", "SELECT 1 FROM BL_TBL_MaterialCode LIMIT 1"},
    {4, "areas", "SELECT 1 FROM RAZ_TBL_AREA LIMIT 1"},
    {4, "rooms", "SELECT 1 FROM RAZ_TBL_ROOM LIMIT 1"},
    {4, "cabinets", "SELECT 1 FROM BL_TBL_ConsignCabinet LIMIT 1"},
    {4, "deposits", "SELECT 1 FROM BL_TBL_Consignation LIMIT 1"},
    {8, "members", "SELECT 1 FROM RAZ_TBL_Customer LIMIT 1"},
};

} // namespace

QStringList heldVenueRecords(const QSqlDatabase &db, int schemaVersion)
{
    QStringList held;
    for (const VenueRecords &r : kVenueRecords)
        if (schemaVersion >= r.sinceVersion && scalar(db, QString::fromLatin1(r.anyRow)).isValid())
            held << QString::fromLatin1(r.what);
    return held;
}

void loadDemo(const QSqlDatabase &db, QTextStream &out, const DemoPayments &payments)
{
    // The begin statement comes from the dialect and runs before the scope is made; the scope's
    // commit closes it.
    exec(db, dialect(db).begin());
    // The procedures the demo calls join this transaction.
    TransactionScope transaction(db);
    loadCoreDemo(db, out);
    loadSettingsDemo(db, out);
    loadStaffDemo(db, out);
    loadDepositDemo(db, out);
    loadCardsDemo(db, out);
    venue::bindShippedTemplates(db);
    loadMembersDemo(db, out);
    loadCardSaleDemo(db, out);
    loadVisualCardDemo(db, out);
    loadRoomsDemo(db, out);
    // A default DemoPayments has no seal, so no payment channel is written.
    if (payments.seal)
        loadPaymentsDemo(db, payments, out);
    transaction.commit();
}

} // namespace dc::db::demo
