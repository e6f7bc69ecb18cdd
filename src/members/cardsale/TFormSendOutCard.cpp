#include "members/cardsale/TFormSendOutCard.h"

#include "core/failures/ErrorLog.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/OperatorLog.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/LookupEdit.h"
#include "core/controls/NumberPad.h"
#include "core/services/CardService.h"
#include "core/services/PaymentService.h"
#include "database/members/cardsale/BuyCardActivities.h"
#include "database/members/cardsale/CardSale.h"
#include "core/failures/DatabaseFailure.h"
#include "members/cardsale/MemberVouchers.h"
#include "members/cardsale/TfrmAddSendMan.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace dc::members {

namespace {

constexpr int kRechargeRight = 260111;
constexpr int kTicketQuantityRight = 2844;
constexpr int kGoodsQuantityRight = 2845;
constexpr int kWriteCardLogType = 89;
constexpr int kMemberCardSort = 1;
constexpr int kReadOnlyTool = 2;
constexpr int kRewritableTool = 5;

Fixed2 amountOf(const QLineEdit *e)
{
    return Fixed2::parse(e->text().trimmed());
}

QLineEdit *moneyEdit(QWidget *parent, int maxLength = 12)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setMaxLength(maxLength);
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}(\\.\\d{0,2})?$")), e));
    return e;
}

QString listText(const QStringList &values)
{
    QString out;
    for (const QString &v : values)
        out += v + QLatin1Char(',');
    return out;
}

} // namespace

TFormSendOutCard::TFormSendOutCard(const SaleOpening &opening, QWidget *parent)
    : QDialog(parent), m_opening(opening), ChargeTotal(opening.cardFee), ReChargeMoney(opening.minimumRecharge)
{
    buildLayout();
    SetCaption();
}

void TFormSendOutCard::SetCaption()
{
    if (CardType == 1)
        setWindowTitle(QStringLiteral("发会员卡"));
}

