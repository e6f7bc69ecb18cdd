/*
 * Builds the rows and outputs that the member receipts print from: the card issue, a payment, a
 * card re-issue and the QR text. Each public function runs its reads inside guardedRead under its
 * own name and answers a ProcResult, refusing with code 1 when its record is missing. The card
 * issue receipt takes one customer record and appends to it the caller's texts and the sale's
 * figures, so the printed row keeps the customer columns first. The other receipts hand back query
 * rows through rowsOrRefuse, or an output value.
 */
#include "database/deposit/printing/MemberReceipts.h"

#include "database/engine/Fixed2.h"
#include "database/engine/GuardedRead.h"

#include <QSqlField>

namespace dc::db {

namespace {

// The query's rows, or the refusal `none` when there are none.
ProcResult rowsOrRefuse(QSqlQuery &q, const QString &none)
{
    // An empty result becomes refusal code 1 with the caller's message instead of a successful
    // empty row list.
    ProcResult r;
    r.rows = readAll(q);
    return r.rows.isEmpty() ? ProcResult::refuse(1, none) : r;
}

} // namespace

ProcResult BL_HV_GetCustomerCardPrintData(const QSqlDatabase &db, const CustomerCardPrintInput &in)
{
    return guardedRead(QStringLiteral("BL_HV_GetCustomerCardPrintData"), [&]() -> ProcResult {
        QSqlQuery m = exec(db,
                           QStringLiteral("SELECT a.MemberID, a.CustomerID, a.CustomerName, a.CardNum, g.GradeName, "
                                          "a.AcceptCardMoney AS CardMoney, a.MemberAccountBalance, a.MemberAccountCash, "
                                          "a.MemberAccountPresent, a.AcceptMoneySign, "
                                          "(SELECT s.StaffName FROM RAZ_TBL_STAFF s WHERE s.StaffID = a.SellCardStaff) "
                                          "AS SellCardStaffName, "
                                          "(SELECT s.StaffName FROM RAZ_TBL_STAFF s WHERE s.StaffID = a.SellManager) "
                                          "AS SellManagerName "
                                          "FROM RAZ_TBL_Customer a LEFT JOIN BL_TBL_MemberGrade g ON g.GradeID = a.GradeID "
                                          "WHERE a.MemberID = ? AND a.Status <> 2"),
                           {in.memberId});
        // Only the first matching row is used; members with Status 2 never match, so they get the
        // same refusal as unknown ones.
        if (!m.next())
            return ProcResult::refuse(1, QStringLiteral("会员不存在"));
        // A member whose AcceptMoneySign is anything but 1 is refused here, even though the member
        // exists.
        if (m.value(QStringLiteral("AcceptMoneySign")).toInt() != 1)
            return ProcResult::refuse(1, QStringLiteral("该会员卡尚未发卡"));
        const QSqlRecord member = m.record();

        // The sale: the member's newest card-sale movement.
        QSqlQuery c = exec(db,
                           QStringLiteral("SELECT CardAccountChangeID, HappenVoucher, HappenDate, CashHappenMoney, "
                                          "PresentHappenMoney FROM BL_TBL_CardAccountChange "
                                          "WHERE MemberID = ? AND CardAccountHappenSign = 1 "
                                          "ORDER BY CardAccountChangeID DESC"),
                           {in.memberId});
        // Ordered by id descending, so the first row is the newest sale movement; with none, the
        // sale columns below fall back to empty text and "0.00".
        const bool sold = c.next();
        const QVariant changeId = sold ? c.value(0) : QVariant();

        // Positions are pay type codes: 0 cash, 2 store, 3 credit, 5 avoid, 7 cheque, 8 and 9 the
        // two others; 1, 4, 6 and 10 have no name.
        const QString names[11] = {in.cashName,  {}, in.storeName,  in.creditName, {}, in.avoidName, {},
                                   in.chequeName, in.other1Name, in.other2Name, {}};
        Fixed2 paid;
        QStringList payText;
        if (sold) {
            QSqlQuery p = exec(db,
                               QStringLiteral("SELECT PaymentType, PaymentMoney FROM BL_TBL_MemberCreditPayment "
                                              "WHERE CardAccountChangeID = ? AND PaymentMoney <> 0 "
                                              "ORDER BY MemberCreditPaymentID"),
                               {changeId});
            while (p.next()) {
                const int type = p.value(0).toInt();
                const Fixed2 money = Fixed2::fromVariant(p.value(1));
                // Money is summed before the name check, so PayMoney also counts pay types that
                // PayText leaves out, such as type 4 or a code outside 0 to 10.
                paid += money;
                // Pay types the caller gave no name for are left out of the text.
                const QString name = type >= 0 && type < 11 ? names[type] : QString();
                if (!name.isEmpty())
                    payText << name + QLatin1Char(':') + money.toString();
            }
        }

        QSqlRecord row = member;
        const auto add = [&row](const QString &field, const QVariant &value) {
            // The field takes its type from the value, so the empty fallbacks are string-typed
            // QVariant(QString()) values rather than invalid ones.
            QSqlField f(field, value.metaType());
            f.setValue(value);
            row.append(f);
        };
        add(QStringLiteral("Title"), in.title);
        add(QStringLiteral("Welcome"), in.welcome);
        add(QStringLiteral("RenewCard"), in.renewCard);
        add(QStringLiteral("HappenVoucher"), sold ? c.value(1) : QVariant(QString()));
        add(QStringLiteral("HappenDate"), sold ? c.value(2) : QVariant(QString()));
        add(QStringLiteral("RechargeMoney"), sold ? Fixed2::fromVariant(c.value(3)).toString2() : QStringLiteral("0.00"));
        add(QStringLiteral("PresentMoney"), sold ? Fixed2::fromVariant(c.value(4)).toString2() : QStringLiteral("0.00"));
        add(QStringLiteral("PayMoney"), paid.toString2());
        add(QStringLiteral("PayText"), payText.join(QLatin1Char(';')));
        ProcResult r;
        r.rows << row;
        return r;
    });
}

ProcResult BL_HV_GetMemberPayBillData(const QSqlDatabase &db, const MemberPayBillInput &in)
{
    return guardedRead(QStringLiteral("BL_HV_GetMemberPayBillData"), [&]() -> ProcResult {
        bool idOk = false, memberOk = false;
        // Both ids arrive as text. Blanks around them are ignored, and an empty or non-numeric id
        // is refused with the same message as an unmatched one.
        const int id = in.checkOutId.trimmed().toInt(&idOk);
        const int memberId = in.memberId.trimmed().toInt(&memberOk);
        if (!idOk || !memberOk)
            return ProcResult::refuse(1, QStringLiteral("会员消费记录不存在"));
        QString where;
        // Bind order follows the placeholders: the two cast texts in the SELECT list, the member
        // in WHERE, then those of `where`.
        QVariantList args{in.title, in.operationName, memberId};
        if (in.flag == 0) {
            where = QStringLiteral("a.CardAccountChangeID = ?");
            args << id;
        } else {
            where = QStringLiteral("a.checkoutID = ? AND (a.CardAccountChangeID = ? OR ? = -1)");
            // changeId is bound twice, once per placeholder. For example, bill 7 with changeId -1
            // makes "-1 = -1" true, so every movement of the member on bill 7 is returned.
            args << id << in.changeId << in.changeId;
        }
        // PayMoney negates CardAccountMoney, so a deduction stored as -30 prints as 30. Movements
        // with zero money and zero integral are left out.
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT CAST(? AS VARCHAR(100)) AS Title, CAST(? AS VARCHAR(40)) AS OperationName, "
                                          "a.CardAccountChangeID, a.HappenVoucher, a.HappenDate, o.CheckOutVoucher, "
                                          "b.CustomerID, b.CustomerName, b.CardNum, g.GradeName, "
                                          "-a.CardAccountMoney AS PayMoney, a.HappenIntegral, a.CardAccountBalance, "
                                          "a.IntegralBalance, b.MemberAccountBalance "
                                          "FROM BL_TBL_CardAccountChange a "
                                          "JOIN RAZ_TBL_Customer b ON a.CardAccountID = b.MemberAccountID "
                                          "LEFT JOIN BL_TBL_MemberGrade g ON g.GradeID = b.GradeID "
                                          "LEFT JOIN BL_TBL_CheckOut o ON o.CheckOutID = a.checkoutID "
                                          "WHERE b.MemberID = ? AND (a.CardAccountMoney <> 0 OR a.HappenIntegral <> 0) "
                                          "AND %1 ORDER BY a.CardAccountChangeID DESC")
                               .arg(where),
                           args);
        return rowsOrRefuse(q, QStringLiteral("会员消费记录不存在"));
    });
}

