/*
 * A two-page dialog for drawing deposited goods, either taking them out or moving them into a
 * storage unit. Showing the dialog reads the take-out parameters, prepares the lookups and loads
 * the deposit list. Each change of the current deposit row loads that deposit's lines into
 * m_basket as available lines. The arrow buttons and double-clicks move lines between the
 * available and chosen lists, and saving books the chosen lines, prints, then reloads the last
 * query on the same deposit. Shared state is kept in m_basket, m_lastQuery, m_loading, the swipe
 * pair MemberCardSwiped and m_swipedCard, and the parameters in m_p.
 */
#include "deposit/takeout/TfrmPOPManage.h"

#include "core/controls/CaptionKeys.h"
#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/WindowFit.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "database/engine/ServerClock.h"
#include "deposit/stock/StockQueries.h"
#include "deposit/takeout/LineShadeDelegate.h"
#include "deposit/takeout/POPManageLogic.h"
#include "deposit/takeout/PopLineGrid.h"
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
#include <QScopedValueRollback>
#include <QTabBar>
#include <QToolButton>

namespace dc::deposit {

namespace {

// Card sorts passed to the readCard service, one for member cards and one for deposit cards.
constexpr int kMemberCard = 1;
constexpr int kDepositCard = 6;

// Both grids use this column set. takeOutList inverts the third value of most entries between the
// two grids; the internal detail id and the storage flag carry false in both, and name and
// quantity carry no third value.
QList<PopLineColumn> lineColumns(bool takeOutList)
{
    return {{QStringLiteral("物品名称"), QStringLiteral("WineMaterialName")},
            {QStringLiteral("数量"), QString()},
            {QStringLiteral("存柜区域"), QStringLiteral("AreaName"), !takeOutList},
            {QStringLiteral("存柜名称"), QStringLiteral("CabinetName"), !takeOutList},
            {QStringLiteral("状态"), QStringLiteral("GoodsSignName"), !takeOutList},
            {QStringLiteral("过期期限"), QStringLiteral("EndDate"), !takeOutList},
            {QStringLiteral("存单内部ID"), QStringLiteral("ConsignationDetailID"), false},
            {QStringLiteral("寄存单号"), QStringLiteral("ConsignationVoucher"), takeOutList},
            {QStringLiteral("物品ID"), QStringLiteral("WineMaterialID"), !takeOutList},
            {QStringLiteral("寄存类型"), QStringLiteral("DetailType"), !takeOutList},
            {QStringLiteral("寄存备注"), QStringLiteral("DetailRemark"), !takeOutList},
            {QStringLiteral("参与库存"), QStringLiteral("IsParticipateStorage"), false}};
}

} // namespace

// The services are moved in and kept for the dialog's lifetime. BindCaptionKeys runs once
// buildLayout has created every child widget.
TfrmPOPManage::TfrmPOPManage(const QSqlDatabase &db, TakeOutServices services, QWidget *parent)
    : QDialog(parent), m_db(db), m_s(std::move(services))
{
    setObjectName(QStringLiteral("frmPOPManage"));
    setWindowTitle(QStringLiteral("物品支取"));
    buildLayout();
    BindCaptionKeys(this);
}

void TfrmPOPManage::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    suiPageControl4 = new QTabBar(this);
    suiPageControl4->addTab(QStringLiteral("物品支取[ALT+1]"));
    suiPageControl4->addTab(QStringLiteral("物品转入库[ALT+2]"));
    root->addWidget(suiPageControl4);
    root->addWidget(buildSearchBox());

    // The stretch factors 7, 3 and 4 share the width among the deposit list, its lines and the
    // take-out list; the arrow column takes only its own width.
    auto *middle = new QHBoxLayout;
    // The deposit list needs room up to the deposit time, the take-out list for its few columns;
    // the deposit lines scroll sideways in what is left.
    middle->addWidget(buildVoucherBox(), 7);
    middle->addWidget(buildLinesBox(), 3);
    middle->addLayout(buildMoveButtons());
    middle->addWidget(buildTakeOutListBox(), 4);
    // Stretch 1 gives the middle row all spare height, so the search and entry boxes keep their
    // natural height.
    root->addLayout(middle, 1);
    root->addWidget(buildEntryBox());
    // Signals are connected last because connectSignals refers to widgets created by every build
    // step above.
    connectSignals();
}

