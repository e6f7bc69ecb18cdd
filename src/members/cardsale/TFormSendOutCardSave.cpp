#include "members/cardsale/TFormSendOutCard.h"

#include "core/MessageBox.h"
#include "core/OperatorLog.h"
#include "core/SqlRoutines.h"
#include "core/controls/LookupEdit.h"
#include "core/failures/DatabaseFailure.h"
#include "core/login/LoginGlobals.h"
#include "core/services/CardService.h"
#include "core/services/PaymentService.h"
#include "core/settings/WorkstationGlobals.h"
#include "members/cardsale/CardSaleQueries.h"
#include "members/cardsale/CardSaleWidgets.h"
#include "members/cardsale/MemberVouchers.h"
#include "members/drivers/CardDriverSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace dc::members {

namespace {

constexpr int kWriteCardLogType = 89;
constexpr int kMemberCardSort = 1;
constexpr int kReadOnlyTool = 2;
constexpr int kRewritableTool = 5;

} // namespace

void TFormSendOutCard::okClicked()
{
    // A payment refunded since it was taken is not sold on: the operator
    // hears what became of it, and its amount is unpaid again.
    bool released = false;
    if (!GuardDatabase(QStringLiteral("TFormSendOutCard.heldPayments"), [&] { released = releaseUnusablePayments(); })
        || released)
        return;
    for (int k = 0; k < 3; ++k) {
        if (!cb_other[k]->isChecked() || PayTypeNames[db::PayOther1 + k].BindAlipay == 0)
            continue;
        if (amountOf(edt_other[k]) != OnlinePaid[k]) {
            ShowMsg(PayTypeNames[db::PayOther1 + k].PayName + QStringLiteral("尚未完成支付，请确认！"));
            edt_other[k]->setFocus();
            return;
        }
        rebalanceCash();
    }
    if (ShowMsg(QStringLiteral("确定要售卡吗？(Y/N)"), 2) != mrYes)
        return;
    if (CheckPayment())
        SaveData();
}

// The sale as entered; nullopt (after telling the operator) while the shop
// is out of touch with the head office.
std::optional<db::SellCardsInput> TFormSendOutCard::saleInput()
{
    if (!CheckOfflineMemberOperation(12, -1, -1, QString()))
        return std::nullopt;
    db::SellCardsInput in;
    const SalePayments p = enteredPayments();
    in.staffId = CurrentStaffID;
    in.accountMoney = p.chargeTotal;
    in.cardId = m_opening.memberId;
    in.cardNumber = EdtCardNumber->text().trimmed();
    in.cardType = CardType;
    in.payCash = p.cash;
    in.payCredit = p.credit;
    in.payAvoid = p.avoid;
    in.payAdjust = p.adjust;
    in.payCZK = p.storedValue;
    in.payZP = p.cheque;
    in.payOther1 = p.other[0];
    in.payOther2 = p.other[1];
    in.payOther3 = p.other[2];
    in.avoidId = AvoidStaffID;
    in.adjustId = AdjustStaffID;
    in.creditNumber = EdtCreditCardNumber->text();
    in.rechargeMoney = RechargeNow;
    const PresentLists lists = presentLists();
    in.wineMaterialIdList = lists.goodsIds;
    in.presentNumberList = lists.goodsNumbers;
    in.fullWineMaterialIdList = lists.fullGoodsIds;
    in.fullPresentNumberList = lists.fullGoodsNumbers;
    in.ticketIdList = lists.ticketIds;
    in.ticketPresentNumberList = lists.ticketNumbers;
    if (!edt_SellCardStaff->text().trimmed().isEmpty())
        in.sellCardStaffId = edt_SellCardStaff->SelectedValue.isEmpty() ? activeStaffIdByName(edt_SellCardStaff->text())
                                                                          : edt_SellCardStaff->SelectedValue;
    if (!edt_SellManager->text().trimmed().isEmpty())
        in.sellManager = edt_SellManager->SelectedValue;
    in.needMemberPresent = cb_PresentWine->isChecked() ? 0 : 1;
    in.machineIp = MachineIP;
    in.onlineSchemes = onlineSchemes();
    in.activityId = in.onlineSchemes ? cmb_BuyCardPresent->currentData().toString() : QString();
    for (int k = 0; k < 3; ++k)
        in.onlinePayRecordId[k] = cb_other[k]->isChecked() ? OnlineRecord[k] : 0;
    return in;
}

