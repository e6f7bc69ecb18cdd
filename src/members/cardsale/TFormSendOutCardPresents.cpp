/*
 * Builds and runs the sale dialog's presents side: the goods and voucher grids, and the panel for
 * online card-sale activities. refreshPresentLists fills m_presents from the database, and
 * showPresentLists draws the grids from it. The quantity buttons edit m_presents by row index and
 * then redraw, so grid row r must always match entry r of m_presents. The activity panel fetches
 * activities from the payment service and stores them. Its combo box then loads the terms of the
 * chosen activity into the card fee and recharge fields.
 */
#include "members/cardsale/TFormSendOutCard.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/NumberPad.h"
#include "core/grid/ColumnFit.h"
#include "core/failures/DatabaseFailure.h"
#include "core/failures/ErrorLog.h"
#include "core/login/Rights.h"
#include "core/services/PaymentService.h"
#include "core/settings/SystemParameters.h"
#include "database/members/cardsale/BuyCardActivities.h"
#include "members/cardsale/CardSaleQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace dc::members {

namespace {

constexpr int kTicketQuantityRight = 2844;
constexpr int kGoodsQuantityRight = 2845;

// The new quantity of a present row, a whole number as the number pad takes
// it: nullopt when the operator lacks the right, closes the pad, or declines
// to drop the row. A closed pad keeps the row's quantity as it is, also one
// stored with hundredths.
std::optional<int> askPresentQuantity(int right, const QString &noRight, const QString &dropQuestion)
{
    // The right is checked before the pad opens, so an operator without it is never asked for a
    // number.
    if (!GetPopedomCount(right)) {
        ShowMsg(noRight);
        return std::nullopt;
    }
    // The pad answers no number below 0, so this default tells its closing
    // from any number typed.
    constexpr int kPadClosed = -1;
    const int number = InputNumber(kPadClosed);
    if (number == kPadClosed)
        return std::nullopt;
    // A zero is kept only after a yes to the question. Any other answer leaves the row as it was,
    // so a slip on the pad cannot silently drop a present.
    if (number == 0 && ShowMsg(dropQuestion, 2) != mrYes)
        return std::nullopt;
    return number;
}

// Puts the cursor back on the present row of `id` after the list was rebuilt.
void selectPresentRow(QTableWidget *grid, int id)
{
    // Hidden rows are skipped because a row set to zero stays in the grid but hidden. If the id is
    // found only on hidden rows, the cursor is left where the rebuild put it.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (!grid->isRowHidden(r) && grid->item(r, 0)->data(Qt::UserRole).toInt() == id) {
            grid->setCurrentCell(r, 1);
            return;
        }
}

} // namespace

QWidget *TFormSendOutCard::buildPresentBox()
{
    auto *presents = new QGroupBox(this);
    presents->setObjectName(QStringLiteral("pnl_Present"));
    auto *pv = new QVBoxLayout(presents);
    cb_PresentWine = new QCheckBox(QStringLiteral("开卡赠送物品"), presents);
    // Goods take four columns and vouchers two. Column 1 of each holds the quantity through a cell
    // widget from addEditButton, not through item text.
    dbg_PresentWine = new QTableWidget(0, 4, presents);
    dbg_PresentWine->setHorizontalHeaderLabels(
        {QStringLiteral("物品名称"), QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("赠送类型")});
    dbg_PresentTicket = new QTableWidget(0, 2, presents);
    dbg_PresentTicket->setHorizontalHeaderLabels({QStringLiteral("欢唱劵名称"), QStringLiteral("数量")});
    for (auto *g : {dbg_PresentWine, dbg_PresentTicket}) {
        // Quantities change only through the edit buttons and the number pad, never by typing in a
        // cell.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->setDefaultSectionSize(22);
        g->verticalHeader()->hide();
    }
    pv->addWidget(cb_PresentWine);
    // The stretch factors give the goods grid twice the spare height of the voucher grid or the
    // activity panel.
    pv->addWidget(dbg_PresentWine, 2);
    pv->addWidget(dbg_PresentTicket, 1);
    pv->addWidget(buildBuyCardPanel(presents), 1);
    presents->setFixedWidth(338);
    // Ticking or clearing the box rebuilds both lists, because the opening goods are read only
    // while it is ticked.
    connect(cb_PresentWine, &QCheckBox::toggled, this, &TFormSendOutCard::refreshPresentLists);
    return presents;
}