QGroupBox *TfrmPOPManage::buildSearchBox()
{
    searchBox = new VoucherSearchBox(QStringLiteral("搜索寄存单"), this);
    searchBox->addDepositFilters(QStringLiteral("寄存单编号："), true);
    edtSalesManager = new TDictionaryExEdit(searchBox);
    searchBox->addFilter(QStringLiteral("销售经理:"), edtSalesManager);
    searchBox->finish(4, false);
    return searchBox;
}

QGroupBox *TfrmPOPManage::buildVoucherBox()
{
    auto *vouchers = new QGroupBox(QStringLiteral("寄存单列表"), this);
    auto *vl = new QVBoxLayout(vouchers);
    dbg_Voucher = new DataGrid(vouchers);
    dbg_Voucher->setObjectName(QStringLiteral("dbg_Voucher"));
    dbg_Voucher->setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号"), 100),
                             GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("寄存人")),
                             GridColumn::make(QStringLiteral("ClientTelephone"), QStringLiteral("联系电话"), 100),
                             GridColumn::make(QStringLiteral("HappenDate"), QStringLiteral("寄存时间"), 140),
                             GridColumn::make(QStringLiteral("RoomName"), QStringLiteral("包厢名称")),
                             GridColumn::make(QStringLiteral("DealWithPersonName"), QStringLiteral("寄存经办人")),
                             GridColumn::make(QStringLiteral("ServeManName"), QStringLiteral("寄存服务员")),
                             GridColumn::make(QStringLiteral("SellManagerName"), QStringLiteral("销售经理")),
                             GridColumn::make(QStringLiteral("CardNum"), QStringLiteral("关联会员卡")),
                             GridColumn::make(QStringLiteral("Detail"), QStringLiteral("寄存备注")),
                             GridColumn::make(QStringLiteral("CisQb"), QStringLiteral("寄存来源"))});
    // The clerk sees number, depositor, telephone and time without scrolling; the rest by their titles.
    dbg_Voucher->fitColumnWidth(0, QStringLiteral("0000000000"));
    dbg_Voucher->fitColumnWidth(1, QStringLiteral("欧阳明月"));
    dbg_Voucher->fitColumnWidth(2, QStringLiteral("00000000000"));
    dbg_Voucher->fitColumnWidth(3, QStringLiteral("0000-00-00 00:00:00"));
    // Fitting runs up to columnCount, so columns added to the list above are fitted by their
    // titles as well.
    for (int c = 4; c < dbg_Voucher->columnCount(); ++c)
        dbg_Voucher->fitColumnWidth(c);
    vl->addWidget(dbg_Voucher);
    return vouchers;
}

QGroupBox *TfrmPOPManage::buildLinesBox()
{
    auto *lines = new QGroupBox(QStringLiteral("寄存物品列表"), this);
    auto *ll = new QVBoxLayout(lines);
    Grid_Consignationlist = new PopLineGrid(lineColumns(false), lines);
    // Index 7 counts into lineColumns, so reordering that list changes which column is narrowed to
    // zero width.
    Grid_Consignationlist->setColumnWidth(7, 0);
    ll->addWidget(Grid_Consignationlist);
    auto *legend = new QHBoxLayout;
    // Each legend entry pairs a line shade with its caption, matching the shading setOnShow gives
    // the deposit lines.
    for (const auto &[shade, text] : {qMakePair(LineShade::NearEnd, QStringLiteral("预过期 ")),
                                      qMakePair(LineShade::Expired, QStringLiteral("过期"))}) {
        legend->addWidget(shadeLegend(shade, text, lines));
    }
    legend->addStretch();
    ll->addLayout(legend);
    return lines;
}

QVBoxLayout *TfrmPOPManage::buildMoveButtons()
{
    auto *moves = new QVBoxLayout;
    // Tool buttons: an arrow keeps its own small width instead of a text button's minimum.
    const auto arrow = [this](const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        return b;
    };
    btn_Add = arrow(QStringLiteral("→"), QStringLiteral("增加"));
    Bt_ADDAll = arrow(QStringLiteral("⇒"), QStringLiteral("批量增加"));
    btn_Del = arrow(QStringLiteral("←"), QStringLiteral("删除"));
    btn_DelAll = arrow(QStringLiteral("⇐"), QStringLiteral("全部删除"));
    moves->addStretch();
    for (QToolButton *b : {btn_Add, Bt_ADDAll, btn_Del, btn_DelAll})
        moves->addWidget(b);
    moves->addStretch();
    return moves;
}