void TFormSendOutCard::buildLayout()
{
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    root->addLayout(left, 3);

    auto *sellers = new QGroupBox(this);
    auto *sg = new QGridLayout(sellers);
    edt_SellCardStaff = new TDictionaryExEdit(sellers);
    edt_SellCardStaff->SQL = QStringLiteral("SELECT StaffID, StaffName, StaffSpellCode, StaffCard FROM BL_V_StaffInfo "
                                            "WHERE StaffStatus = 0");
    edt_SellCardStaff->Columns = {{QStringLiteral("StaffName"), QStringLiteral("员工姓名"), 90},
                                  {QStringLiteral("StaffSpellCode"), QStringLiteral("简拼"), 70},
                                  {QStringLiteral("StaffCard"), QStringLiteral("员工卡号"), 90}};
    edt_SellCardStaff->setIndexFieldName(QStringLiteral("StaffSpellCode"));
    edt_SellCardStaff->ValueFieldName = QStringLiteral("StaffID");
    edt_SellManager = new TDictionaryExEdit(sellers);
    edt_SellManager->SQL = QStringLiteral("SELECT a.StaffID, StaffName, StaffSpellCode, a.StaffCode FROM RAZ_TBL_STAFF a "
                                          "JOIN BL_TBL_Staff_Add b ON a.StaffID = b.StaffID WHERE StaffStatus = 0");
    edt_SellManager->Columns = {{QStringLiteral("StaffName"), QStringLiteral("员工姓名"), 90},
                                {QStringLiteral("StaffCode"), QStringLiteral("员工编号"), 70},
                                {QStringLiteral("StaffSpellCode"), QStringLiteral("简拼"), 70}};
    edt_SellManager->setIndexFieldName(QStringLiteral("StaffSpellCode;StaffCode"));
    edt_SellManager->ValueFieldName = QStringLiteral("StaffID");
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
    left->addWidget(sellers);

    auto *card = new QGroupBox(this);
    auto *cg = new QGridLayout(card);
    EdtCardNumber = new QLineEdit(m_opening.cardNumber, card);
    EdtCardNumber->setEnabled(false);
    EdtChargeTotal = moneyEdit(card);
    EdtChargeTotal->setEnabled(false);
    edt_CardMoney = moneyEdit(card);
    edt_CardMoney->setEnabled(false);
    edt_RechargeMoney = moneyEdit(card);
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
    pnl_BuyCard = new QWidget(card);
    auto *bg = new QGridLayout(pnl_BuyCard);
    bg->setContentsMargins(0, 0, 0, 0);
    cmb_BuyCardPresent = new QComboBox(pnl_BuyCard);
    mmoAward = new QPlainTextEdit(pnl_BuyCard);
    mmoAward->setReadOnly(true);
    mmoAward->setMaximumHeight(60);
    bg->addWidget(new QLabel(QStringLiteral("使用线上充值购卡赠送方案"), pnl_BuyCard), 0, 0, 1, 3);
    bg->addWidget(new QLabel(QStringLiteral("线上售卡方案："), pnl_BuyCard), 1, 0);
    bg->addWidget(cmb_BuyCardPresent, 1, 1);
    btn_MemberPresentPlan = new QPushButton(QStringLiteral("重新获取方案"), pnl_BuyCard);
    btn_MemberPresentPlan->setAutoDefault(false);
    bg->addWidget(btn_MemberPresentPlan, 1, 2);
    bg->addWidget(mmoAward, 2, 0, 1, 3);
    pnl_BuyCard->hide();
    cg->addWidget(pnl_BuyCard, 2, 0, 1, 4);
    left->addWidget(card);

    auto *pay = new QGroupBox(this);
    auto *pg = new QGridLayout(pay);
    LbCash = new QLabel(pay);
    EdtCashPay = moneyEdit(pay);
    EdtCashPay->setEnabled(false);
    LbCredit = new QLabel(pay);
    EdtCreditPay = moneyEdit(pay);
    EdtCreditCardNumber = new QLineEdit(pay);
    EdtCreditCardNumber->setMaxLength(30);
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
    for (int k = 0; k < 3; ++k) {
        cb_other[k] = new QCheckBox(pay);
        edt_other[k] = moneyEdit(pay, 8);
        edt_other[k]->setEnabled(false);
        btn_other[k] = new QPushButton(QStringLiteral("支付"), pay);
        btn_other[k]->setEnabled(false);
        btn_other[k]->hide();
        pg->addWidget(cb_other[k], row, 0);
        pg->addWidget(edt_other[k], row, 1);
        pg->addWidget(btn_other[k], row++, 2);
        connect(cb_other[k], &QCheckBox::toggled, this, [this, k](bool on) { otherToggled(k, on); });
        connect(btn_other[k], &QPushButton::clicked, this, [this, k] { payOnline(k); });
        connect(edt_other[k], &QLineEdit::returnPressed, this, [this, k] {
            if (btn_other[k]->isVisible() && btn_other[k]->isEnabled())
                btn_other[k]->setFocus();
        });
    }
    auto *buttons = new QHBoxLayout;
    BtnClear = new QPushButton(QStringLiteral("清空[F2]"), pay);
    BtnOk = new QPushButton(QStringLiteral("确定[F1]"), pay);
    BtnCancel = new QPushButton(QStringLiteral("取消[ESC]"), pay);
    for (auto *b : {BtnClear, BtnOk, BtnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    pg->addLayout(buttons, row, 0, 1, 4);
    pg->setColumnMinimumWidth(0, 80);
    left->addWidget(pay);

    auto *presents = new QGroupBox(this);
    presents->setObjectName(QStringLiteral("pnl_Present"));
    auto *pv = new QVBoxLayout(presents);
    cb_PresentWine = new QCheckBox(QStringLiteral("开卡赠送物品"), presents);
    dbg_PresentWine = new QTableWidget(0, 4, presents);
    dbg_PresentWine->setHorizontalHeaderLabels(
        {QStringLiteral("物品名称"), QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("赠送类型")});
    dbg_PresentTicket = new QTableWidget(0, 2, presents);
    dbg_PresentTicket->setHorizontalHeaderLabels({QStringLiteral("欢唱劵名称"), QStringLiteral("数量")});
    for (auto *g : {dbg_PresentWine, dbg_PresentTicket}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->setDefaultSectionSize(22);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    pv->addWidget(cb_PresentWine);
    pv->addWidget(dbg_PresentWine, 2);
    pv->addWidget(dbg_PresentTicket, 1);
    presents->setFixedWidth(338);
    root->addWidget(presents);

    connect(BtnClear, &QPushButton::clicked, this, &TFormSendOutCard::ClearPaymentType);
    connect(BtnOk, &QPushButton::clicked, this, &TFormSendOutCard::okClicked);
    connect(BtnCancel, &QPushButton::clicked, this, &TFormSendOutCard::reject);
    connect(btn_AddSendMan, &QPushButton::clicked, this, [this] {
        TfrmAddSendMan add(this);
        if (add.exec() == QDialog::Accepted) {
            edt_SellCardStaff->ResetLookup();
            edt_SellCardStaff->setText(add.SavedName);
        }
    });
    connect(btnAvoid, &QPushButton::clicked, this, [this] { approve(true); });
    connect(btn_adjuest, &QPushButton::clicked, this, [this] { approve(false); });
    for (QLineEdit *e : {EdtCreditPay, edtAvoidPay, edtAdjustPay, edt_CZK, edt_ZP, edt_other[0], edt_other[1], edt_other[2]})
        connect(e, &QLineEdit::textChanged, this, &TFormSendOutCard::rebalanceCash);
    connect(edt_RechargeMoney, &QLineEdit::textChanged, this, &TFormSendOutCard::rechargeChanged);
    connect(edt_RechargeMoney, &QLineEdit::editingFinished, this, &TFormSendOutCard::rechargeLeft);
    connect(cb_PresentWine, &QCheckBox::toggled, this, &TFormSendOutCard::refreshPresentLists);
    connect(cmb_BuyCardPresent, &QComboBox::currentIndexChanged, this, &TFormSendOutCard::activityChanged);
    connect(btn_MemberPresentPlan, &QPushButton::clicked, this, &TFormSendOutCard::btn_MemberPresentPlanClick);
    for (QLineEdit *e : {EdtCashPay, edt_RechargeMoney, EdtCreditCardNumber})
        connect(e, &QLineEdit::returnPressed, BtnOk, [this] { BtnOk->setFocus(); });
    edt_RechargeMoney->installEventFilter(this);
    resize(794, 536);
}

void TFormSendOutCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    edt_CardMoney->setText(ChargeTotal.toString());
    edt_RechargeMoney->setText(ReChargeMoney.toString());
    RechargeNow = ReChargeMoney;
    rebalanceCash();
    edt_RechargeMoney->setEnabled(m_opening.enableStorage == 0);
    try {
        if (!GetPopedomCount(kRechargeRight)) {
            edt_RechargeMoney->setText(QStringLiteral("0"));
            edt_RechargeMoney->setEnabled(false);
        }
    } catch (const db::SqlFailure &f) {
        ReportSaveFailure(f, QStringLiteral("TFormSendOutCard.rights"));
        edt_RechargeMoney->setText(QStringLiteral("0"));
        edt_RechargeMoney->setEnabled(false);
    }
    edtAdjustPay->setEnabled(StaffAdjustPopedom == 1);
    if (StaffAdjustPopedom == 1) {
        AdjustStaffID = CurrentStaffID;
        Edit_AdjustStaffName->setText(CurrentStaffName);
    }
    if (StaffAvoidPopedom == 1) {
        AvoidStaffID = CurrentStaffID;
        edt_AvoidStaffName->setText(CurrentStaffName);
    }
    const auto caption = [](int entry) { return PayTypeNames[entry].PayName + QStringLiteral(":"); };
    const std::pair<QLabel *, QLineEdit *> plain[] = {
        {LbCash, EdtCashPay}, {LbCredit, EdtCreditPay}, {lbl_CZK, edt_CZK}, {lbl_ZP, edt_ZP}};
    const int entries[] = {db::PayCash, db::PayCredit, db::PayStoredValue, db::PayCheque};
    for (int i = 0; i < 4; ++i) {
        plain[i].first->setText(caption(entries[i]));
        plain[i].first->setEnabled(PayTypeNames[entries[i]].Enabled);
        if (i > 0)
            plain[i].second->setEnabled(PayTypeNames[entries[i]].Enabled);
    }
    EdtCreditCardNumber->setEnabled(PayTypeNames[db::PayCredit].Enabled);
    lbAvoid->setText(caption(db::PayAvoid));
    lbAvoid->setEnabled(StaffAvoidPopedom == 1 && PayTypeNames[db::PayAvoid].Enabled);
    edtAvoidPay->setEnabled(lbAvoid->isEnabled());
    for (int k = 0; k < 3; ++k) {
        const TPayTypeEntry &e = PayTypeNames[db::PayOther1 + k];
        cb_other[k]->setText(e.PayName);
        cb_other[k]->setEnabled(e.Enabled);
        btn_other[k]->setVisible(e.BindAlipay != 0);
    }
    services::payments().DeleteTempAlipayInfo(MachineIP, services::kAllNetPayPlatforms, services::kNetPayCardSale);
    if (MemberPresentPlan == 0 || MemberPresentPlan == -1) {
        cb_PresentWine->setChecked(true);
    } else {
        edt_RechargeMoney->setEnabled(false);
        cb_PresentWine->setChecked(false);
        cb_PresentWine->hide();
        dbg_PresentWine->hide();
        dbg_PresentTicket->hide();
        pnl_BuyCard->show();
        loadActivities();
    }
}

SalePayments TFormSendOutCard::enteredPayments() const
{
    SalePayments p;
    p.cardNumber = EdtCardNumber->text();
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
    EdtCashPay->setText(p.balancingCash().toString());
    EdtChargeTotal->setText(p.chargeTotal.toString());
}

void TFormSendOutCard::rechargeChanged()
{
    RechargeNow = amountOf(edt_RechargeMoney);
    rebalanceCash();
    refreshPresentLists();
}

void TFormSendOutCard::rechargeLeft()
{
    if (!edt_RechargeMoney->isEnabled() || ReChargeMoney <= amountOf(edt_RechargeMoney))
        return;
    ShowMsg(QStringLiteral("当前充值金额小于最低充值金额：") + ReChargeMoney.toString());
    edt_RechargeMoney->setText(ReChargeMoney.toString());
    edt_RechargeMoney->setFocus();
}

void TFormSendOutCard::ClearPaymentType()
{
    for (QLineEdit *e : {EdtCreditPay, edtAvoidPay, edtAdjustPay, edt_CZK, edt_ZP})
        e->setText(QStringLiteral("0"));
    EdtCreditCardNumber->clear();
    rebalanceCash();
}

void TFormSendOutCard::refreshPresentLists()
{
    m_openingGoods.clear();
    m_fullGoods.clear();
    m_tickets.clear();
    try {
        if (cb_PresentWine->isChecked()) {
            QSqlQuery q = db::exec(acnRAZCharge(),
                                   QStringLiteral("SELECT a.WineMaterialID, b.MaterName, a.PresentNumber, b.MaterialUnit "
                                                  "FROM BL_TBL_MemberGradePresentSet a "
                                                  "JOIN BL_TBL_MaterialCode b ON a.WineMaterialID = b.WineMaterialID "
                                                  "WHERE a.GradeID = ? ORDER BY a.MemberGradePresentSetID"),
                                   {m_opening.gradeId});
            while (q.next())
                m_openingGoods << Goods{q.value(0).toInt(), q.value(1).toString(), Fixed2::fromVariant(q.value(2)),
                                        q.value(3).toString(), QStringLiteral("开卡")};
        }
        const db::RechargeRule rule = db::chooseRechargeRule(acnRAZCharge(), m_opening.gradeId, RechargeNow);
        if (rule.ruleId != 0) {
            QSqlQuery g = db::exec(acnRAZCharge(),
                                   QStringLiteral("SELECT a.WineMaterialID, b.MaterName, a.PresentNumber, b.MaterialUnit "
                                                  "FROM BL_TBL_GradePresentWine a "
                                                  "JOIN BL_TBL_MaterialCode b ON a.WineMaterialID = b.WineMaterialID "
                                                  "WHERE a.MemberFullCostRuleID = ? ORDER BY a.GradePresentWineID"),
                                   {rule.ruleId});
            while (g.next())
                m_fullGoods << Goods{g.value(0).toInt(), g.value(1).toString(),
                                     Fixed2::fromHundredths(Fixed2::fromVariant(g.value(2)).hundredths() * rule.multiplier),
                                     g.value(3).toString(), QStringLiteral("充值")};
            QSqlQuery t = db::exec(acnRAZCharge(),
                                   QStringLiteral("SELECT a.CarolTicketID, b.Name, a.PresentNumber FROM BL_TBL_GradePresentTicket a "
                                                  "JOIN bl_tbl_carolticket b ON a.CarolTicketID = b.CarolTicketID "
                                                  "WHERE a.MemberFullCostRuleID = ? ORDER BY a.GradePresentTicketID"),
                                   {rule.ruleId});
            while (t.next())
                m_tickets << Ticket{t.value(0).toInt(), t.value(1).toString(), t.value(2).toInt() * rule.multiplier};
        }
    } catch (const db::SqlFailure &f) {
        ReportSaveFailure(f, QStringLiteral("TFormSendOutCard.presents"));
    }
    showPresentLists();
}

void TFormSendOutCard::showPresentLists()
{
    const QList<Goods> goods = m_openingGoods + m_fullGoods;
    dbg_PresentWine->setRowCount(int(goods.size()));
    for (int r = 0; r < goods.size(); ++r) {
        const Goods &g = goods[r];
        // The quantity is shown by the cell's own label beside its edit button.
        const QString cells[] = {g.name, QString(), g.unit, g.type};
        for (int c = 0; c < 4; ++c)
            dbg_PresentWine->setItem(r, c, new QTableWidgetItem(cells[c]));
        dbg_PresentWine->item(r, 2)->setTextAlignment(Qt::AlignCenter);
        dbg_PresentWine->item(r, 0)->setData(Qt::UserRole, g.id);
        addEditButton(dbg_PresentWine, r, g.number.toString(), &TFormSendOutCard::DBGridEh1Columns1EditButtonClick);
        // A row set to 0 is not given: it is hidden until the lists are rebuilt.
        dbg_PresentWine->setRowHidden(r, g.number <= Fixed2());
    }
    dbg_PresentTicket->setRowCount(int(m_tickets.size()));
    for (int r = 0; r < m_tickets.size(); ++r) {
        const QString number = QString::number(m_tickets[r].number);
        dbg_PresentTicket->setItem(r, 0, new QTableWidgetItem(m_tickets[r].name));
        dbg_PresentTicket->setItem(r, 1, new QTableWidgetItem);
        dbg_PresentTicket->item(r, 0)->setData(Qt::UserRole, m_tickets[r].id);
        addEditButton(dbg_PresentTicket, r, number, &TFormSendOutCard::dbg_PresentTicketListColumns1EditButtonClick);
        dbg_PresentTicket->setRowHidden(r, m_tickets[r].number <= 0);
    }
}

void TFormSendOutCard::addEditButton(QTableWidget *grid, int row, const QString &number,
                                     void (TFormSendOutCard::*edit)())
{
    auto *cell = new QWidget(grid);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(new QLabel(number, cell), 1);
    auto *button = new QToolButton(cell);
    button->setText(QStringLiteral("…"));
    button->setObjectName(QStringLiteral("editQuantity"));
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, grid, row, edit] {
        grid->setCurrentCell(row, 1);
        (this->*edit)();
    });
    grid->setCellWidget(row, 1, cell);
}

