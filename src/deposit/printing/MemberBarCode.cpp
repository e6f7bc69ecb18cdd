/*
 * Builds the member QR code for receipts. The text comes from the payment service first and from
 * the database routine second. It is then rendered to an image and placed on the report.
 */
#include "deposit/printing/MemberBarCode.h"

#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/services/PaymentService.h"
#include "database/deposit/printing/MemberReceipts.h"
#include "platform/QrImage.h"

namespace dc::deposit {

QString GetWXBarcode(const QString &cardNumber)
{
    if (cardNumber.trimmed().isEmpty())
        return {};
    // The database routine is asked only when the payment service gives back an empty code.
    const QString online = services::payments().GetNetpayQrCode(cardNumber);
    if (!online.isEmpty())
        return online;
    const db::ProcResult r = db::BL_HV_GetWXBarcode(acnRAZCharge(), cardNumber);
    return r.ok() ? r.outputs.value(QStringLiteral("qrcode")).toString() : QString();
}

void LoadMemberBarCode(const QString &cardNumber, Report &report)
{
    // A PrintQrencode of 0 turns the picture off before any lookup is made.
    if (PrintQrencode == 0)
        return;
    const QString text = GetWXBarcode(cardNumber);
    if (text.isEmpty())
        return;
    const QImage qr = platform::qrImage(text);
    if (qr.isNull()) {
        ShowMsg(QStringLiteral("生成二维码失败！"), 0);
        return;
    }
    // The image is forced to exactly 174 x 174, ignoring its aspect ratio. Fast (nearest-pixel)
    // scaling keeps the code's module edges hard instead of blending them.
    report.setPicture(QStringLiteral("Check_MemberBarCode"),
                      qr.scaled(174, 174, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace dc::deposit
