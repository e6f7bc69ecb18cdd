/*
 * Runs the "快速支取" window: the search box and the area and cabinet pickers feed loadList, which
 * reads matching lines into m_basket and shows its available and chosen lists in two grids built
 * from one column set. The arrow buttons and double-clicks move lines between the lists through
 * the basket, checking the right to move expired lines and that every chosen line has the same
 * phone. Saving builds one POPConsignationDraw from the chosen lines and the entry fields, and
 * then reloads the list. Parameters, lookups and shading are filled on each non-spontaneous show,
 * and database work runs under GuardedSlot or GuardDatabase.
 */
#include "deposit/takeout/TfrmQuickPOP.h"

#include "core/controls/CaptionKeys.h"
#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/WindowFit.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "database/engine/ServerClock.h"
#include "deposit/takeout/LineShadeDelegate.h"
#include "deposit/takeout/PopLineGrid.h"
#include "deposit/takeout/QuickPOPLogic.h"
#include "deposit/takeout/TakeOutMoves.h"
#include "deposit/takeout/TakeOutRules.h"
#include "deposit/takeout/TakeOutSave.h"
#include "deposit/takeout/TakeOutWidgets.h"
#include "deposit/takeout/VoucherSearchBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace dc::deposit {

namespace {

// Card kind that SB_CardClick passes to m_s.readCard.
constexpr int kDepositCard = 6;

// Both grids are built from this one list, so a row has the same columns whether it is waiting or
// chosen.
QList<PopLineColumn> columns()
{
    return {{QStringLiteral("寄存单号"), QStringLiteral("ConsignationVoucher")},
            {QStringLiteral("物品名称"), QStringLiteral("WineMaterialName")},
            {QStringLiteral("数量"), QString()},
            {QStringLiteral("状态"), QStringLiteral("GoodsSignName")},
            {QStringLiteral("存柜区域"), QStringLiteral("AreaName")},
            {QStringLiteral("存柜名称"), QStringLiteral("CabinetName")},
            {QStringLiteral("寄存人"), QStringLiteral("ClientName"), false},
            {QStringLiteral("联系电话"), QStringLiteral("ClientTelephone")},
            {QStringLiteral("寄存经办人"), QStringLiteral("DealWithPersonName")},
            {QStringLiteral("寄存服务员"), QStringLiteral("ServeManName")},
            {QStringLiteral("包厢名称"), QStringLiteral("RoomName")},
            {QStringLiteral("寄存时间"), QStringLiteral("HappenDate")},
            {QStringLiteral("过期时间"), QStringLiteral("EndDate")},
            {QStringLiteral("寄存来源"), QStringLiteral("CisQb")},
            {QStringLiteral("寄存备注"), QStringLiteral("Detail")},
            {QStringLiteral("存单内部"), QStringLiteral("ConsignationDetailID")},
            {QString(), QStringLiteral("WineMaterialID"), false}};
}

} // namespace

TfrmQuickPOP::TfrmQuickPOP(const QSqlDatabase &db, TakeOutServices services, QWidget *parent)
    : QDialog(parent), m_db(db), m_s(std::move(services))
{
    setObjectName(QStringLiteral("frmQuickPOP"));
    setWindowTitle(QStringLiteral("快速支取"));
    // Runs before BindCaptionKeys, so every widget already exists when the keys are bound.
    buildLayout();
    BindCaptionKeys(this);
}

void TfrmQuickPOP::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(buildSearchBox());
    // Only the lists box gets a stretch factor, so any extra height goes to the two grids.
    root->addWidget(buildListsBox(), 1);
    root->addWidget(buildTakeOutBox());
    // Runs last: it dereferences the button, grid and edit pointers that the build helpers have
    // just assigned.
    connectSignals();
}

QGroupBox *TfrmQuickPOP::buildSearchBox()
{
    searchBox = new VoucherSearchBox(QStringLiteral("搜索寄存物品"), this);
    cbc_Area = new TComboBoxCode(searchBox);
    cbc_Cabinet = new TComboBoxCode(searchBox);
    searchBox->addFilter(QStringLiteral("存柜区域："), cbc_Area);
    searchBox->addFilter(QStringLiteral("存柜名称："), cbc_Cabinet);
    searchBox->addDepositFilters(QStringLiteral("寄存单号："), false);
    searchBox->finish(5, true);
    return searchBox;
}