namespace {

// The new quantity of a present row: nullopt when the operator lacks the
// right, cancels, or declines to drop the row.
std::optional<int> askPresentQuantity(int right, int current, const QString &noRight, const QString &dropQuestion)
{
    if (!GetPopedomCount(right)) {
        ShowMsg(noRight);
        return std::nullopt;
    }
    const int number = InputNumber(current);
    if (number == 0 && ShowMsg(dropQuestion, 2) != mrYes)
        return std::nullopt;
    return number;
}

// Puts the cursor back on the present row of `id` after the list was rebuilt.
void selectPresentRow(QTableWidget *grid, int id)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (!grid->isRowHidden(r) && grid->item(r, 0)->data(Qt::UserRole).toInt() == id) {
            grid->setCurrentCell(r, 1);
            return;
        }
}

} // namespace

void TFormSendOutCard::DBGridEh1Columns1EditButtonClick()
{
    const int row = dbg_PresentWine->currentRow();
    const qsizetype opening = m_openingGoods.size();
    if (row < 0 || row >= opening + m_fullGoods.size())
        return;
    Goods &goods = row < opening ? m_openingGoods[row] : m_fullGoods[row - opening];
    const int id = goods.id;
    const auto number = askPresentQuantity(kGoodsQuantityRight, int(goods.number.hundredths() / 100),
                                           QStringLiteral("您没有修改物品赠送数量的权限,请确认！"),
                                           QStringLiteral("数量设为0时该物品将不被保存，是否继续？"));
    if (!number)
        return;
    goods.number = Fixed2::fromWhole(*number);
    showPresentLists();
    selectPresentRow(dbg_PresentWine, id);
}

