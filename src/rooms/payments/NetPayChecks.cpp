/*
 * Checks what the operator typed or scanned before a network payment is sent, and works out the
 * check-out type of a refund order number. CheckPayEntry returns only the first fault, in field
 * order, along with the field to focus. The two app-brand code checks work on the trimmed scan and
 * refuse anything longer than kScannedCodeMax. ParseQbPaidCode cuts a paid-order code at fixed
 * positions.
 */
#include "rooms/payments/NetPayChecks.h"

#include "rooms/payments/NetPayRecords.h"

namespace dc::rooms {

namespace {
const QString kQbCodeWrong = QStringLiteral("二维码错误，请确认！");

// True only for a non-empty string made up of the ASCII digits 0 to 9 alone.
bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}
} // namespace

std::optional<EntryFault> CheckPayEntry(int platform, const QString &dealPayNo, const QString &subject,
                                        const QString &code, Fixed2 amount, bool withCode)
{
    if (dealPayNo.trimmed().isEmpty())
        return EntryFault{EntryFault::OrderNo, QStringLiteral("订单号不能为空")};
    if (subject.trimmed().isEmpty())
        return EntryFault{EntryFault::Subject, QStringLiteral("支付标题不能为空")};
    if (withCode) {
        const QString c = code.trimmed();
        if (c.isEmpty()) {
            const QString text = platform == kWxpay   ? QStringLiteral("微信授权码不能为空")
                                 : platform == kQbpay ? QStringLiteral("二维码信息不能为空")
                                                      : QStringLiteral("买家动态ID不能为空");
            return EntryFault{EntryFault::Code, text};
        }
        if (c.size() > kScannedCodeMax)
            return EntryFault{EntryFault::Code, QStringLiteral("扫描的付款码过长，请重新扫描！")};
    }
    // The test is <= 0, so a zero amount is refused as well as a negative one.
    if (amount <= Fixed2())
        return EntryFault{EntryFault::Amount, QStringLiteral("支付金额不能小于0")};
    return std::nullopt;
}

QString CheckQbAccountCode(const QString &code)
{
    const QString c = code.trimmed();
    // The length is checked before the prefix, so a code shorter than eleven characters gets the
    // generic wrong-code message even when it starts with '1'.
    if (c.size() < 11 || c.size() > kScannedCodeMax)
        return kQbCodeWrong;
    if (c.front() != QLatin1Char('1'))
        return QStringLiteral("该二维码不是用户帐户二维码，请确认！");
    return {};
}

std::optional<QbPaidCode> ParseQbPaidCode(const QString &code, QString *message)
{
    const QString c = code.trimmed();
    if (c.size() < 17 || c.size() > kScannedCodeMax) {
        *message = kQbCodeWrong;
        return std::nullopt;
    }
    if (c.front() != QLatin1Char('0')) {
        *message = QStringLiteral("该二维码不是Q贝支付完成后生成的二维码，请确认！");
        return std::nullopt;
    }
    // Example: "0" + "0000001234" + "567890" (17 characters) gives pay id "1234" and check code
    // "567890"; any characters after the seventeenth are ignored.
    const QString id = c.mid(1, 10);
    bool ok = false;
    const qlonglong payId = id.toLongLong(&ok);
    // The pay id is an integer column: one that does not fit is no pay id.
    if (!allDigits(id) || !ok || payId > 2147483647LL) {
        *message = kQbCodeWrong;
        return std::nullopt;
    }
    return QbPaidCode{QString::number(payId), c.mid(11, 6)};
}

int RefundCheckOutType(int useKind, std::optional<int> checkOutIsQb)
{
    // Use kind 1 always gives 4 and any other non-zero use kind passes through unchanged. Only use
    // kind 0 looks at the bill, and a missing isQb counts as 0. For example, use kind 0 with isQb
    // 4 gives 3.
    if (useKind == 1)
        return 4;
    if (useKind != 0)
        return useKind;
    switch (checkOutIsQb.value_or(0)) {
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

} // namespace dc::rooms