QGroupBox *TfrmQuickPOP::buildListsBox()
{
    auto *detail = new QGroupBox(QStringLiteral("详细信息"), this);
    auto *dl = new QVBoxLayout(detail);
    dl->addWidget(new QLabel(QStringLiteral("寄存物品列表"), detail));
    Grid_Consignationlist = new PopLineGrid(columns(), detail);
    // With stretch 3 here and 2 for the chosen grid, spare height is split 3:2, e.g. 100 extra
    // pixels give 60 to this grid and 40 to the other.
    dl->addWidget(Grid_Consignationlist, 3);
    auto *moves = new QHBoxLayout;
    Bt_ADDAll = button(QStringLiteral("⇓"), detail);
    Bt_ADDAll->setToolTip(QStringLiteral("批量增加"));
    btn_Add = button(QStringLiteral("↓"), detail);
    btn_Add->setToolTip(QStringLiteral("增加"));
    btn_Del = button(QStringLiteral("↑"), detail);
    btn_Del->setToolTip(QStringLiteral("删除"));
    btn_DelAll = button(QStringLiteral("⇑"), detail);
    btn_DelAll->setToolTip(QStringLiteral("全部删除"));
    for (QPushButton *b : {Bt_ADDAll, btn_Add, btn_Del, btn_DelAll})
        moves->addWidget(b);
    moves->addStretch();
    // The legend explains the two shades the grids use, matching setShadeExpiredOnly in
    // fillOnShow.
    for (const auto &[shade, text] : {qMakePair(LineShade::NearEnd, QStringLiteral("预过期")),
                                      qMakePair(LineShade::Expired, QStringLiteral("过期   "))}) {
        moves->addWidget(shadeLegend(shade, text, detail));
    }
    dl->addLayout(moves);
    dl->addWidget(new QLabel(QStringLiteral("支取物品列表"), detail));
    Grid_POPlist = new PopLineGrid(columns(), detail);
    dl->addWidget(Grid_POPlist, 2);
    return detail;
}

QGroupBox *TfrmQuickPOP::buildTakeOutBox()
{
    auto *pop = new QGroupBox(this);
    auto *pg = new QGridLayout(pop);
    edt_VoucherCode = new QLineEdit(pop);
    // Read-only: the text comes from loadList and from clicks on the available grid, never from
    // typing.
    edt_VoucherCode->setReadOnly(true);
    SB_Card = button(QStringLiteral("刷卡"), pop);
    gaedit_POPStaff = new TDictionaryExEdit(pop);
    // Disabled because fillOnShow sets it to the logged-in staff member; the operator cannot
    // change the handling person.
    gaedit_POPStaff->setEnabled(false);
    gaedit_POPServeMan = new TDictionaryExEdit(pop);
    Cmb_RoomName = new TDictionaryExEdit(pop);
    edt_remark = new QLineEdit(pop);
    edt_remark->setMaxLength(100);
    // The validator rejects any apostrophe, and setMaxLength caps the remark at 100 characters.
    edt_remark->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), edt_remark));
    btn_POP = button(QStringLiteral("支取[F4]"), pop);
    btn_close = button(QStringLiteral("退出[Esc]"), pop);
    pg->addWidget(new QLabel(QStringLiteral("寄存单编号："), pop), 0, 0);
    pg->addWidget(edt_VoucherCode, 0, 1);
    pg->addWidget(SB_Card, 0, 2);
    pg->addWidget(new QLabel(QStringLiteral("支取经办人："), pop), 0, 3);
    pg->addWidget(gaedit_POPStaff, 0, 4);
    pg->addWidget(new QLabel(QStringLiteral("支取服务员:"), pop), 0, 5);
    pg->addWidget(gaedit_POPServeMan, 0, 6);
    pg->addWidget(new QLabel(QStringLiteral("支取包厢："), pop), 1, 0);
    pg->addWidget(Cmb_RoomName, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("备注："), pop), 1, 3);
    pg->addWidget(edt_remark, 1, 4, 1, 3);
    pg->addWidget(btn_POP, 0, 7);
    pg->addWidget(btn_close, 1, 7);
    return pop;
}