void TFormSendOutCard::dbg_PresentTicketListColumns1EditButtonClick()
{
    const int row = dbg_PresentTicket->currentRow();
    if (row < 0 || row >= m_tickets.size())
        return;
    const int id = m_tickets[row].id;
    const auto number = askPresentQuantity(kTicketQuantityRight, m_tickets[row].number,
                                           QStringLiteral("您没有修改欢唱劵赠送数量的权限,请确认！"),
                                           QStringLiteral("数量设为0时该欢唱劵将不被保存，是否继续？"));
    if (!number)
        return;
    m_tickets[row].number = *number;
    showPresentLists();
    selectPresentRow(dbg_PresentTicket, id);
}

void TFormSendOutCard::btn_MemberPresentPlanClick()
{
    QString reply;
    if (services::payments().BuyCardPresent(reply) != 0) {
        ShowMsg(reply);
        return;
    }
    const QString parseFailed = QStringLiteral("解析json协议异常:") + reply;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        ShowMsg(parseFailed);
        return;
    }
    const QJsonObject root = doc.object();
    if (const int ret = root.value(QStringLiteral("ret")).toInt(); ret != 0) {
        ShowMsg(root.value(QStringLiteral("msg")).toString() + QStringLiteral("(errcode=%1)").arg(ret));
        return;
    }
    if (!root.value(QStringLiteral("data")).isArray())
        return;
    QString errors;
    for (const QJsonValue &item : root.value(QStringLiteral("data")).toArray()) {
        const QJsonObject a = item.toObject();
        const auto money = [&a](const char *key) { return Fixed2::fromDouble(a.value(QLatin1String(key)).toDouble()); };
        db::BuyCardActivity activity;
        activity.activityId = a.value(QStringLiteral("activity_id")).toString();
        activity.activityName = a.value(QStringLiteral("activity_name")).toString();
        activity.awardRemark = a.value(QStringLiteral("award_remark")).toString();
        activity.buyCardMoney = money("buycardmoney");
        activity.cashMoney = money("cashmoney");
        activity.gradeId = a.value(QStringLiteral("grade_id")).toInt();
        activity.presentMoney = money("presentmoney");
        activity.ruleType = a.value(QStringLiteral("ruletype")).toInt();
        activity.status = a.value(QStringLiteral("status")).toInt();
        const db::ProcResult r = db::BL_HV_WX_SetMemberBuyCard(acnRAZCharge(), activity);
        if (isDatabaseFailure(r))
            WriteErrorLog(r.failedStatement, QStringLiteral("BL_HV_WX_SetMemberBuyCard"), r.logText());
        if (!r.ok())
            errors += r.ErrorMessage + QLatin1Char(';');
    }
    ShowMsg(errors.isEmpty() ? QStringLiteral("刷新成功") : errors);
}