QGroupBox *TfrmPOPManage::buildTakeOutListBox()
{
    box_POPlist = new QGroupBox(QStringLiteral("支取物品列表"), this);
    auto *pl = new QVBoxLayout(box_POPlist);
    Grid_POPlist = new PopLineGrid(lineColumns(true), box_POPlist);
    pl->addWidget(Grid_POPlist);
    return box_POPlist;
}

QGroupBox *TfrmPOPManage::buildEntryBox()
{
    suiGroupBox2 = new QGroupBox(QStringLiteral("支取信息"), this);
    auto *dg = new QGridLayout(suiGroupBox2);
    edt_VoucherCode = new QLineEdit(suiGroupBox2);
    // The voucher number is filled only by code, from the current deposit row or from a swiped
    // deposit card.
    edt_VoucherCode->setReadOnly(true);
    edt_VoucherCode->setStyleSheet(QStringLiteral("background:silver;"));
    SB_Card = button(QStringLiteral("刷卡"), suiGroupBox2);
    edt_CustomerID = new QLineEdit(suiGroupBox2);
    edt_CustomerID->setReadOnly(true);
    // The member card number is likewise read-only and filled from the deposit row or from a
    // member card swipe.
    edt_CustomerID->setMaxLength(18);
    btnCustomValue = button(QStringLiteral("刷卡"), suiGroupBox2);
    Cmb_RoomName = new TDictionaryExEdit(suiGroupBox2);
    lbl_Room = new QLabel(QStringLiteral("支取包厢："), suiGroupBox2);
    edtPOPSalesManager = new TDictionaryExEdit(suiGroupBox2);
    btnPOPSalesManager = button(QStringLiteral("刷卡"), suiGroupBox2);
    gaedit_POPStaff = new TDictionaryExEdit(suiGroupBox2);
    lbl_POPStaff = new QLabel(QStringLiteral("支取经办人："), suiGroupBox2);
    gaedit_POPServeMan = new TDictionaryExEdit(suiGroupBox2);
    lbl_POPServeMan = new QLabel(QStringLiteral("支取服务员："), suiGroupBox2);
    btnSvrName = button(QStringLiteral("刷卡"), suiGroupBox2);
    cb_StorageUnit = new TComboBoxCode(suiGroupBox2);
    lbl_StorageUnit = new QLabel(QStringLiteral("入库仓库:"), suiGroupBox2);
    edt_remark = noApostrophe(new QLineEdit(suiGroupBox2));
    edt_remark->setMaxLength(500); // the take-out remark's column
    btn_save = button(QStringLiteral("支取[F2]"), suiGroupBox2);
    btn_close = button(QStringLiteral("退出[Esc]"), suiGroupBox2);
    dg->addWidget(new QLabel(QStringLiteral("寄存单编号："), suiGroupBox2), 0, 0);
    dg->addWidget(edt_VoucherCode, 0, 1);
    dg->addWidget(SB_Card, 0, 2);
    dg->addWidget(new QLabel(QStringLiteral("会员卡号:"), suiGroupBox2), 0, 3);
    dg->addWidget(edt_CustomerID, 0, 4);
    dg->addWidget(btnCustomValue, 0, 5);
    dg->addWidget(lbl_Room, 0, 6);
    dg->addWidget(Cmb_RoomName, 0, 7);
    // The storage label and combo share cells (0,6) and (0,7) with the room label and edit.
    // setPage shows one pair at a time, and the storage pair is hidden below because the take-out
    // page is the first.
    dg->addWidget(lbl_StorageUnit, 0, 6);
    dg->addWidget(cb_StorageUnit, 0, 7);
    dg->addWidget(lbl_POPStaff, 1, 0);
    dg->addWidget(gaedit_POPStaff, 1, 1);
    dg->addWidget(lbl_POPServeMan, 1, 3);
    dg->addWidget(gaedit_POPServeMan, 1, 4);
    dg->addWidget(btnSvrName, 1, 5);
    dg->addWidget(new QLabel(QStringLiteral("销售经理:"), suiGroupBox2), 1, 6);
    dg->addWidget(edtPOPSalesManager, 1, 7);
    dg->addWidget(btnPOPSalesManager, 1, 8);
    dg->addWidget(new QLabel(QStringLiteral("备注："), suiGroupBox2), 2, 0);
    dg->addWidget(edt_remark, 2, 1, 1, 6);
    dg->addWidget(btn_save, 2, 7);
    dg->addWidget(btn_close, 2, 8);
    // Tab and Enter walk the take-out fields row by row, as they are laid out.
    const QList<QWidget *> takeOutOrder = {SB_Card, edt_CustomerID, btnCustomValue, Cmb_RoomName, cb_StorageUnit,
                                           gaedit_POPStaff, gaedit_POPServeMan, btnSvrName, edtPOPSalesManager,
                                           btnPOPSalesManager, edt_remark, btn_save, btn_close};
    // Each widget is chained to the one before it, giving the order the list states.
    for (qsizetype i = 1; i < takeOutOrder.size(); ++i)
        setTabOrder(takeOutOrder[i - 1], takeOutOrder[i]);
    lbl_StorageUnit->hide();
    cb_StorageUnit->hide();
    return suiGroupBox2;
}

