/*
 * Draws QR codes and prints payment receipts. PrintPayReceipt reads the record's settled flag and
 * print rows inside a database guard, then picks the copy count by paid state. For an unpaid order
 * it also writes the platform to the configuration file and attaches the code picture. Only after
 * an unpaid receipt that carries a code has printed is the workstation marked as having printed
 * it.
 */
#include "rooms/payments/PayReceipt.h"

#include "core/failures/DatabaseFailure.h"
#include "platform/AppPaths.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/PrintingService.h"
#include "database/engine/ResultRows.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "platform/IniFile.h"
#include "platform/QrImage.h"
#include "rooms/payments/NetPayRecords.h"


namespace dc::rooms {

namespace {
const QString kSource = QStringLiteral("PayReceipt");

QVariant field(const QVariantMap &row, const QString &name)
{
    // Column names from the procedure may differ in case, so the match ignores case; an absent
    // column gives an invalid QVariant, which reads as empty text or 0.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// The platform of the code last printed, for the programs that read the
// configuration file; every other line of the file stays as it was.
void writeNetPayType(int payType)
{
    platform::IniFile ini(AppPaths::configFile());
    ini.load();
    ini.setValue(QStringLiteral("netpayType"), QStringLiteral("payType"), QString::number(payType));
    if (!ini.save())
        WriteErrorLog(QStringLiteral("cannot write netpayType to ") + ini.path(), kSource);
}
} // namespace

QImage MakeQRPicture(const QString &text)
{
    const QImage code = platform::qrImage(text);
    if (code.isNull()) {
        ShowMsg(QStringLiteral("生成二维码失败！"), 1);
        return {};
    }
    // Always 200 x 200 whatever the code's own size; fast, unsmoothed scaling keeps the square
    // modules crisp.
    return code.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool PrintPayReceipt(const QSqlDatabase &db, int alipayInfoId, bool rePrint)
{
    services::NetPayReceipt receipt;
    receipt.rePrint = rePrint;
    bool read = GuardDatabase(kSource, [&] {
        receipt.paid = db::IsAlipaySettled(db, alipayInfoId);
        const db::ProcResult data = db::BL_HV_GetAlipayInfo_print(db, alipayInfoId, NetPayOrderLifetimeHours);
        if (!data.ok()) {
            showRefusal(data, kSource);
            return;
        }
        receipt.rows = db::recordsAsMaps(data.rows);
    });
    // A guard failure or a refused procedure leaves the rows empty, so nothing is printed.
    if (!read || receipt.rows.isEmpty())
        return false;
    const QVariantMap &row = receipt.rows.first();
    const QString qrcode = field(row, QStringLiteral("qrcode")).toString().trimmed();
    // The copy count comes from one of two system parameters, chosen by whether the record is
    // settled.
    receipt.copies = receipt.paid ? AlipayInfoQuery : AlipayInfo;
    if (!receipt.paid) {
        writeNetPayType(field(row, QStringLiteral("payType")).toInt());
        if (!qrcode.isEmpty())
            receipt.codePicture = MakeQRPicture(qrcode);
    }
    const bool printed = services::printing().printNetPayReceipt(receipt);
    if (printed && !receipt.paid && !qrcode.isEmpty())
        GuardDatabase(kSource, [&] { db::SetPrintAlipay(db, MachineIP); });
    return printed;
}

} // namespace dc::rooms