TFormSendOutCard::PresentLists TFormSendOutCard::presentLists() const
{
    PresentLists l;
    const auto fill = [](const QList<Goods> &goods, QString &ids, QString &numbers) {
        QStringList i, n;
        for (const Goods &g : goods)
            if (g.number > Fixed2()) {
                i << QString::number(g.id);
                n << g.number.toString();
            }
        ids = listText(i);
        numbers = listText(n);
    };
    fill(m_openingGoods, l.goodsIds, l.goodsNumbers);
    fill(m_fullGoods, l.fullGoodsIds, l.fullGoodsNumbers);
    QStringList ti, tn;
    for (const Ticket &t : m_tickets)
        if (t.number > 0) {
            ti << QString::number(t.id);
            tn << QString::number(t.number);
        }
    l.ticketIds = listText(ti);
    l.ticketNumbers = listText(tn);
    return l;
}

void TFormSendOutCard::loadActivities()
{
    const QSignalBlocker block(cmb_BuyCardPresent);
    cmb_BuyCardPresent->clear();
    try {
        QSqlQuery q = db::exec(acnRAZCharge(),
                               QStringLiteral("SELECT ActivityID, ActivityName FROM BL_TBL_MemberBuyCard "
                                              "WHERE Status = 0 AND GradeID = ? ORDER BY ActivityName"),
                               {m_opening.gradeId});
        while (q.next())
            cmb_BuyCardPresent->addItem(q.value(1).toString(), q.value(0).toString());
    } catch (const db::SqlFailure &f) {
        ReportSaveFailure(f, QStringLiteral("TFormSendOutCard.activities"));
    }
    cmb_BuyCardPresent->setCurrentIndex(cmb_BuyCardPresent->count() > 0 ? 0 : -1);
    activityChanged();
}