void TfrmPOPManage::connectSignals()
{
    connect(suiPageControl4, &QTabBar::currentChanged, this, &TfrmPOPManage::setPage);
    const QString source = QStringLiteral("TfrmPOPManage");
    // guarded wraps a parameterless member in GuardedSlot under this window's source name. The
    // staff buttons need lambdas because identifyInto takes the edit to fill.
    const auto guarded = [this, source](void (TfrmPOPManage::*method)()) { return GuardedSlot(this, method, source); };
    connect(searchBox->btn_Search, &QPushButton::clicked, this, guarded(&TfrmPOPManage::btn_SearchClick));
    connect(searchBox->btn_ShowAll, &QPushButton::clicked, this, guarded(&TfrmPOPManage::btn_ShowAllClick));
    connect(SB_Card, &QPushButton::clicked, this, guarded(&TfrmPOPManage::SB_CardClick));
    connect(btnCustomValue, &QPushButton::clicked, this, guarded(&TfrmPOPManage::btnCustomValueClick));
    connect(btn_Add, &QToolButton::clicked, this, guarded(&TfrmPOPManage::btn_AddClick));
    connect(Bt_ADDAll, &QToolButton::clicked, this, guarded(&TfrmPOPManage::Bt_ADDAllClick));
    connect(btn_Del, &QToolButton::clicked, this, guarded(&TfrmPOPManage::btn_DelClick));
    connect(btn_DelAll, &QToolButton::clicked, this, guarded(&TfrmPOPManage::btn_DelAllClick));
    // Save is connected without guarded because btn_saveClick guards saveEvent under its own
    // source and must re-enable the button afterwards.
    connect(btn_save, &QPushButton::clicked, this, &TfrmPOPManage::btn_saveClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSvrName, &QPushButton::clicked, this,
            [this, source] { GuardDatabase(source, [this] { identifyInto(gaedit_POPServeMan); }); });
    connect(btnPOPSalesManager, &QPushButton::clicked, this,
            [this, source] { GuardDatabase(source, [this] { identifyInto(edtPOPSalesManager); }); });
    // Double-clicking a line does the same as the single arrows: into the chosen list from the
    // deposit lines, and back out from the chosen list.
    connect(Grid_Consignationlist, &QTableWidget::cellDoubleClicked, this, guarded(&TfrmPOPManage::btn_AddClick));
    connect(Grid_POPlist, &QTableWidget::cellDoubleClicked, this, guarded(&TfrmPOPManage::btn_DelClick));
    // While openDeposits loads, m_loading silences these row changes; openDeposits calls
    // currentDepositChanged once itself after loading.
    connect(dbg_Voucher, &DataGrid::currentRowChanged, this, [this, source] {
        if (!m_loading)
            GuardDatabase(source, [this] { currentDepositChanged(); });
    });
}

void TfrmPOPManage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window keeps the operator's lists.
    if (event->spontaneous())
        return;
    // Every show made by the program maximises the window and rereads parameters and lists, so
    // reopening the dialog starts fresh.
    MaximizeForm(this);
    GuardDatabase(QStringLiteral("TfrmPOPManage"), [this] { fillOnShow(); });
}