void TfrmQuickPOP::connectSignals()
{
    const QString source = QStringLiteral("TfrmQuickPOP");
    // Wraps a handler in GuardedSlot tagged with this dialog's name, so each wired slot runs under
    // the same guard.
    const auto guarded = [this, source](void (TfrmQuickPOP::*method)()) { return GuardedSlot(this, method, source); };
    connect(searchBox->btn_Search, &QPushButton::clicked, this, guarded(&TfrmQuickPOP::loadList));
    connect(searchBox->btn_ShowAll, &QPushButton::clicked, this, guarded(&TfrmQuickPOP::btn_ShowAllClick));
    connect(SB_Card, &QPushButton::clicked, this, guarded(&TfrmQuickPOP::SB_CardClick));
    connect(btn_Add, &QPushButton::clicked, this, guarded(&TfrmQuickPOP::btn_AddClick));
    connect(Bt_ADDAll, &QPushButton::clicked, this, guarded(&TfrmQuickPOP::Bt_ADDAllClick));
    connect(btn_Del, &QPushButton::clicked, this, guarded(&TfrmQuickPOP::btn_DelClick));
    connect(btn_DelAll, &QPushButton::clicked, this, guarded(&TfrmQuickPOP::btn_DelAllClick));
    // Not wrapped, because btn_POPClick already runs takeOut inside GuardDatabase.
    connect(btn_POP, &QPushButton::clicked, this, &TfrmQuickPOP::btn_POPClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(edt_remark, &QLineEdit::returnPressed, btn_POP, [this] { btn_POP->setFocus(); });
    connect(Grid_Consignationlist, &QTableWidget::cellDoubleClicked, this, guarded(&TfrmQuickPOP::btn_AddClick));
    connect(Grid_POPlist, &QTableWidget::cellDoubleClicked, this, guarded(&TfrmQuickPOP::btn_DelClick));
    connect(Grid_Consignationlist, &QTableWidget::cellClicked, this, [this](int row) {
        // Grid rows mirror m_basket.available() index for index; the bound check drops clicks on
        // rows outside it.
        if (row >= 0 && row < m_basket.available().size())
            edt_VoucherCode->setText(m_basket.available()[row].voucher);
    });
    // Created after the widgets exist; a change of area or cabinet reruns loadList through the
    // same guard.
    m_pickers = std::make_unique<AreaCabinetPickers>(cbc_Area, cbc_Cabinet, guarded(&TfrmQuickPOP::loadList));
}

void TfrmQuickPOP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window keeps the operator's lists.
    if (event->spontaneous())
        return;
    // Maximised before filling, on every non-spontaneous show.
    MaximizeForm(this);
    GuardDatabase(QStringLiteral("TfrmQuickPOP"), [this] { fillOnShow(); });
}

void TfrmQuickPOP::fillOnShow()
{
    edt_VoucherCode->clear();
    edt_remark->clear();
    // Read first: the shading below uses alarmDays, and the card button's state uses userCardSort.
    m_p = readTakeOutParameters(m_db);
    for (TDictionaryExEdit *staff : {gaedit_POPStaff, gaedit_POPServeMan})
        setupStaffLookup(staff, m_db);
    searchBox->setupLookups(m_db);
    setupRoomLookup(Cmb_RoomName, m_db, false);
    // Opens the pickers on PresetCabinetID before loadList, so the first search already filters by
    // that box.
    m_pickers->open(m_db, PresetCabinetID);
    // Server time, taken once and shared by both grids, so both shade against the same moment.
    const QDateTime now = db::serverNow(m_db);
    Grid_Consignationlist->setShading(true, m_p.alarmDays, now);
    Grid_Consignationlist->setShadeExpiredOnly(true);
    Grid_POPlist->setShading(true, m_p.alarmDays, now);
    Grid_POPlist->setShadeExpiredOnly(true);
    loadList();
    // Set after loadList, which clears only the serve-man and room lookups, so the handling person
    // stays on the current staff.
    setLookup(gaedit_POPStaff, CurrentStaffName, CurrentStaffID);
    // The card button is disabled only when userCardSort is 1.
    SB_Card->setEnabled(m_p.userCardSort != 1);
}