void TFormSendOutCard::activityChanged()
{
    Fixed2 fee, recharge;
    QString award;
    const QString id = cmb_BuyCardPresent->currentData().toString();
    if (!id.isEmpty()) {
        try {
            QSqlQuery q = db::exec(acnRAZCharge(),
                                   QStringLiteral("SELECT AwardRemark, BuyCardMoney, CashMoney FROM BL_TBL_MemberBuyCard "
                                                  "WHERE ActivityID = ?"),
                                   {id});
            if (q.next()) {
                award = q.value(0).toString();
                fee = Fixed2::fromVariant(q.value(1));
                recharge = Fixed2::fromVariant(q.value(2));
            }
        } catch (const db::SqlFailure &f) {
            ReportSaveFailure(f, QStringLiteral("TFormSendOutCard.activity"));
        }
    }
    ChargeTotal = fee;
    ReChargeMoney = recharge;
    edt_CardMoney->setText(fee.toString());
    edt_RechargeMoney->setText(recharge.toString());
    rechargeChanged();
    mmoAward->setPlainText(QStringLiteral("赠送信息概览:\n") + award);
}

void TFormSendOutCard::approve(bool avoid)
{
    const services::StaffIdentity who = services::cards().ValidateStaffIdentity(
        avoid ? services::IdentityMode::AvoidRight : services::IdentityMode::AdjustRight);
    if (who.staffId <= 0)
        return;
    if (avoid) {
        AvoidStaffID = QString::number(who.staffId);
        edt_AvoidStaffName->setText(who.staffName);
        lbAvoid->setEnabled(true);
        edtAvoidPay->setEnabled(true);
    } else {
        AdjustStaffID = QString::number(who.staffId);
        Edit_AdjustStaffName->setText(who.staffName);
        edtAdjustPay->setEnabled(true);
    }
}