void TfrmPOPManage::fillOnShow()
{
    m_p = readTakeOutParameters(m_db);
    searchBox->setupLookups(m_db);
    for (TDictionaryExEdit *staff : {gaedit_POPStaff, gaedit_POPServeMan})
        setupStaffLookup(staff, m_db);
    for (TDictionaryExEdit *manager : {edtSalesManager, edtPOPSalesManager})
        setupStaffLookup(manager, m_db, true);
    setupRoomLookup(Cmb_RoomName, m_db, true);
    cb_StorageUnit->setConnection(m_db);
    cb_StorageUnit->FillFromSQL(storageUnitsSql());
    // No storage unit is selected at first; while the index is -1, saveEvent passes an empty
    // storage code to the save check.
    cb_StorageUnit->setCurrentIndex(-1);
    // Expiry shading is measured against the server's clock, with alarmDays as the near-end
    // window.
    Grid_Consignationlist->setShading(true, m_p.alarmDays, db::serverNow(m_db));
    // The tab bar signals currentChanged, and so runs setPage, only when it was on another page.
    suiPageControl4->setCurrentIndex(0);
    clearEntries();
    // A blank PresetConsignationID lists every deposit that can be taken out; otherwise only that
    // deposit is listed.
    if (PresetConsignationID.trimmed().isEmpty())
        openDeposits(takeOutDepositsQuery());
    else
        openDeposits(takeOutDepositQuery(PresetConsignationID.trimmed().toInt()));
    // The handler starts as the logged-in staff member, and clearEntries leaves this edit alone,
    // so it persists across saves.
    setLookup(gaedit_POPStaff, CurrentStaffName, CurrentStaffID);
    gaedit_POPStaff->setFocus();
    // The deposit-card swipe button is disabled when userCardSort is 1.
    SB_Card->setEnabled(m_p.userCardSort != 1);
}

// Resets the entries a save or new start should not keep: remark, search lookups, serve man, sales
// managers, member card and swipe state. Emptying the basket empties both line grids.
void TfrmPOPManage::clearEntries()
{
    edt_remark->clear();
    searchBox->clearLookups();
    for (TDictionaryExEdit *lookup : {edtSalesManager, gaedit_POPServeMan, edtPOPSalesManager})
        setLookup(lookup, {}, {});
    edt_CustomerID->clear();
    MemberCardSwiped = 0;
    m_swipedCard.clear();
    m_basket.clear();
    showLists();
}

// Stores the query so a save can reload the same list. The row chosen is the one with
// keepDepositId, else the first. With rows for deposits 12, 15 and 20 and keep 15, row 1 is
// chosen; if 15 is gone, or keep is 0, row 0 is chosen.
void TfrmPOPManage::openDeposits(const db::BoundSql &query, int keepDepositId)
{
    m_lastQuery = query;
    {
        // Reset even when the search fails, or the list would stop following the row.
        const QScopedValueRollback<bool> loading(m_loading, true);
        dbg_Voucher->loadQuery(query.sql, query.args);
        int row = dbg_Voucher->rowCount() > 0 ? 0 : -1;
        for (int r = 0; keepDepositId > 0 && r < dbg_Voucher->rowCount(); ++r)
            if (dbg_Voucher->fieldValue(r, QStringLiteral("ConsignationID")).toInt() == keepDepositId)
                row = r;
        dbg_Voucher->setCurrentRow(row);
    }
    // The row signals were ignored during the load, so the deposit's lines and fields are
    // refreshed here exactly once.
    currentDepositChanged();
}

QString TfrmPOPManage::currentDepositValue(const QString &field) const
{
    const int row = dbg_Voucher->currentRow();
    // With no current row the text is empty, which callers converting with toInt read as 0.
    return row < 0 ? QString() : dbg_Voucher->fieldValue(row, field).toString();
}

void TfrmPOPManage::currentDepositChanged()
{
    // Lines chosen from the previously current deposit are dropped whenever the current row
    // changes.
    m_basket.clearChosen();
    if (dbg_Voucher->currentRow() < 0) {
        edt_VoucherCode->clear();
        m_basket.clear();
        showLists();
        return;
    }
    edt_VoucherCode->setText(currentDepositValue(QStringLiteral("ConsignationVoucher")));
    // The deposit's card number may be cleared again by the check below. With memberPopReadCard 1
    // on the take-out page and deposit card 8001, it stays only after a swipe of 8001; a swipe of
    // 8002, or no swipe, clears it.
    edt_CustomerID->setText(currentDepositValue(QStringLiteral("CardNum")));
    // A member's deposit waits for the member card on the take-out page.
    if (suiPageControl4->currentIndex() == 0 && m_p.memberPopReadCard == 1
        && !edt_CustomerID->text().trimmed().isEmpty()
        && (MemberCardSwiped == 0 || m_swipedCard != edt_CustomerID->text().trimmed()))
        edt_CustomerID->clear();
    loadLines();
    dbg_Voucher->setFocus();
}

