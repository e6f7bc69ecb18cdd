#pragma once

#include <QString>

// The venue's settings from BL_TBL_SystemParameter, one global per key and
// named after it, loaded once at start-up (loadSystemParameters); a changed
// value takes effect at the next start.
namespace dc {

// How a key is loaded:
//   RowInt       the row's value as a whole number; a value that is not one
//                keeps the initial value and leaves an error-log entry
//   RowText      the row's value as it is (NULL gives empty)
//   RowTrimmed   the row's value trimmed
//   RowWholeOr0  the row's value as a whole number, 0 when it is not one
//   AtLeastZero  the value when it is a number >= 0 (text that is not a number
//                counts as 0); empty or negative keeps the initial value
//   NotBlank     the value (untrimmed) when it is not blank
//   Always       the value as a number: -1 without a row or for an empty
//                value, 0 for text that is not a number
// A missing row keeps the initial value for every kind but Always.
//
// X(key, C++ type, kind, initial value)
#define DC_SYSTEM_PARAMETERS(X)                                                  \
    X(UserUnitName, QString, RowText, QString())                                  \
    X(Salutatory, QString, RowText, QStringLiteral("谢谢光临！"))                 \
    X(AllPrint_Prevew, int, RowInt, 0)                                            \
    X(PrintQrencode, int, RowInt, 0)                                              \
    X(VisualCardType, int, RowInt, 0)                                             \
    X(BusinessTimeBegin, int, RowInt, 8)                                          \
    X(BusinessTimeEnd, int, RowInt, 8)                                            \
    X(memberPresentOtherName, QString, RowText, QStringLiteral("在线赠送"))       \
    X(CompanyName1, QString, RowText, QStringLiteral("寄存系统开发组"))           \
    X(CompanyName2, QString, RowText, QStringLiteral("寄存系统"))                 \
    X(CompanyURL, QString, RowText, QString())                                    \
    X(OnlineBillAutoConfirm, int, RowInt, 0)                                      \
    X(StaffFingerprint_Login, int, AtLeastZero, 1)                                \
    X(MemberFullCopies, int, AtLeastZero, 1)                                      \
    X(Pub_PrintSellCard, int, AtLeastZero, 1)                                     \
    X(MemberBillCopies, int, AtLeastZero, 1)                                      \
    X(ConsignInPrintCopies, int, AtLeastZero, 1)                                  \
    X(ConsignOutPrintCopies, int, AtLeastZero, 1)                                 \
    X(CarordCall, int, Always, -1)                                                \
    X(JCWaitTime, int, Always, -1)                                                \
    X(BusinessFirstDay, int, Always, -1)                                          \
    X(MemberUseOtherShopMoney, int, RowInt, 0)                                    \
    X(IsMemberInterface, int, RowInt, 0)                                          \
    X(MemberFullComfirmPrint, int, RowInt, 0)                                     \
    X(BaudRate, int, RowInt, 19200)                                               \
    X(ISTRWTRACK2, int, RowInt, 0)                                                \
    X(DisRoundMode, int, RowInt, 3)                                               \
    X(QbpayOtherName, QString, RowText, QStringLiteral("线上支付"))               \
    X(MemberInitPsw, QString, RowText, QString())                                 \
    X(DiscountType, QString, RowText, QStringLiteral("1"))                        \
    X(UserUnitID, QString, RowText, QStringLiteral("00"))                         \
    X(MainRefreshTime, QString, RowText, QStringLiteral("5"))                     \
    X(Main_Beep, QString, RowText, QStringLiteral("0"))                           \
    X(InputPresentPwd, QString, RowText, QStringLiteral("1"))                     \
    X(CustomerSendCardPrint, QString, RowText, QString())                         \
    X(MemberXqOtherName, QString, RowText, QStringLiteral("在线余额续期"))        \
    X(VisualCardTitle, QString, RowTrimmed, QString())                            \
    X(VisualCardCustomInfo, QString, RowTrimmed, QStringLiteral("谢谢光临！"))    \
    X(VisualCardTopMargin, int, RowWholeOr0, 0)                                   \
    X(CheckPresentShowMode, QString, NotBlank, QStringLiteral("0"))               \
    X(CheckRoundMode, int, AtLeastZero, 0)                                        \
    X(StaffFingerprint_Validate, int, AtLeastZero, 1)                             \
    X(MemberFingerprint_Validate, int, AtLeastZero, 1)                            \
    X(IntegralExchangPrintCopies, int, AtLeastZero, 1)                            \
    X(AlipayInfo, int, AtLeastZero, 1)                                            \
    X(AlipayInfoQuery, int, AtLeastZero, 1)                                       \
    X(LDWaitTime, int, Always, -1)                                                \
    X(WriteCardNumOrCardID, int, Always, -1)                                      \
    X(ISCheckCardUID, int, Always, -1)                                            \
    X(AlipayNewOrOld, int, Always, -1)                                            \
    X(WxpayNewOrOld, int, Always, -1)                                             \
    X(EnableWriteCardEncrypt, int, Always, -1)                                    \
    X(ShopConnectTimeOut, int, Always, -1)                                        \
    X(OffNetWorkAlarm, int, Always, -1)                                           \
    X(ErrorMemberCanUse, int, Always, -1)                                         \
    X(MemberAccountOverdraft, int, Always, -1)                                    \
    X(MemberPresentPlan, int, Always, -1)

#define DC_DECLARE_SYSTEM_PARAMETER(key, type, kind, initial) inline type key = initial;
DC_SYSTEM_PARAMETERS(DC_DECLARE_SYSTEM_PARAMETER)
#undef DC_DECLARE_SYSTEM_PARAMETER

// MultipleShopMode is taken only when its row holds exactly "0"; only then is
// ShopNo loaded (as text). Otherwise both stay "1".
inline QString MultipleShopMode = QStringLiteral("1");
inline QString ShopNo = QStringLiteral("1");

// An online-payment channel. Every value but the notify address is stored
// sealed and opened when loaded: hold these in memory only, never log or
// show them.
struct TAlipay_Set {
    QString ShopName;
    QString Gateway;
    QString AccountNo;
    QString Password;
    // Which database the payment records go to (driver, host, port,
    // database, user); the database password is never part of it.
    QString ConnectionString;
    QString SellerID;
    QString AppID;
    QString NotifyUrl;
};
inline TAlipay_Set AlipayConfig;
inline TAlipay_Set WxpayConfig;
inline TAlipay_Set QbpayConfig;

// Sets every parameter global back to its initial value, then loads each key
// from the shared connection. LoginType is the workstation's business
// (loadLoginType). Database failures throw db::SqlFailure.
void loadSystemParameters();

// Loads one key of the RowInt kind into `target` (for keys whose global
// lives elsewhere, such as LoginType).
void loadRowIntParameter(const QString &key, int *target);

// Why the program would not take `value` of the key `name` as written: a key
// it reads as a whole number holding anything else, which it would log,
// count as 0 or pass over. The Always and AtLeastZero kinds give an empty
// value a meaning (-1; the initial value), and AtLeastZero -1 too (the
// initial value), so those are taken. Empty when the value is taken, and for
// every key the program reads as text or does not read here.
QString systemParameterValueProblem(const QString &name, const QString &value);

} // namespace dc