ProcResult BL_HV_GetMemResendCard(const QSqlDatabase &db, int reSendCardId)
{
    return guardedRead(QStringLiteral("BL_HV_GetMemResendCard"), [&]() -> ProcResult {
        // The inner join drops a re-issue whose member no longer matches, which then gets the
        // refusal. Grade and operator are left joins, so they may be null.
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT r.ReSendCardID, r.OldCardNum, r.NewCardNum, r.ReSendMoney, r.HappenDate, "
                                          "r.Remark, b.CustomerID, b.CustomerName, g.GradeName, b.MemberAccountBalance, "
                                          "s.StaffName AS OperatorName "
                                          "FROM BL_TBL_ReSendCard r JOIN RAZ_TBL_Customer b ON b.MemberID = r.MemberID "
                                          "LEFT JOIN BL_TBL_MemberGrade g ON g.GradeID = b.GradeID "
                                          "LEFT JOIN RAZ_TBL_STAFF s ON s.StaffID = r.DealWithPerson "
                                          "WHERE r.ReSendCardID = ?"),
                           {reSendCardId});
        return rowsOrRefuse(q, QStringLiteral("补卡记录不存在"));
    });
}

ProcResult BL_HV_GetWXBarcode(const QSqlDatabase &db, const QString &cardNumber)
{
    return guardedRead(QStringLiteral("BL_HV_GetWXBarcode"), [&]() -> ProcResult {
        const QVariant card = scalar(db, QStringLiteral("SELECT CardNum FROM RAZ_TBL_Customer WHERE CardNum = ? AND Status <> 2"),
                                     {cardNumber.trimmed()});
        // Refused when the lookup yields no value or an empty card number; deleted members (Status
        // 2) are not found.
        if (!card.isValid() || card.toString().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("会员卡不存在"));
        ProcResult r;
        // The output is the card number as stored, read back from the table.
        r.outputs.insert(QStringLiteral("qrcode"), card.toString());
        return r;
    });
}

} // namespace dc::db