void TFormSendOutCard::SaveData()
{
    std::optional<db::SellCardsInput> in;
    if (!GuardDatabase(QStringLiteral("TFormSendOutCard.SaveData"), [&] { in = saleInput(); }) || !in)
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const db::ProcResult r = db::BL_HV_SellCards(acnRAZCharge(), *in);
    QApplication::restoreOverrideCursor();
    if (!r.ok()) {
        // A payment refunded while the sale was being confirmed is named,
        // rather than the sale's refusal of it.
        bool released = false;
        GuardDatabase(QStringLiteral("TFormSendOutCard.heldPayments"), [&] { released = releaseUnusablePayments(); });
        if (!released)
            showRefusal(r, QStringLiteral("BL_HV_SellCards"));
        return;
    }
    // From here the card is sold: what follows may fail on its own, but the
    // dialog closes as sold.
    DealState = true;
    for (int k = 0; k < 3; ++k)
        OnlinePaid[k] = {};
    ShowMsg(QStringLiteral("售卡成功！"));
    afterSale(r.outputs.value(QStringLiteral("in_CardAccountChangeID")).toInt());
    services::payments().DeleteTempAlipayInfo(MachineIP, services::kAllNetPayPlatforms, services::kNetPayCardSale);
    accept();
}

void TFormSendOutCard::afterSale(int changeId)
{
    try {
        PrintMemberRechargeVoucher(changeId, 0);
    } catch (const std::exception &) {
        ShowMsg(QStringLiteral("售卡已完成，充值单打印失败，请稍后补打。"));
    }
    // The operator hears that the sale stands and only the card write is in
    // doubt, not the guard's words for a failed operation.
    if (!GuardDatabaseQuietly(QStringLiteral("TFormSendOutCard.writeCard"), [&] { writeCard(changeId); }))
        ShowMsg(QStringLiteral("售卡已完成，写卡记录失败，请检查会员卡。"));
}

void TFormSendOutCard::writeCard(int changeId)
{
    const int tool = GetMemberCardToolType(m_opening.memberId);
    if (tool == kReadOnlyTool)
        return;
    // Without a card printer to print on, the print is not offered.
    if (tool == kRewritableTool && !services::cards().VisualCardPrinterReachable()) {
        ShowMsg(drivers::noDriverMessage(tool));
        return;
    }
    if (ShowMsg(QStringLiteral("是否写卡？"), 2) != mrYes)
        return;
    const int before = memberCardWrites(m_opening.memberId);
    if (tool != kRewritableTool)
        services::cards().WriteCardNumber(kMemberCardSort, tool, EdtCardNumber->text().trimmed());
    else
        services::cards().PrintVisualCard(m_opening.memberId, QString::number(changeId), 1, true, true, false);
    const std::optional<MemberCardWrites> after = memberCardWriteState(m_opening.memberId);
    // Only a write that the card layer counted is logged.
    if (!after || after->writes <= before)
        return;
    TOperatorLog log;
    log.OperatType = kWriteCardLogType;
    log.OperatTypeName = QStringLiteral("会员写卡");
    log.SourceCheckoutID = -1;
    log.TargetCheckOutID = m_opening.memberId;
    log.Remark = QStringLiteral("第%1次写卡(%2)").arg(after->writes - 1).arg(after->cardNumber);
    FillOperatorLog(log, CurrentStaffID, CurrentStaffName);
    WriteOperatorLog(log);
}

} // namespace dc::members
