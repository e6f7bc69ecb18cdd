/*
 * Builds the frame of the card sale dialog and drives its recharge: the seller and card boxes, the
 * first-show setup of amounts, rights and pay types, the keyboard shortcuts and the cancel path.
 * The constructor only lays widgets out; amounts go into the edits in showEvent, once, after the
 * payment box's edits exist, and each recharge change rebalances cash and, for a new amount,
 * rebuilds the presents. Checked other payments holding online money make cancelling ask first,
 * and this machine's card-sale online-pay hand-over rows are cleared on opening and on cancel.
 */
#include "members/cardsale/TFormSendOutCard.h"

#include "core/MessageBox.h"
#include "core/controls/LookupEdit.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/login/Rights.h"
#include "core/services/PaymentService.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "members/cardsale/CardSaleQueries.h"
#include "members/cardsale/CardSaleWidgets.h"
#include "members/cardsale/TfrmAddSendMan.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dc::members {

namespace {

// The right that lets the operator change the recharge; without it the recharge is forced to 0 on
// first show.
constexpr int kRechargeRight = 260111;

} // namespace

// ChargeTotal starts as the card fee and ReChargeMoney as the minimum recharge; the edits are not
// filled here because showEvent does that.
TFormSendOutCard::TFormSendOutCard(const SaleOpening &opening, QWidget *parent)
    : QDialog(parent), m_opening(opening), ChargeTotal(opening.cardFee), ReChargeMoney(opening.minimumRecharge)
{
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    root->addLayout(left, 3);
    left->addWidget(buildSellerBox());
    left->addWidget(buildCardBox());
    left->addWidget(buildPaymentBox());
    root->addWidget(buildPresentBox());
    // The sale with the presents, or the online schemes, beside it.
    resize(685, 536);
    SetCaption();
}

void TFormSendOutCard::SetCaption()
{
    // Only CardType 1 sets a title; any other value leaves the window title as it is.
    if (CardType == 1)
        setWindowTitle(QStringLiteral("发会员卡"));
}

QWidget *TFormSendOutCard::buildSellerBox()
{
    auto *sellers = new QGroupBox(this);
    auto *sg = new QGridLayout(sellers);
    edt_SellCardStaff = new TDictionaryExEdit(sellers);
    edt_SellCardStaff->SQL = sellerLookupSql();
    edt_SellCardStaff->Columns = {{QStringLiteral("StaffName"), QStringLiteral("员工姓名"), 90},
                                  {QStringLiteral("StaffSpellCode"), QStringLiteral("简拼"), 70},
                                  {QStringLiteral("StaffCard"), QStringLiteral("员工卡号"), 90}};
    edt_SellCardStaff->setIndexFieldName(QStringLiteral("StaffSpellCode"));
    edt_SellCardStaff->ValueFieldName = QStringLiteral("StaffID");
    edt_SellManager = new TDictionaryExEdit(sellers);
    edt_SellManager->SQL = salesManagerLookupSql();
    edt_SellManager->Columns = {{QStringLiteral("StaffName"), QStringLiteral("员工姓名"), 90},
                                {QStringLiteral("StaffCode"), QStringLiteral("员工编号"), 70},
                                {QStringLiteral("StaffSpellCode"), QStringLiteral("简拼"), 70}};
    edt_SellManager->setIndexFieldName(QStringLiteral("StaffSpellCode;StaffCode"));
    edt_SellManager->ValueFieldName = QStringLiteral("StaffID");
    // Typing in either lookup is upper-cased; setText does not emit textEdited, so this does not
    // recurse, and the compare skips needless rewrites.
    for (auto *e : {edt_SellCardStaff, edt_SellManager})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    btn_AddSendMan = new QPushButton(QStringLiteral("添加人员[F3]"), sellers);
    sg->addWidget(new QLabel(QStringLiteral("售卡人："), sellers), 0, 0);
    sg->addWidget(edt_SellCardStaff, 0, 1);
    sg->addWidget(btn_AddSendMan, 0, 2);
    sg->addWidget(new QLabel(QStringLiteral("销售经理："), sellers), 1, 0);
    sg->addWidget(edt_SellManager, 1, 1);
    // After a new staff member is saved, the seller lookup is reset and given the saved name.
    connect(btn_AddSendMan, &QPushButton::clicked, this, [this] {
        TfrmAddSendMan add(this);
        if (add.exec() == QDialog::Accepted) {
            edt_SellCardStaff->ResetLookup();
            edt_SellCardStaff->setText(add.SavedName);
        }
    });
    return sellers;
}

QWidget *TFormSendOutCard::buildCardBox()
{
    auto *card = new QGroupBox(this);
    auto *cg = new QGridLayout(card);
    EdtCardNumber = new QLineEdit(m_opening.cardNumber, card);
    EdtCardNumber->setEnabled(false);
    EdtChargeTotal = moneyEdit(card);
    EdtChargeTotal->setEnabled(false);
    edt_CardMoney = moneyEdit(card);
    edt_CardMoney->setEnabled(false);
    edt_RechargeMoney = moneyEdit(card);
    // Replaces the moneyEdit validator with one without a minus, so a recharge cannot be typed
    // negative; the event filter also swallows the minus key.
    edt_RechargeMoney->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,9}(\\.\\d{0,2})?$")), edt_RechargeMoney));
    cg->addWidget(new QLabel(QStringLiteral("卡  号："), card), 0, 0);
    cg->addWidget(EdtCardNumber, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("费用："), card), 0, 2);
    cg->addWidget(EdtChargeTotal, 0, 3);
    cg->addWidget(new QLabel(QStringLiteral("制卡费："), card), 1, 0);
    cg->addWidget(edt_CardMoney, 1, 1);
    cg->addWidget(new QLabel(QStringLiteral("充值金额:"), card), 1, 2);
    cg->addWidget(edt_RechargeMoney, 1, 3);
    // textChanged fires on every keystroke and on setText, so the writes in showEvent also
    // rebalance cash and refresh the presents.
    connect(edt_RechargeMoney, &QLineEdit::textChanged, this, &TFormSendOutCard::rechargeChanged);
    connect(edt_RechargeMoney, &QLineEdit::editingFinished, this, &TFormSendOutCard::rechargeLeft);
    edt_RechargeMoney->installEventFilter(this);
    return card;
}

void TFormSendOutCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on each show; the setup runs once so showing again does not reset what the
    // operator entered.
    if (m_shown)
        return;
    m_shown = true;
    edt_CardMoney->setText(ChargeTotal.toString());
    edt_RechargeMoney->setText(ReChargeMoney.toString());
    RechargeNow = ReChargeMoney;
    rebalanceCash();
    // Editable only when the opening's enableStorage is 0; the right check below can still lock
    // it.
    edt_RechargeMoney->setEnabled(m_opening.enableStorage == 0);
    bool mayRecharge = false;
    // A read that throws leaves mayRecharge false, so the recharge is then set to 0 and locked.
    GuardDatabase(QStringLiteral("TFormSendOutCard.rights"), [&] { mayRecharge = GetPopedomCount(kRechargeRight); });
    if (!mayRecharge) {
        // This setText goes through rechargeChanged, so cash is rebalanced for a recharge of 0.
        edt_RechargeMoney->setText(QStringLiteral("0"));
        edt_RechargeMoney->setEnabled(false);
    }
    // Adjustment and free start with the current staff as approver when the right is held;
    // otherwise approve() sets the approver by a swipe.
    edtAdjustPay->setEnabled(StaffAdjustPopedom == 1);
    if (StaffAdjustPopedom == 1) {
        AdjustStaffID = CurrentStaffID;
        Edit_AdjustStaffName->setText(CurrentStaffName);
    }
    if (StaffAvoidPopedom == 1) {
        AvoidStaffID = CurrentStaffID;
        edt_AvoidStaffName->setText(CurrentStaffName);
    }
    showPayTypes();
    // Clears this machine's card-sale hand-over rows of every platform, so an earlier dialog's
    // payment is not read back as this one's.
    services::payments().DeleteTempAlipayInfo(MachineIP, services::kAllNetPayPlatforms, services::kNetPayCardSale);
    // Without online schemes the presents are given by default; with them the recharge is locked
    // and the activity panel replaces the present grids.
    if (!onlineSchemes()) {
        cb_PresentWine->setChecked(true);
    } else {
        edt_RechargeMoney->setEnabled(false);
        cb_PresentWine->setChecked(false);
        // The schemes take the presents' place beside the sale.
        cb_PresentWine->hide();
        dbg_PresentWine->hide();
        dbg_PresentTicket->hide();
        pnl_BuyCard->show();
        loadActivities();
    }
}

void TFormSendOutCard::rechargeChanged()
{
    const Fixed2 entered = amountOf(edt_RechargeMoney);
    // Only a new amount brings new presents: "100" rewritten as "100.00"
    // keeps the quantities the operator set.
    const bool sameAmount = m_presentsRecharge == entered;
    // RechargeNow is set before rebalancing because enteredPayments builds the charge from it, and
    // it is set even when the amount is the same.
    RechargeNow = entered;
    rebalanceCash();
    if (sameAmount)
        return;
    m_presentsRecharge = entered;
    refreshPresentLists();
}

void TFormSendOutCard::rechargeLeft()
{
    // Only an enabled recharge below the minimum is refused: with minimum 100 and 80 entered, the
    // message shows, 100 is written back and the edit keeps focus.
    if (!edt_RechargeMoney->isEnabled() || ReChargeMoney <= amountOf(edt_RechargeMoney))
        return;
    ShowMsg(QStringLiteral("当前充值金额小于最低充值金额：") + ReChargeMoney.toString());
    edt_RechargeMoney->setText(ReChargeMoney.toString());
    edt_RechargeMoney->setFocus();
}

void TFormSendOutCard::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts act only on buttons the operator could click.
    const auto press = [](QPushButton *b) {
        if (b->isEnabled() && b->isVisible())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F1:
        // F1 first rewrites the recharge with two decimals, 100 becoming 100.00; the amount is
        // unchanged, so rechargeChanged keeps the present quantities before OK is pressed.
        edt_RechargeMoney->setText(QString::number(amountOf(edt_RechargeMoney).toDouble(), 'f', 2));
        press(BtnOk);
        return;
    case Qt::Key_F2: press(BtnClear); return;
    case Qt::Key_F3: press(btn_AddSendMan); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;   // Enter moves the focus, never closes
    default: QDialog::keyPressEvent(event);
    }
}

bool TFormSendOutCard::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the minus key before the recharge edit sees it.
    if (watched == edt_RechargeMoney && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Minus)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormSendOutCard::reject()
{
    // Cancel is refused while any checked other payment holds online money the operator chooses to
    // keep; each asked payment may first be released if it can no longer pay the sale.
    for (int k = 0; k < 3; ++k)
        if (cb_other[k]->isChecked() && !mayDropOnlinePayment(k))
            return;
    services::payments().DeleteTempAlipayInfo(MachineIP, services::kAllNetPayPlatforms, services::kNetPayCardSale);
    QDialog::reject();
}

bool openSaleDialog(const SaleOpening &opening)
{
    TFormSendOutCard dialog(opening, QApplication::activeWindow());
    dialog.exec();
    // DealState is false unless set during the dialog, so closing without a sale reports false.
    return dialog.DealState;
}

} // namespace dc::members
