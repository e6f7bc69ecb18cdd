/*
 * Builds the payment box of the card sale dialog and keeps its amounts consistent: cash is never
 * typed but rewritten from the charge less every other pay each time one changes. The three other
 * pay types may be bound to an online platform; payOnline records the confirmed amount and record
 * id in OnlinePaid and OnlineRecord, and unchecking or cancelling asks before a paid one is
 * dropped. Free and adjustment need an approver, taken from the current staff's rights or from a
 * swipe in approve. CheckPayment runs the shared checks over enteredPayments and focuses the field
 * that failed.
 */
#include "members/cardsale/TFormSendOutCard.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/services/CardService.h"
#include "core/services/PaymentService.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "members/cardsale/CardSaleWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace dc::members {

QWidget *TFormSendOutCard::buildPaymentBox()
{
    auto *pay = new QGroupBox(this);
    auto *pg = new QGridLayout(pay);
    LbCash = new QLabel(pay);
    EdtCashPay = moneyEdit(pay);
    // Cash is disabled because rebalanceCash writes it.
    EdtCashPay->setEnabled(false);
    LbCredit = new QLabel(pay);
    EdtCreditPay = moneyEdit(pay);
    EdtCreditCardNumber = new QLineEdit(pay);
    EdtCreditCardNumber->setMaxLength(30);
    // The credit pay's card number: digits only, up to 30.
    EdtCreditCardNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*$")), pay));
    lbAvoid = new QLabel(pay);
    edtAvoidPay = moneyEdit(pay);
    btnAvoid = new QPushButton(QStringLiteral("刷卡"), pay);
    edt_AvoidStaffName = new QLineEdit(pay);
    edt_AvoidStaffName->setReadOnly(true);
    edtAdjustPay = moneyEdit(pay);
    btn_adjuest = new QPushButton(QStringLiteral("刷卡"), pay);
    Edit_AdjustStaffName = new QLineEdit(pay);
    Edit_AdjustStaffName->setReadOnly(true);
    lbl_CZK = new QLabel(pay);
    edt_CZK = moneyEdit(pay);
    lbl_ZP = new QLabel(pay);
    edt_ZP = moneyEdit(pay);
    int row = 0;
    pg->addWidget(LbCash, row, 0);
    pg->addWidget(EdtCashPay, row++, 1);
    pg->addWidget(LbCredit, row, 0);
    pg->addWidget(EdtCreditPay, row, 1);
    pg->addWidget(new QLabel(QStringLiteral("卡号："), pay), row, 2);
    pg->addWidget(EdtCreditCardNumber, row++, 3);
    pg->addWidget(lbAvoid, row, 0);
    pg->addWidget(edtAvoidPay, row, 1);
    pg->addWidget(btnAvoid, row, 2);
    pg->addWidget(edt_AvoidStaffName, row++, 3);
    pg->addWidget(new QLabel(QStringLiteral("调  整："), pay), row, 0);
    pg->addWidget(edtAdjustPay, row, 1);
    pg->addWidget(btn_adjuest, row, 2);
    pg->addWidget(Edit_AdjustStaffName, row++, 3);
    pg->addWidget(lbl_CZK, row, 0);
    pg->addWidget(edt_CZK, row++, 1);
    pg->addWidget(lbl_ZP, row, 0);
    pg->addWidget(edt_ZP, row++, 1);
    row = addOtherPayments(pg, row, pay);
    auto *buttons = new QHBoxLayout;
    BtnClear = new QPushButton(QStringLiteral("清空[F2]"), pay);
    BtnOk = new QPushButton(QStringLiteral("确定[F1]"), pay);
    BtnCancel = new QPushButton(QStringLiteral("取消[ESC]"), pay);
    // No auto-default, so Enter in an edit does not click OK; Enter is handled in keyPressEvent
    // and by the returnPressed links below.
    for (auto *b : {BtnClear, BtnOk, BtnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    pg->addLayout(buttons, row, 0, 1, 4);
    pg->setColumnMinimumWidth(0, 80);

    connect(BtnClear, &QPushButton::clicked, this, &TFormSendOutCard::ClearPaymentType);
    connect(BtnOk, &QPushButton::clicked, this, &TFormSendOutCard::okClicked);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormSendOutCard::reject);
    connect(btnAvoid, &QPushButton::clicked, this, [this] { approve(true); });
    connect(btn_adjuest, &QPushButton::clicked, this, [this] { approve(false); });
    // Every editable pay rebalances cash when it changes, setText from ClearPaymentType or
    // payOnline included; edt_other exist here because addOtherPayments ran above.
    for (QLineEdit *e : {EdtCreditPay, edtAvoidPay, edtAdjustPay, edt_CZK, edt_ZP, edt_other[0], edt_other[1], edt_other[2]})
        connect(e, &QLineEdit::textChanged, this, &TFormSendOutCard::rebalanceCash);
    // Enter in these edits moves focus to OK without clicking it; edt_RechargeMoney must already
    // exist, so the card box is built before this one.
    for (QLineEdit *e : {EdtCashPay, edt_RechargeMoney, EdtCreditCardNumber})
        connect(e, &QLineEdit::returnPressed, BtnOk, [this] { BtnOk->setFocus(); });
    return pay;
}

// The three other payments, one row each from `row` on: a payment bound to
// an online platform is paid with its button. Returns the next free row.
int TFormSendOutCard::addOtherPayments(QGridLayout *grid, int row, QWidget *box)
{
    // Each other payment starts with its edit and button disabled and the button hidden;
    // showPayTypes shows the button of a bound pay type and otherToggled enables them.
    for (int k = 0; k < 3; ++k) {
        cb_other[k] = new QCheckBox(box);
        edt_other[k] = moneyEdit(box, 8);
        edt_other[k]->setEnabled(false);
        btn_other[k] = new QPushButton(QStringLiteral("支付"), box);
        btn_other[k]->setEnabled(false);
        btn_other[k]->hide();
        grid->addWidget(cb_other[k], row, 0);
        grid->addWidget(edt_other[k], row, 1);
        grid->addWidget(btn_other[k], row++, 2);
        connect(cb_other[k], &QCheckBox::toggled, this, [this, k](bool on) { otherToggled(k, on); });
        connect(btn_other[k], &QPushButton::clicked, this, [this, k] { payOnline(k); });
        // Enter moves to the pay button only when it can be used.
        connect(edt_other[k], &QLineEdit::returnPressed, this, [this, k] {
            if (btn_other[k]->isVisible() && btn_other[k]->isEnabled())
                btn_other[k]->setFocus();
        });
    }
    return row;
}

// The captions and the state of the pay types as this workstation has them.
void TFormSendOutCard::showPayTypes()
{
    const auto caption = [](int entry) { return PayTypeNames[entry].PayName + QStringLiteral(":"); };
    const std::pair<QLabel *, QLineEdit *> plain[] = {
        {LbCash, EdtCashPay}, {LbCredit, EdtCreditPay}, {lbl_CZK, edt_CZK}, {lbl_ZP, edt_ZP}};
    const int entries[] = {db::PayCash, db::PayCredit, db::PayStoredValue, db::PayCheque};
    // The four plain pays take caption and enabled state from the workstation's entries; i > 0
    // skips cash, whose edit stays disabled as the balancing amount.
    for (int i = 0; i < 4; ++i) {
        plain[i].first->setText(caption(entries[i]));
        plain[i].first->setEnabled(PayTypeNames[entries[i]].Enabled);
        if (i > 0)
            plain[i].second->setEnabled(PayTypeNames[entries[i]].Enabled);
    }
    EdtCreditCardNumber->setEnabled(PayTypeNames[db::PayCredit].Enabled);
    lbAvoid->setText(caption(db::PayAvoid));
    // Free needs both the right and the pay type enabled; approve() can still enable it after a
    // swipe.
    lbAvoid->setEnabled(StaffAvoidPopedom == 1 && PayTypeNames[db::PayAvoid].Enabled);
    edtAvoidPay->setEnabled(lbAvoid->isEnabled());
    for (int k = 0; k < 3; ++k) {
        const TPayTypeEntry &e = PayTypeNames[db::PayOther1 + k];
        cb_other[k]->setText(e.PayName);
        cb_other[k]->setEnabled(e.Enabled);
        // A non-zero BindAlipay marks a pay type bound to an online platform; its button is shown,
        // and the payment service calls use BindAlipay - 1 as the platform.
        btn_other[k]->setVisible(e.BindAlipay != 0);
    }
}

SalePayments TFormSendOutCard::enteredPayments() const
{
    SalePayments p;
    p.cardNumber = EdtCardNumber->text();
    // The charge uses RechargeNow, the amount last taken by rechargeChanged, while recharge reads
    // the edit itself.
    p.chargeTotal = ChargeTotal + RechargeNow;
    p.recharge = amountOf(edt_RechargeMoney);
    p.minimumRecharge = ReChargeMoney;
    p.rechargeEditable = edt_RechargeMoney->isEnabled();
    p.avoidEditable = edtAvoidPay->isEnabled();
    p.cash = amountOf(EdtCashPay);
    p.credit = amountOf(EdtCreditPay);
    p.avoid = amountOf(edtAvoidPay);
    p.adjust = amountOf(edtAdjustPay);
    p.storedValue = amountOf(edt_CZK);
    p.cheque = amountOf(edt_ZP);
    for (int k = 0; k < 3; ++k)
        p.other[k] = amountOf(edt_other[k]);
    return p;
}

void TFormSendOutCard::rebalanceCash()
{
    const SalePayments p = enteredPayments();
    // Charge 350, credit 100 and other 50 show cash 200; when other pays exceed the charge cash
    // turns negative, which CheckPayment refuses.
    EdtCashPay->setText(p.balancingCash().toString());
    EdtChargeTotal->setText(p.chargeTotal.toString());
}

void TFormSendOutCard::ClearPaymentType()
{
    // Clears the plain pays, free and adjustment, but not the other payments, so their online
    // amounts stay held.
    for (QLineEdit *e : {EdtCreditPay, edtAvoidPay, edtAdjustPay, edt_CZK, edt_ZP})
        e->setText(QStringLiteral("0"));
    EdtCreditCardNumber->clear();
    rebalanceCash();
}

void TFormSendOutCard::approve(bool avoid)
{
    // The swipe identifies an approver with the free or adjustment right; a staffId of 0 or less
    // means none, and nothing changes.
    const services::StaffIdentity who = services::cards().ValidateStaffIdentity(
        avoid ? services::IdentityMode::AvoidRight : services::IdentityMode::AdjustRight);
    if (who.staffId <= 0)
        return;
    if (avoid) {
        AvoidStaffID = QString::number(who.staffId);
        edt_AvoidStaffName->setText(who.staffName);
        // The swipe enables free even when the operator lacks the right.
        lbAvoid->setEnabled(true);
        edtAvoidPay->setEnabled(true);
    } else {
        AdjustStaffID = QString::number(who.staffId);
        Edit_AdjustStaffName->setText(who.staffName);
        edtAdjustPay->setEnabled(true);
    }
}

bool TFormSendOutCard::releaseIfUnusable(int k)
{
    // A record of 0 means nothing is held online for this pay type.
    if (OnlineRecord[k] == 0)
        return false;
    // nullopt while the payment still serves the sale; otherwise the reason told to the operator.
    const std::optional<QString> why = db::HeldOnlinePaymentUnusable(acnRAZCharge(), OnlineRecord[k]);
    if (!why)
        return false;
    // The amount is read before clearing so the message can say how much left the sale; the edit's
    // text is not changed.
    const QString paid = OnlinePaid[k].toString();
    OnlinePaid[k] = {};
    OnlineRecord[k] = 0;
    ShowMsg(QStringLiteral("%1支付的%2元不再用于本次售卡（%3），该笔金额未支付。")
                .arg(PayTypeNames[db::PayOther1 + k].PayName, paid, *why));
    return true;
}

bool TFormSendOutCard::releaseUnusablePayments()
{
    bool released = false;
    // The call comes first in the or, so every pay type is checked even after one was released.
    for (int k = 0; k < 3; ++k)
        released = releaseIfUnusable(k) || released;
    return released;
}

bool TFormSendOutCard::mayDropOnlinePayment(int k)
{
    // A payment refunded meanwhile holds no money for the sale: it is let
    // go with word of what became of it, not offered as paid. When its state
    // cannot be read, it counts as paid.
    GuardDatabase(QStringLiteral("TFormSendOutCard.heldPayment"), [&] { releaseIfUnusable(k); });
    // Nothing held online: dropped without asking.
    if (OnlinePaid[k] <= Fixed2())
        return true;
    // Only a yes answer lets the paid payment go.
    return ShowMsg(PayTypeNames[db::PayOther1 + k].PayName
                       + QStringLiteral("已完成线上支付，放弃后该笔支付不用于本次售卡（支付记录保留），是否继续？"),
                   2)
        == mrYes;
}

void TFormSendOutCard::otherToggled(int k, bool on)
{
    // Keeping a paid online payment rechecks the box with signals blocked, so this slot does not
    // run again.
    if (!on && !mayDropOnlinePayment(k)) {
        const QSignalBlocker block(cb_other[k]);
        cb_other[k]->setChecked(true);
        return;
    }
    // Either way the amount restarts at 0, which rebalances cash.
    edt_other[k]->setText(QStringLiteral("0"));
    edt_other[k]->setEnabled(on);
    btn_other[k]->setEnabled(on);
    if (on) {
        edt_other[k]->setFocus();
        return;
    }
    const int binding = PayTypeNames[db::PayOther1 + k].BindAlipay;
    // A bound pay type's card-sale hand-over row is removed and the held payment forgotten.
    if (binding != 0)
        services::payments().DeleteTempAlipayInfo(MachineIP, binding - 1, services::kNetPayCardSale);
    OnlinePaid[k] = {};
    OnlineRecord[k] = 0;
}

Fixed2 TFormSendOutCard::unpaidRestFor(int k) const
{
    const SalePayments p = enteredPayments();
    // Cash is left out; bound other payments count what was paid online, unbound ones their typed
    // amount, and unchecked ones and k itself nothing. Charge 300, credit 100 and other 1 paid 50
    // online leave 150 for other 2.
    Fixed2 rest = p.chargeTotal - p.credit - p.avoid - p.adjust - p.storedValue - p.cheque;
    for (int j = 0; j < 3; ++j) {
        if (j == k || !cb_other[j]->isChecked())
            continue;
        const bool online = PayTypeNames[db::PayOther1 + j].BindAlipay != 0;
        rest -= online ? OnlinePaid[j] : p.other[j];
    }
    return rest;
}

void TFormSendOutCard::payOnline(int k)
{
    const int binding = PayTypeNames[db::PayOther1 + k].BindAlipay;
    if (binding == 0)
        return;
    // Stops when reading the held payments fails; ones that can no longer pay the sale are
    // released first, so their amount counts as unpaid again.
    if (!GuardDatabase(QStringLiteral("TFormSendOutCard.payOnline"), [&] { releaseUnusablePayments(); }))
        return;
    const QString name = PayTypeNames[db::PayOther1 + k].PayName;
    // A pay type holds one paid order: what it holds is never asked for again.
    if (OnlinePaid[k] > Fixed2()) {
        edt_other[k]->setText(OnlinePaid[k].toString());
        ShowMsg(QStringLiteral("%1已支付%2元，不再重复收款。").arg(name, OnlinePaid[k].toString()));
        edt_other[k]->setFocus();
        return;
    }
    const Fixed2 rest = unpaidRestFor(k);
    if (rest <= Fixed2()) {
        ShowMsg(QStringLiteral("本次售卡已付清，无需再支付。"));
        return;
    }
    // The request is capped at the rest: with a rest of 150, a typed 200 becomes 150.
    if (amountOf(edt_other[k]) > rest)
        edt_other[k]->setText(rest.toString());
    services::NetPayRequest request;
    request.amount = amountOf(edt_other[k]);
    request.shopNo = ShopNo;
    request.staffId = CurrentStaffID;
    request.staffToExcel = StaffToExcel;
    request.staffPrintReport = StaffPrintReport;
    // Only a payment confirmed by this dialog is handed over: an older
    // hand-over row of the platform must not come back as this one.
    services::payments().DeleteTempAlipayInfo(MachineIP, binding - 1, services::kNetPayCardSale);
    services::payments().ShowNetPayDialog(request, binding - 1, services::kNetPayCardSale);
    // The confirmed payment is read back from the hand-over row; an amount of 0 leaves the typed
    // amount in the edit but nothing held.
    const services::TempNetPay paid =
        services::payments().GetTempAlipayPay(MachineIP, binding - 1, services::kNetPayCardSale);
    OnlinePaid[k] = paid.amount;
    OnlineRecord[k] = paid.recordId;
    if (paid.amount > Fixed2())
        edt_other[k]->setText(paid.amount.toString());
    edt_other[k]->setFocus();
}

// Maps a failed check's field to its edit; nullptr is reached only for a value outside the enum.
QWidget *TFormSendOutCard::fieldWidget(SaleField f) const
{
    switch (f) {
    case SaleField::CardNumber: return EdtCardNumber;
    case SaleField::Cash: return EdtCashPay;
    case SaleField::Credit: return EdtCreditPay;
    case SaleField::StoredValue: return edt_CZK;
    case SaleField::Cheque: return edt_ZP;
    case SaleField::Other1: return edt_other[0];
    case SaleField::Other2: return edt_other[1];
    case SaleField::Other3: return edt_other[2];
    case SaleField::Recharge: return edt_RechargeMoney;
    case SaleField::Avoid: return edtAvoidPay;
    }
    return nullptr;
}

bool TFormSendOutCard::CheckPayment()
{
    const auto failure = members::CheckPayment(enteredPayments(), PayTypeNames);
    if (!failure)
        return true;
    ShowMsg(failure->message);
    // Focus moves only to an enabled field, so not to the disabled card number or cash.
    if (QWidget *w = fieldWidget(failure->field); w && w->isEnabled())
        w->setFocus();
    return false;
}

} // namespace dc::members