void TfrmPOPManage::loadLines()
{
    m_basket.setAvailable(
        readPopLines(m_db, takeOutLinesQuery(currentDepositValue(QStringLiteral("ConsignationID")).toInt())));
    showLists();
}

void TfrmPOPManage::showLists()
{
    Grid_Consignationlist->setLines(m_basket.available());
    Grid_POPlist->setLines(m_basket.chosen());
}

void TfrmPOPManage::btn_SearchClick()
{
    // A new search forgets the swiped member card, so the card rule in currentDepositChanged
    // applies afresh.
    MemberCardSwiped = 0;
    m_swipedCard.clear();
    POPManageFilter f;
    searchBox->readInto(f);
    f.sellManager = lookupValue(edtSalesManager);
    // searchable judges the typed name and phone; when it refuses, the list is left as it was.
    if (!searchable(depositorSearchTexts(f.clientName, f.phone)))
        return;
    openDeposits(popManageSearchSql(f));
}

void TfrmPOPManage::btn_ShowAllClick()
{
    searchBox->reset();
    setLookup(edtSalesManager, {}, {});
    MemberCardSwiped = 0;
    m_swipedCard.clear();
    openDeposits(takeOutDepositsQuery());
}

void TfrmPOPManage::SB_CardClick()
{
    // A staffCardSort of -99 stops the swipe with the card-setting message before any dialog
    // opens.
    if (m_p.staffCardSort == -99) {
        ShowMsg(QStringLiteral("卡设置无卡,若要读卡请修改基础设置"), 1);
        return;
    }
    QString number;
    if (!m_s.readCard || !m_s.readCard(kDepositCard, number))
        return;
    // The swiped text is shown even when blank, but the list is searched only for a non-blank
    // number that searchable accepts.
    edt_VoucherCode->setText(number);
    if (!number.trimmed().isEmpty() && searchable({depositCardText(number.trimmed())}))
        openDeposits(takeOutDepositByVoucherQuery(number.trimmed()));
}

void TfrmPOPManage::btnCustomValueClick()
{
    QString number;
    if (!m_s.readCard || !m_s.readCard(kMemberCard, number) || number.trimmed().isEmpty()
        || !searchable({db::memberCardText(number.trimmed())}))
        return;
    // Only a non-blank, accepted number is recorded as swiped. currentDepositChanged and the save
    // check compare the deposit's card against m_swipedCard.
    edt_CustomerID->setText(number.trimmed());
    MemberCardSwiped = 1;
    m_swipedCard = number.trimmed();
    openDeposits(takeOutDepositsOfCardQuery(m_swipedCard));
}

void TfrmPOPManage::identifyInto(TDictionaryExEdit *edit)
{
    // The edit is cleared first, so a cancelled identification (empty id) or an unset
    // identifyStaff service leaves it blank.
    setLookup(edit, {}, {});
    QString id;
    QString name;
    if (m_s.identifyStaff)
        m_s.identifyStaff(id, name);
    setLookup(edit, name, id.trimmed());
}

bool TfrmPOPManage::mayMoveExpiredLines(bool anyExpired)
{
    // The last argument is true on the take-out page and false on the storage page.
    return expiredMoveAllowed(m_s, anyExpired, suiPageControl4->currentIndex() == 0);
}

void TfrmPOPManage::btn_AddClick()
{
    const int index = Grid_Consignationlist->selectedIndex();
    // selectedIndex can be -1 or stale after the lists change, so it is checked against the
    // current available list.
    if (index < 0 || index >= m_basket.available().size())
        return;
    // The line is copied because moveLineAskingQuantity changes the basket it came from.
    const PopLine line = m_basket.available()[index];
    if (!mayMoveExpiredLines(lineNeedsExpiredRight(line.goodsSign, line.endDate, db::serverNow(m_db))))
        return;
    moveLineAskingQuantity(m_basket, index, m_s);
    showLists();
}