bool TFormSendOutCard::mayDropOnlinePayment(int k)
{
    if (OnlinePaid[k] <= Fixed2())
        return true;
    return ShowMsg(PayTypeNames[db::PayOther1 + k].PayName
                       + QStringLiteral("已完成线上支付，放弃后该笔支付不用于本次售卡（支付记录保留），是否继续？"),
                   2)
        == mrYes;
}

void TFormSendOutCard::otherToggled(int k, bool on)
{
    if (!on && !mayDropOnlinePayment(k)) {
        const QSignalBlocker block(cb_other[k]);
        cb_other[k]->setChecked(true);
        return;
    }
    edt_other[k]->setText(QStringLiteral("0"));
    edt_other[k]->setEnabled(on);
    btn_other[k]->setEnabled(on);
    if (on) {
        edt_other[k]->setFocus();
        return;
    }
    const int binding = PayTypeNames[db::PayOther1 + k].BindAlipay;
    if (binding != 0)
        services::payments().DeleteTempAlipayInfo(MachineIP, binding - 1, services::kNetPayCardSale);
    OnlinePaid[k] = {};
    OnlineRecord[k] = 0;
}

void TFormSendOutCard::payOnline(int k)
{
    const int binding = PayTypeNames[db::PayOther1 + k].BindAlipay;
    if (binding == 0)
        return;
    services::NetPayRequest request;
    request.amount = amountOf(edt_other[k]);
    request.shopNo = ShopNo;
    request.staffId = CurrentStaffID;
    request.staffToExcel = StaffToExcel;
    request.staffPrintReport = StaffPrintReport;
    services::payments().ShowNetPayDialog(request, binding - 1, services::kNetPayCardSale);
    const services::TempNetPay paid =
        services::payments().GetTempAlipayPay(MachineIP, binding - 1, services::kNetPayCardSale);
    OnlinePaid[k] = paid.amount;
    OnlineRecord[k] = paid.recordId;
    if (paid.amount > Fixed2())
        edt_other[k]->setText(paid.amount.toString());
    edt_other[k]->setFocus();
}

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
    if (QWidget *w = fieldWidget(failure->field); w && w->isEnabled())
        w->setFocus();
    return false;
}

