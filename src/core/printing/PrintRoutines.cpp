#include "core/printing/PrintRoutines.h"

#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "database/engine/Sql.h"

namespace dc {

namespace {

// Runs one printout; false when there is no printing form or it failed.
template <typename Call>
bool withPrinting(Call call)
{
    try {
        return call(services::printing());
    } catch (const db::SqlFailure &f) {
        // Not a guard: the operator must read that the printout, not the save, failed.
        WriteErrorLog(f.statement(), QStringLiteral("UnitPub"), f.databaseError());
        ShowMsg(QStringLiteral("读取打印数据出错：") + DatabaseFailureWords(f), 1);
        return false;
    }
}

} // namespace

bool PrintRegisterVoucher(const QString &voucher, bool rePrint)
{
    return withPrinting([&](services::PrintingService &s) { return s.printRegisterVoucher(voucher, rePrint); });
}

bool PrintPopVoucher(const QString &voucherList, const QString &moment, int rePrint)
{
    return withPrinting([&](services::PrintingService &s) { return s.printPopVoucher(voucherList, moment, rePrint); });
}

void PrintQueryList(const services::QueryListSource &rows, const QString &condition, const QString &info)
{
    withPrinting([&](services::PrintingService &s) {
        s.printQueryList(rows, condition, info);
        return true;
    });
}

bool CheckPrinterReady() { return true; }

bool IsCapRecycleGoods(int) { return false; }

} // namespace dc
