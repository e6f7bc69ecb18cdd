#include "deposit/stock/StockWindowParts.h"

#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/controls/ComboBoxCode.h"
#include "deposit/stock/StockQueries.h"

namespace dc::deposit {

void FillStorageUnits(TComboBoxCode *combo, const QString &source)
{
    combo->Clear();
    try {
        combo->FillFromSQL(storageUnitsSql());
    } catch (const db::SqlFailure &f) {
        WriteErrorLog(f.statement(), source, f.databaseError());
        combo->Clear();
    }
    combo->setCurrentIndex(-1);
}

bool StillHoldsRight(int right, const QString &actionName, const QString &source)
{
    try {
        if (GetPopedomCount(right))
            return true;
        ShowMsg(QStringLiteral("对不起，您没有%1的权限！").arg(actionName), 1);
    } catch (const db::SqlFailure &f) {
        WriteErrorLog(f.statement(), source, f.databaseError());
        ShowMsg(QStringLiteral("读取操作员权限失败，请稍候再试。"), 1);
    }
    return false;
}

} // namespace dc::deposit