QWidget *TFormSendOutCard::buildBuyCardPanel(QWidget *parent)
{
    pnl_BuyCard = new QWidget(parent);
    auto *bg = new QGridLayout(pnl_BuyCard);
    bg->setContentsMargins(0, 0, 0, 0);
    cmb_BuyCardPresent = new QComboBox(pnl_BuyCard);
    mmoAward = new QPlainTextEdit(pnl_BuyCard);
    mmoAward->setReadOnly(true);
    bg->addWidget(new QLabel(QStringLiteral("使用线上充值购卡赠送方案"), pnl_BuyCard), 0, 0, 1, 3);
    bg->addWidget(new QLabel(QStringLiteral("线上售卡方案："), pnl_BuyCard), 1, 0);
    bg->addWidget(cmb_BuyCardPresent, 1, 1);
    btn_MemberPresentPlan = new QPushButton(QStringLiteral("重新获取方案"), pnl_BuyCard);
    btn_MemberPresentPlan->setAutoDefault(false);
    bg->addWidget(btn_MemberPresentPlan, 1, 2);
    bg->addWidget(mmoAward, 2, 0, 1, 3);
    // The panel starts hidden; nothing here shows it.
    pnl_BuyCard->hide();
    // A new selection reloads the fee and recharge amounts through activityChanged. loadActivities
    // blocks this signal while it refills the box.
    connect(cmb_BuyCardPresent, &QComboBox::currentIndexChanged, this, &TFormSendOutCard::activityChanged);
    connect(btn_MemberPresentPlan, &QPushButton::clicked, this, &TFormSendOutCard::btn_MemberPresentPlanClick);
    return pnl_BuyCard;
}

void TFormSendOutCard::refreshPresentLists()
{
    // The old presents are cleared first, so a database failure inside the guard leaves empty
    // lists on screen rather than stale ones.
    m_presents = {};
    GuardDatabase(QStringLiteral("TFormSendOutCard.presents"), [this] {
        if (cb_PresentWine->isChecked())
            m_presents.setOpeningGoods(gradeOpeningGoods(m_opening.gradeId));
        const db::RechargeRule rule = db::chooseRechargeRule(acnRAZCharge(), m_opening.gradeId, RechargeNow);
        // A ruleId of 0 means no recharge rule applies to this grade and amount, so no rule
        // presents are added.
        if (rule.ruleId != 0)
            m_presents.setRulePresents(rechargeRuleGoods(rule.ruleId), rechargeRuleTickets(rule.ruleId), rule.multiplier);
    });
    showPresentLists();
}

void TFormSendOutCard::showPresentLists()
{
    const QList<PresentGoods> goods = m_presents.goods();
    // Rows are never removed for a zero quantity, only hidden. That keeps the row index equal to
    // the index in m_presents that the edit handlers pass to setGoodsQuantity.
    dbg_PresentWine->setRowCount(int(goods.size()));
    for (int r = 0; r < goods.size(); ++r) {
        const PresentGoods &g = goods[r];
        // The quantity is shown by the cell's own label beside its edit button.
        const QString cells[] = {g.name, QString(), g.unit, m_presents.goodsKind(r)};
        for (int c = 0; c < 4; ++c)
            dbg_PresentWine->setItem(r, c, new QTableWidgetItem(cells[c]));
        dbg_PresentWine->item(r, 2)->setTextAlignment(Qt::AlignCenter);
        dbg_PresentWine->item(r, 0)->setData(Qt::UserRole, g.id);
        // The button's label shows the quantity as text, so a quantity stored with hundredths
        // appears as stored.
        addEditButton(dbg_PresentWine, r, g.number.toString(), &TFormSendOutCard::DBGridEh1Columns1EditButtonClick);
        // A row that is not given is hidden until the lists are rebuilt.
        dbg_PresentWine->setRowHidden(r, !CardPresentRules::isGiven(g.number));
    }
    // The reference is used only while m_presents stays unchanged during this loop.
    const QList<PresentTicket> &tickets = m_presents.tickets();
    dbg_PresentTicket->setRowCount(int(tickets.size()));
    for (int r = 0; r < tickets.size(); ++r) {
        dbg_PresentTicket->setItem(r, 0, new QTableWidgetItem(tickets[r].name));
        // An empty item sits under the cell widget so column 1 has an item like the other columns.
        dbg_PresentTicket->setItem(r, 1, new QTableWidgetItem);
        dbg_PresentTicket->item(r, 0)->setData(Qt::UserRole, tickets[r].id);
        addEditButton(dbg_PresentTicket, r, QString::number(tickets[r].number),
                      &TFormSendOutCard::dbg_PresentTicketListColumns1EditButtonClick);
        dbg_PresentTicket->setRowHidden(r, !CardPresentRules::isGiven(tickets[r].number));
    }
    FitGridColumns(dbg_PresentWine);
    FitGridColumns(dbg_PresentTicket);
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
    // The captured row stays valid because each redraw replaces every cell widget and its button.
    // The current cell is set first because the handlers read currentRow to find the row.
    connect(button, &QToolButton::clicked, this, [this, grid, row, edit] {
        grid->setCurrentCell(row, 1);
        (this->*edit)();
    });
    // Setting a new cell widget replaces the one a previous redraw put there.
    grid->setCellWidget(row, 1, cell);
}