void TfrmQuickPOP::loadList()
{
    QuickPOPFilter f;
    // Index 0 of each picker means no filter; only a later entry adds its code to the query.
    f.areaId = cbc_Area->currentIndex() > 0 ? cbc_Area->GetSelectedCode() : QString();
    f.cabinetId = cbc_Cabinet->currentIndex() > 0 ? cbc_Cabinet->GetSelectedCode() : QString();
    searchBox->readInto(f);
    // An unsearchable client name or phone returns here and leaves the current lists and basket
    // unchanged.
    if (!searchable(depositorSearchTexts(f.clientName, f.phone)))
        return;
    const QList<PopLine> lines = readPopLines(m_db, quickPopLinesSql(f));
    // Clearing first drops every chosen line, so each reload starts a new take-out from the fresh
    // available list.
    m_basket.clear();
    m_basket.setAvailable(lines);
    if (!lines.isEmpty())
        edt_VoucherCode->setText(lines.last().voucher);
    showLists();
    Grid_Consignationlist->selectIndex(0);
    // Serve man, room and remark are reset with each load, so they never carry over into the next
    // take-out.
    setLookup(gaedit_POPServeMan, {}, {});
    setLookup(Cmb_RoomName, {}, {});
    edt_remark->clear();
}

void TfrmQuickPOP::showLists()
{
    Grid_Consignationlist->setLines(m_basket.available());
    Grid_POPlist->setLines(m_basket.chosen());
}

void TfrmQuickPOP::btn_ShowAllClick()
{
    // Resets the search box filters, then reloads; the area and cabinet pickers are not touched
    // here.
    searchBox->reset();
    loadList();
}

void TfrmQuickPOP::SB_CardClick()
{
    // A staffCardSort of -99 stops with the message that no card is configured.
    if (m_p.staffCardSort == -99) {
        ShowMsg(QStringLiteral("卡设置无卡,若要读卡请修改基础设置"), 1);
        return;
    }
    QString number;
    // Returns silently when there is no readCard service, the read fails, the number is blank or
    // the card text is not searchable.
    if (!m_s.readCard || !m_s.readCard(kDepositCard, number) || number.trimmed().isEmpty()
        || !searchable({depositCardText(number.trimmed())}))
        return;
    const QVariant deposit = depositIdOfVoucher(m_db, number.trimmed());
    // No such deposit lists no line rather than every line.
    setLookup(searchBox->gaedit_VoucherCode, number.trimmed(), deposit.isNull() ? QStringLiteral("0") : deposit.toString());
    loadList();
}

bool TfrmQuickPOP::mayMoveExpiredLines(bool anyExpired)
{
    // All the expired-line rules are in expiredMoveAllowed; this only passes the services and
    // whether a line needs the right.
    return expiredMoveAllowed(m_s, anyExpired, true);
}

void TfrmQuickPOP::btn_AddClick()
{
    const int index = Grid_Consignationlist->selectedIndex();
    if (index < 0 || index >= m_basket.available().size())
        return;
    const PopLine line = m_basket.available()[index];
    // Expiry is judged against server time, not the workstation clock.
    if (!mayMoveExpiredLines(lineNeedsExpiredRight(line.goodsSign, line.endDate, db::serverNow(m_db))))
        return;
    // The basket keeps one guest's phone; a line with another phone is refused before any quantity
    // is asked.
    if (!m_basket.phoneFits(line)) {
        ShowMsg(moveMessage(MoveResult::PhoneDiffers, {}), 1);
        return;
    }
    // May ask for a quantity, so part of a line can be moved.
    moveLineAskingQuantity(m_basket, index, m_s);
    m_basket.sortChosenByVoucher();
    showLists();
}