void TfrmPOPManage::Bt_ADDAllClick()
{
    // The expired-right check covers every available line against the server's time before
    // anything moves, and an empty list moves nothing.
    if (!mayMoveExpiredLines(anyNeedsExpiredRight(m_basket.available(), db::serverNow(m_db)))
        || m_basket.available().isEmpty())
        return;
    moveAllLines(m_basket);
    showLists();
}

void TfrmPOPManage::btn_DelClick()
{
    const int index = Grid_POPlist->selectedIndex();
    if (index < 0 || index >= m_basket.chosen().size())
        return;
    const PopLine line = m_basket.chosen()[index];
    // Removal needs the operator's yes, naming the goods in the prompt.
    if (ShowMsg(QStringLiteral("是否撤销物品[%1]吗?").arg(line.goodsName), 2) != mrYes)
        return;
    m_basket.removeChosen(index);
    // A line from the deposit now shown reloads that deposit's lines from the database; a line
    // from any other voucher only redraws both grids.
    if (line.voucher == edt_VoucherCode->text().trimmed())
        loadLines();
    else
        showLists();
}

void TfrmPOPManage::btn_DelAllClick()
{
    if (m_basket.chosen().isEmpty())
        return;
    if (ShowMsg(QStringLiteral("是否要清空") + listCaption(), 2) != mrYes)
        return;
    m_basket.clearChosen();
    // When row 0 is already current, setting it again would not signal a change, so
    // currentDepositChanged is called directly. Otherwise the row change reaches it through
    // currentRowChanged, because m_loading is false here.
    if (dbg_Voucher->currentRow() == 0)
        currentDepositChanged();
    else
        dbg_Voucher->setCurrentRow(dbg_Voucher->rowCount() > 0 ? 0 : -1);
}

QString TfrmPOPManage::listCaption() const
{
    // The title follows the page, so messages name the take-out or storage list as shown.
    return box_POPlist->title();
}

void TfrmPOPManage::setPage(int page)
{
    // Switching pages drops the chosen lines, so lines picked for one kind of draw are never saved
    // as the other.
    m_basket.clearChosen();
    const bool takeOut = page == 0;
    suiGroupBox2->setTitle(takeOut ? QStringLiteral("支取信息") : QStringLiteral("入库信息"));
    lbl_POPStaff->setText(takeOut ? QStringLiteral("支取经办人：") : QStringLiteral("入库经办人："));
    lbl_POPServeMan->setText(takeOut ? QStringLiteral("支取服务员：") : QStringLiteral("入库服务员："));
    box_POPlist->setTitle(takeOut ? QStringLiteral("支取物品列表") : QStringLiteral("入库物品列表"));
    btn_save->setText(takeOut ? QStringLiteral("支取[F2]") : QStringLiteral("入库[F2]"));
    lbl_Room->setVisible(takeOut);
    Cmb_RoomName->setVisible(takeOut);
    lbl_StorageUnit->setVisible(!takeOut);
    cb_StorageUnit->setVisible(!takeOut);
    // Before the dialog is shown, only the captions and visible fields change; the lists are
    // filled by fillOnShow.
    if (!isVisible())
        return;
    if (takeOut) {
        btn_ShowAllClick();
        return;
    }
    searchBox->clearLookups();
    setLookup(edtSalesManager, {}, {});
    // The storage page starts from a search with the third state entry of the filter selected.
    searchBox->cb_WM_Sign->setCurrentIndex(2);
    btn_SearchClick();
}

void TfrmPOPManage::btn_saveClick()
{
    // The button stays disabled while the save runs so a second click cannot start another save,
    // and is enabled again once GuardDatabase returns.
    btn_save->setEnabled(false);
    GuardDatabase(QStringLiteral("TfrmPOPManage.save"), [this] { saveEvent(); });
    btn_save->setEnabled(true);
}