void TFormSendOutCard::DBGridEh1Columns1EditButtonClick()
{
    const int row = dbg_PresentWine->currentRow();
    // This guard covers an unselected grid (row -1) and a current row beyond the list.
    if (row < 0 || row >= m_presents.goods().size())
        return;
    // The id is taken before the change because the redraw loses the selection; selectPresentRow
    // uses it to put the cursor back.
    const int id = m_presents.goods()[row].id;
    const auto number = askPresentQuantity(kGoodsQuantityRight, QStringLiteral("您没有修改物品赠送数量的权限,请确认！"),
                                           QStringLiteral("数量设为0时该物品将不被保存，是否继续？"));
    if (!number)
        return;
    m_presents.setGoodsQuantity(row, *number);
    showPresentLists();
    selectPresentRow(dbg_PresentWine, id);
}

void TFormSendOutCard::dbg_PresentTicketListColumns1EditButtonClick()
{
    const int row = dbg_PresentTicket->currentRow();
    if (row < 0 || row >= m_presents.tickets().size())
        return;
    // The voucher handler works the same way as the goods one, but with its own right and
    // messages.
    const int id = m_presents.tickets()[row].id;
    const auto number = askPresentQuantity(kTicketQuantityRight, QStringLiteral("您没有修改欢唱劵赠送数量的权限,请确认！"),
                                           QStringLiteral("数量设为0时该欢唱劵将不被保存，是否继续？"));
    if (!number)
        return;
    m_presents.setTicketQuantity(row, *number);
    showPresentLists();
    selectPresentRow(dbg_PresentTicket, id);
}

void TFormSendOutCard::btn_MemberPresentPlanClick()
{
    QString reply;
    // A nonzero return means the service call failed. The reply then holds the text to show rather
    // than JSON.
    if (services::payments().BuyCardPresent(reply) != 0) {
        ShowMsg(reply);
        return;
    }
    const QString parseFailed = QStringLiteral("解析json协议异常:") + reply;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    // A reply that is not valid JSON, or whose top level is not an object, is reported together
    // with the raw reply.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        ShowMsg(parseFailed);
        return;
    }
    const QJsonObject root = doc.object();
    // A nonzero ret is shown with the server's msg and the code, e.g. ret 5 appends "(errcode=5)".
    if (const int ret = root.value(QStringLiteral("ret")).toInt(); ret != 0) {
        ShowMsg(root.value(QStringLiteral("msg")).toString() + QStringLiteral("(errcode=%1)").arg(ret));
        return;
    }
    // With no data array there is nothing to store, and the operator gets no message.
    if (!root.value(QStringLiteral("data")).isArray())
        return;
    QString errors;
    for (const QJsonValue &item : root.value(QStringLiteral("data")).toArray()) {
        const QJsonObject a = item.toObject();
        // Amounts arrive as JSON numbers and go through double to Fixed2; a missing key reads as
        // 0.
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
        // Each activity is stored on its own, so one refusal does not stop the rest. Database
        // failures are also written to the error log.
        const db::ProcResult r = db::BL_HV_WX_SetMemberBuyCard(acnRAZCharge(), activity);
        if (isDatabaseFailure(r))
            WriteErrorLog(r.failedStatement, QStringLiteral("BL_HV_WX_SetMemberBuyCard"), r.logText());
        if (!r.ok())
            errors += r.ErrorMessage + QLatin1Char(';');
    }
    ShowMsg(errors.isEmpty() ? QStringLiteral("刷新成功") : errors);
}

void TFormSendOutCard::loadActivities()
{
    // Blocking signals stops clear() and each addItem from calling activityChanged. It is then
    // called once explicitly below.
    const QSignalBlocker block(cmb_BuyCardPresent);
    cmb_BuyCardPresent->clear();
    GuardDatabase(QStringLiteral("TFormSendOutCard.activities"), [this] {
        for (const BuyCardChoice &c : activeBuyCardActivities(m_opening.gradeId))
            cmb_BuyCardPresent->addItem(c.activityName, c.activityId);
    });
    // The first activity is chosen when there is one. An empty box gets -1, and activityChanged
    // then falls back to default terms.
    cmb_BuyCardPresent->setCurrentIndex(cmb_BuyCardPresent->count() > 0 ? 0 : -1);
    activityChanged();
}

bool TFormSendOutCard::onlineSchemes()
{
    // A MemberPresentPlan of 0 means no online schemes; saleInput then leaves activityId empty.
    return MemberPresentPlan != 0;
}

void TFormSendOutCard::activityChanged()
{
    BuyCardTerms terms;
    const QString id = cmb_BuyCardPresent->currentData().toString();
    // With no activity selected, or a database failure, terms stay default-constructed, so the
    // fields are filled from its defaults.
    if (!id.isEmpty())
        GuardDatabase(QStringLiteral("TFormSendOutCard.activity"), [&] { terms = buyCardTerms(id); });
    // The amounts are stored before rechargeChanged runs, so that it works from the chosen
    // activity's values.
    ChargeTotal = terms.cardFee;
    ReChargeMoney = terms.recharge;
    edt_CardMoney->setText(terms.cardFee.toString());
    edt_RechargeMoney->setText(terms.recharge.toString());
    rechargeChanged();
    mmoAward->setPlainText(QStringLiteral("赠送信息概览:\n") + terms.awardRemark);
}

} // namespace dc::members
