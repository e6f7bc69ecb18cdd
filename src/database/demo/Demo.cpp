#include "database/demo/Demo.h"

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "database/venue/ShippedTemplates.h"

namespace dc::db::demo {

void loadDemo(const QSqlDatabase &db, QTextStream &out, const DemoPayments &payments)
{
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
    if (payments.seal)
        loadPaymentsDemo(db, payments, out);
    transaction.commit();
}

} // namespace dc::db::demo