void TfrmPOPManage::saveEvent()
{
    const bool takeOut = suiPageControl4->currentIndex() == 0;
    POPManageSaveInput check;
    check.takeOutPage = takeOut;
    check.listCaption = listCaption();
    check.chosenCount = int(m_basket.chosen().size());
    check.dealerText = gaedit_POPStaff->text();
    check.serveManText = gaedit_POPServeMan->text();
    check.storageCode = cb_StorageUnit->currentIndex() >= 0 ? cb_StorageUnit->GetSelectedCode() : QString();
    check.memberPopReadCard = m_p.memberPopReadCard;
    check.depositCard = currentDepositValue(QStringLiteral("CardNum"));
    check.swipedCard = m_swipedCard;
    // Every precondition is judged by popManageSaveRefusal from plain values. A refusal shows its
    // message and focuses its field only if that field is visible, since the storage combo is
    // hidden on the take-out page.
    const SaveRefusal refusal = popManageSaveRefusal(check);
    if (refusal.field != SaveField::None) {
        ShowMsg(refusal.message, 1);
        QWidget *focus = refusal.field == SaveField::Dealer     ? static_cast<QWidget *>(gaedit_POPStaff)
                         : refusal.field == SaveField::ServeMan ? static_cast<QWidget *>(gaedit_POPServeMan)
                         : refusal.field == SaveField::Storage  ? static_cast<QWidget *>(cb_StorageUnit)
                         : refusal.field == SaveField::MemberCard ? static_cast<QWidget *>(edt_CustomerID)
                                                                  : nullptr;
        if (focus && focus->isVisible())
            focus->setFocus();
        return;
    }

    db::POPConsignationDraw event;
    // A room is sent only for a take-out; a move into storage sends no room and the chosen storage
    // unit instead.
    event.RoomID = takeOut ? lookupValue(Cmb_RoomName) : QString();
    event.POPDealWithPersonID = lookupValue(gaedit_POPStaff);
    event.POPServeManID = lookupValue(gaedit_POPServeMan);
    event.POPDetail = edt_remark->text().trimmed();
    event.OperatorIP = MachineIP;
    // The goods sign is 1 for a take-out and 4 for a move into storage.
    event.GoodsSign = takeOut ? 1 : 4;
    event.ToStorageID = takeOut ? 0 : cb_StorageUnit->GetSelectedCode().toInt();
    event.SellManagerID = lookupValue(edtPOPSalesManager);
    const db::ProcResult saved = saveTakeOut(m_db, m_basket.chosen(), event);
    if (!saved.ok()) {
        showRefusal(saved, QStringLiteral("TfrmPOPManage"));
        return;
    }
    const QString moment = eventMomentText(saved);
    // The take-out voucher is printed only when the print parameter is 0, with the booking moment
    // from the save result.
    if (m_p.print == 0 && m_s.printPopVoucher)
        m_s.printPopVoucher(edt_VoucherCode->text().trimmed(), moment, 0);

    // The card and the deposit id are captured before clearEntries empties the card edit and
    // openDeposits moves the row.
    const QString memberCard = edt_CustomerID->text().trimmed();
    const int keep = currentDepositValue(QStringLiteral("ConsignationID")).toInt();
    clearEntries();
    // The last query is rerun, so the list keeps the operator's search and stays on the same
    // deposit while it still appears.
    openDeposits(m_lastQuery, keep);
    if (m_s.refreshBoard)
        m_s.refreshBoard();
    ShowMsg(takeOut ? QStringLiteral("支取成功！") : QStringLiteral("转入库成功！"), 1);
    // The take-out is booked: trouble with the optional card print only goes to the log.
    GuardDatabaseQuietly(QStringLiteral("TfrmPOPManage.offerVisualCard"), [&] { offerVisualCard(memberCard); });
}

void TfrmPOPManage::offerVisualCard(const QString &card)
{
    if (card.isEmpty())
        return;
    // The offer goes ahead only step by step: a member exists for the card, the card tool type is
    // 5, the service says the visual card prints the deposit list, the card shows the voucher, and
    // the operator agrees.
    const int member = memberOfCard(m_db, card);
    if (member <= 0)
        return;
    if (cardToolTypeOf(m_db, member) != 5 || !m_s.visualCardPrintsDepositList || !m_s.visualCardPrintsDepositList())
        return;
    if (visualCardShowsVoucher(m_db, member) && ShowMsg(QStringLiteral("是否要打印视窗卡"), 2) == mrYes && m_s.printVisualCard)
        m_s.printVisualCard(member);
}

void TfrmPOPManage::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Escape closes the dialog like the exit button.
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return does nothing in the two line grids, where moving a line takes an arrow or a
        // double-click.
        if (Grid_Consignationlist->hasFocus() || Grid_POPlist->hasFocus())
            return;
        // Return in the deposit list jumps to the handler edit; anywhere else it moves to the next
        // field in tab order.
        if (dbg_Voucher->isAncestorOf(focusWidget())) {
            gaedit_POPStaff->setFocus();
            return;
        }
        focusNextChild();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace dc::deposit