void TFormSendOutCard::okClicked()
{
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

QString TFormSendOutCard::GetStaffIDByName(const QString &name) const
{
    return GetSQLString(QStringLiteral("SELECT StaffID FROM BL_V_StaffInfo WHERE StaffStatus = 0 AND StaffName = ?"),
                        {name.trimmed()});
}

void TFormSendOutCard::SaveData()
{
    db::SellCardsInput in;
    try {
        if (!CheckOfflineMemberOperation(12, -1, -1, QString()))
            return;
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
            in.sellCardStaffId = edt_SellCardStaff->SelectedValue.isEmpty() ? GetStaffIDByName(edt_SellCardStaff->text())
                                                                              : edt_SellCardStaff->SelectedValue;
        if (!edt_SellManager->text().trimmed().isEmpty())
            in.sellManager = edt_SellManager->SelectedValue;
        in.needMemberPresent = cb_PresentWine->isChecked() ? 0 : 1;
        in.machineIp = MachineIP;
        in.activityId = pnl_BuyCard->isVisible() ? cmb_BuyCardPresent->currentData().toString() : QString();
        for (int k = 0; k < 3; ++k)
            in.onlinePayRecordId[k] = cb_other[k]->isChecked() ? OnlineRecord[k] : 0;
    } catch (const db::SqlFailure &f) {
        ReportSaveFailure(f, QStringLiteral("TFormSendOutCard.SaveData"));
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const db::ProcResult r = db::BL_HV_SellCards(acnRAZCharge(), in);
    QApplication::restoreOverrideCursor();
    if (!r.ok()) {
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
    try {
        writeCard(changeId);
    } catch (const db::SqlFailure &f) {
        WriteErrorLog(f.statement(), QStringLiteral("TFormSendOutCard.writeCard"), f.databaseError());
        ShowMsg(QStringLiteral("售卡已完成，写卡记录失败，请检查会员卡。"));
    }
}

void TFormSendOutCard::writeCard(int changeId)
{
    const int tool = GetMemberCardToolType(m_opening.memberId);
    if (tool == kReadOnlyTool)
        return;
    if (ShowMsg(QStringLiteral("是否写卡？"), 2) != mrYes)
        return;
    const auto writes = [this] {
        return GetSQLInt(QStringLiteral("SELECT WriteCardTime FROM RAZ_TBL_Customer WHERE MemberID = ?"),
                         {m_opening.memberId});
    };
    const int before = writes();
    if (tool != kRewritableTool)
        services::cards().WriteCardNumber(kMemberCardSort, tool, EdtCardNumber->text().trimmed());
    else
        services::cards().PrintVisualCard(m_opening.memberId, QString::number(changeId), 1, true, true, false);
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT CardNum, WriteCardTime FROM RAZ_TBL_Customer WHERE MemberID = ?"),
                           {m_opening.memberId});
    // Only a write that the card layer counted is logged.
    if (!q.next() || q.value(1).toInt() <= before)
        return;
    TOperatorLog log;
    log.OperatType = kWriteCardLogType;
    log.OperatTypeName = QStringLiteral("会员写卡");
    log.SourceCheckoutID = -1;
    log.TargetCheckOutID = m_opening.memberId;
    log.Remark = QStringLiteral("第%1次写卡(%2)").arg(q.value(1).toInt() - 1).arg(q.value(0).toString());
    FillOperatorLog(log);
    WriteOperatorLog(log);
}

void TFormSendOutCard::keyPressEvent(QKeyEvent *event)
{
    const auto press = [](QPushButton *b) {
        if (b->isEnabled() && b->isVisible())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F1:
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
    if (watched == edt_RechargeMoney && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Minus)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormSendOutCard::reject()
{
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
    return dialog.DealState;
}

} // namespace dc::members
