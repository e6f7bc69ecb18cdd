/*
 * Helpers shared by the stock windows: filling a storage-unit combo under a quiet database guard,
 * and rechecking a right before an action runs.
 */
#include "deposit/stock/StockWindowParts.h"

#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/controls/ComboBoxCode.h"
#include "deposit/stock/StockQueries.h"

namespace dc::deposit {

void FillStorageUnits(TComboBoxCode *combo, const QString &source)
{
    combo->Clear();
    // On a failure the combo is cleared again so no partly filled list remains.
    if (!GuardDatabaseQuietly(source, [combo] { combo->FillFromSQL(storageUnitsSql()); }))
        combo->Clear();
    combo->setCurrentIndex(-1);
}

bool StillHoldsRight(int right, const QString &actionName, const QString &source)
{
    bool held = false;
    // A database failure returns false without the no-right message. Only a confirmed missing
    // right shows it.
    if (!GuardDatabase(source, [&] { held = GetPopedomCount(right); }))
        return false;
    if (!held)
        ShowMsg(QStringLiteral("对不起，您没有%1的权限！").arg(actionName), 1);
    return held;
}

} // namespace dc::deposit