void TfrmQuickPOP::Bt_ADDAllClick()
{
    // The right check runs before the empty check; with an empty available list the method then
    // returns without moving anything.
    if (!mayMoveExpiredLines(anyNeedsExpiredRight(m_basket.available(), db::serverNow(m_db)))
        || m_basket.available().isEmpty())
        return;
    // Checked for the whole list before moving, so a single mismatch moves no line at all.
    if (!m_basket.allPhonesFit()) {
        ShowMsg(moveMessage(MoveResult::PhoneDiffers, {}), 1);
        return;
    }
    moveAllLines(m_basket);
    m_basket.sortChosenByVoucher();
    showLists();
}

void TfrmQuickPOP::btn_DelClick()
{
    const int index = Grid_POPlist->selectedIndex();
    if (index < 0 || index >= m_basket.chosen().size())
        return;
    if (ShowMsg(QStringLiteral("是否撤销物品[%1]吗?").arg(m_basket.chosen()[index].goodsName), 2) != mrYes)
        return;
    // Returns the chosen line at this index to the available list.
    m_basket.giveBack(index);
    showLists();
}

void TfrmQuickPOP::btn_DelAllClick()
{
    if (m_basket.chosen().isEmpty())
        return;
    if (ShowMsg(QStringLiteral("是否要清空支取物品列表"), 2) == mrYes)
        loadList();
}

void TfrmQuickPOP::btn_POPClick()
{
    GuardDatabase(QStringLiteral("TfrmQuickPOP.save"), [this] { takeOut(); });
}

void TfrmQuickPOP::takeOut()
{
    // The refusal text comes from the count of chosen lines and the handling and serve-man texts;
    // empty means the take-out may go on.
    const QString refusal = quickPopRefusal(int(m_basket.chosen().size()), gaedit_POPStaff->text(),
                                            gaedit_POPServeMan->text());
    if (!refusal.isEmpty()) {
        ShowMsg(refusal, 1);
        // Focus goes to the serve man only when that field is blank and lines are chosen.
        if (gaedit_POPServeMan->text().trimmed().isEmpty() && !m_basket.chosen().isEmpty())
            gaedit_POPServeMan->setFocus();
        return;
    }
    if (ShowMsg(QStringLiteral("确定要支取列表物品?"), 2) != mrYes)
        return;
    db::POPConsignationDraw event;
    const QString room = lookupValue(Cmb_RoomName);
    // The room's current checkout ID is looked up so the take-out is booked against the room's
    // open bill.
    event.CheckOutID = GetRoomCurrentCheckOutID(m_db, room);
    event.RoomID = room;
    event.POPDealWithPersonID = lookupValue(gaedit_POPStaff);
    event.POPServeManID = lookupValue(gaedit_POPServeMan);
    event.POPDetail = edt_remark->text().trimmed();
    event.OperatorIP = MachineIP;
    event.GoodsSign = 1;
    const db::ProcResult saved = saveTakeOut(m_db, m_basket.chosen(), event);
    // On failure the method returns before reloading, so the chosen lines stay in the basket for
    // another try.
    if (!saved.ok()) {
        showRefusal(saved, QStringLiteral("TfrmQuickPOP"));
        return;
    }
    // Optional services are called only when set; the board is refreshed before the success
    // message.
    if (m_s.refreshBoard)
        m_s.refreshBoard();
    ShowMsg(QStringLiteral("支取成功！"), 1);
    // Prints only when the print parameter is 0 and a print service is set, passing the chosen
    // vouchers and the event time from the result.
    if (m_p.print == 0 && m_s.printPopVoucher)
        m_s.printPopVoucher(m_basket.voucherList(), eventMomentText(saved), 0);
    // Reloading shows the stock after the take-out and empties the basket.
    loadList();
}

void TfrmQuickPOP::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Same as the remark's returnPressed connection: Enter in the remark moves focus to the
        // take-out button.
        if (edt_remark->hasFocus()) {
            btn_POP->setFocus();
            return;
        }
        // Enter inside either staff lookup is swallowed without moving focus; anywhere else it
        // moves to the next widget.
        if (!gaedit_POPStaff->hasFocus() && !gaedit_POPServeMan->hasFocus())
            focusNextChild();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace dc::deposit
