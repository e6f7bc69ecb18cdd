/*
 * Runs the deposit registration dialog: a header of voucher, depositor, staff and room fields, an
 * entry row that picks a cabinet and goods, a category tree and goods grid to choose from, and a
 * table of the goods lines being deposited. Each show the program asks for reloads the settings
 * and goods, proposes a fresh voucher and server time and clears the form, keeping only the preset
 * cabinet. Lines live in m_lines, the table is rebuilt from it after every change, and each new
 * line passes through the unit-selection dialog. Hardware and guest search are reached through the
 * RegisterServices function objects.
 */
#include "deposit/registration/TFrm_Register_Register.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/printing/PrintRoutines.h"
#include "core/SqlRoutines.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/controls/WindowFit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/ColumnFit.h"
#include "core/services/CardService.h"
#include "database/deposit/Consignation.h"
#include "deposit/registration/CabinetLookup.h"
#include "deposit/registration/EndDateField.h"
#include "database/engine/ServerClock.h"
#include "deposit/registration/RegistrationQueries.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

// Column indexes of Grid_DataFrom, in the order of its header labels and of the cells showLines
// writes; ColFixed is the blank first column, and LineColumns, the count, sizes the table when it
// is built.
enum LineColumn { ColFixed, ColCode, ColName, ColQuantity, ColCabinet, ColEndDate, ColType, ColRemark, LineColumns };

// For the handling staff (withCode true) this lists name, staff code and spell code; the waiter
// and sales-manager lookups get name, spell code and staff card instead.
QList<TDictionaryExColumn> staffColumns(bool withCode)
{
    QList<TDictionaryExColumn> c{{QStringLiteral("StaffName"), QStringLiteral("员工姓名"), 90}};
    if (withCode)
        c << TDictionaryExColumn{QStringLiteral("StaffCode"), QStringLiteral("员工编号"), 80};
    c << TDictionaryExColumn{QStringLiteral("StaffSpellCode"), QStringLiteral("简拼"), 70};
    if (!withCode)
        c << TDictionaryExColumn{QStringLiteral("StaffCard"), QStringLiteral("员工卡号"), 100};
    return c;
}

} // namespace

// Binds each service to services::cards() or services::guestSearch(). The window calls these
// function objects, so a caller may replace one before building the window, as the registration
// action does with refreshBoard.
RegisterServices RegisterServices::installed()
{
    RegisterServices s;
    s.readMemberCard = [](QString &number) { return services::cards().ReadCard(kMemberCardSort, number); };
    s.writeDepositCard = [](int cardTool, const QString &voucher) {
        services::cards().WriteCardNumber(kDepositCardSort, cardTool, voucher);
    };
    // Through the print routine, so a failure reading the print data is reported, not thrown.
    s.printVoucher = [](const QString &voucher) { PrintRegisterVoucher(voucher, false); };
    s.visualCardHasFields = [](int memberId) { return services::cards().GetVisualCardFields(memberId); };
    s.printVisualCard = [](int memberId) { services::cards().PrintVisualCard(memberId, {}, 98, true, false, true); };
    s.visualCardPrintsDepositList = [] { return services::cards().VisualCardPrintsDepositList(); };
    s.identifyStaff = [] {
        // The staff id as stored: text, so letters and leading zeros survive.
        std::pair<QString, QString> who;
        services::cards().IdentifyStaff(who.first, who.second);
        return who;
    };
    s.searchGuest = [] { return services::guestSearch().searchGuest(0, true); };
    return s;
}

// Every widget is created with the dialog as its parent, so Qt deletes them along with it; the
// services are moved into m_services.
TFrm_Register_Register::TFrm_Register_Register(RegisterServices services, QWidget *parent)
    : QDialog(parent)
    , edt_vouchercode(new QLineEdit(this))
    , edt_CustomerID(new QLineEdit(this))
    , btnCustomValue(new QPushButton(QStringLiteral("..."), this))
    , dtp_date(new QDateTimeEdit(this))
    , suiEdit1(new QLineEdit(this))
    , SpeedButton1(new QPushButton(QStringLiteral("..."), this))
    , edt_Telephone(new QLineEdit(this))
    , Cmb_RoomName(new TDictionaryExEdit(this))
    , gaedit_Name1(new TDictionaryExEdit(this))
    , gaedit_Name2(new TDictionaryExEdit(this))
    , btnSvrName(new QPushButton(QStringLiteral("..."), this))
    , edtSalesManager(new TDictionaryExEdit(this))
    , btnSalesManager(new QPushButton(QStringLiteral("..."), this))
    , edt_remark(new QLineEdit(this))
    , edt_OnlineBillNo(new QLineEdit(this))
    , edt_orderSource(new QLineEdit(this))
    , btn_save(new QPushButton(QStringLiteral("保存[F2]"), this))
    , btn_return(new QPushButton(QStringLiteral("退出[Esc]"), this))
    , ConsignCabinetName(new TDictionaryExEdit(this))
    , RB_MaterialPy(new QRadioButton(QStringLiteral("简拼"), this))
    , RB_MaterialCode(new QRadioButton(QStringLiteral("代码"), this))
    , RB_MaterialBarCode(new QRadioButton(QStringLiteral("条形码"), this))
    , Edit_MaterCode(new QLineEdit(this))
    , Edit_MaterName(new QLineEdit(this))
    , dtp_Material(new QDateEdit(this))
    , Btn_AddWineOrder(new QPushButton(QStringLiteral("增加"), this))
    , TrView_MaterialSort(new QTreeWidget(this))
    , DBG_CanOrderMaterial(new DataGrid(this))
    , suiButton1(new QPushButton(QStringLiteral("增加"), this))
    , suiButton2(new QPushButton(QStringLiteral("删除"), this))
    , suiButton3(new QPushButton(QStringLiteral("全部删除"), this))
    , Grid_DataFrom(new QTableWidget(0, LineColumns, this))
    , m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("物品寄存"));
    MaximizeForm(this);

    edt_vouchercode->setMaxLength(10);
    edt_CustomerID->setReadOnly(true);
    edt_CustomerID->setMaxLength(18);
    dtp_date->setDisplayFormat(QStringLiteral("yyyy年MM月dd日 HH:mm"));
    dtp_date->setEnabled(false);
    suiEdit1->setMaxLength(10);
    edt_Telephone->setMaxLength(11);
    edt_remark->setMaxLength(500);
    Edit_MaterName->setEnabled(false);
    dtp_Material->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    dtp_Material->setCalendarPopup(true);
    // From here on, the entry row's lowest date means no end date and shows blank.
    allowNoEndDate(dtp_Material);
    RB_MaterialPy->setChecked(true);

    setUpLookups();
    buildLayout();

    const QString source = QStringLiteral("TFrm_Register_Register");
    // Wraps a member slot that takes no arguments in GuardedSlot, so every connection below
    // carries the same source name.
    const auto guarded = [this, source](void (TFrm_Register_Register::*method)()) {
        return GuardedSlot(this, method, source);
    };
    connect(btnCustomValue, &QPushButton::clicked, this, guarded(&TFrm_Register_Register::readMemberCard));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(&TFrm_Register_Register::searchGuest));
    // identifyInto needs the lookup it should fill, which the argument-free guarded helper cannot
    // pass, so these two connections wrap GuardDatabase in lambdas of their own.
    connect(btnSvrName, &QPushButton::clicked, this,
            [this, source] { GuardDatabase(source, [this] { identifyInto(gaedit_Name2); }); });
    connect(btnSalesManager, &QPushButton::clicked, this,
            [this, source] { GuardDatabase(source, [this] { identifyInto(edtSalesManager); }); });
    connect(btn_save, &QPushButton::clicked, this, guarded(&TFrm_Register_Register::save));
    connect(btn_return, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_AddWineOrder, &QPushButton::clicked, this, guarded(&TFrm_Register_Register::addGoodsLine));
    connect(suiButton1, &QPushButton::clicked, this, guarded(&TFrm_Register_Register::addGoodsLine));
    connect(suiButton2, &QPushButton::clicked, this, guarded(&TFrm_Register_Register::removeCurrentLine));
    connect(suiButton3, &QPushButton::clicked, this, guarded(&TFrm_Register_Register::removeAllLines));
    // Activating a goods row adds it just as the two add buttons do; double-clicking a line in the
    // table below asks whether to remove it.
    connect(DBG_CanOrderMaterial, &DataGrid::rowActivated, this, guarded(&TFrm_Register_Register::addGoodsLine));
    connect(Grid_DataFrom, &QTableWidget::cellDoubleClicked, this, guarded(&TFrm_Register_Register::removeCurrentLine));
    // Keeps the name field in step with the current goods row and blanks it for row -1;
    // addGoodsLine adds nothing while the name is blank.
    connect(DBG_CanOrderMaterial, &DataGrid::currentRowChanged, this, [this](int row) {
        Edit_MaterName->setText(row < 0 ? QString() : DBG_CanOrderMaterial->fieldValue(row, QStringLiteral("MaterName")).toString());
    });
    connect(Edit_MaterCode, &QLineEdit::textChanged, this, guarded(&TFrm_Register_Register::filterGoods));
    // QRadioButton::toggled fires both for the button leaving the checked state and for the one
    // entering it, so switching the search kind runs the filter twice with the same result.
    for (QRadioButton *rb : {RB_MaterialPy, RB_MaterialCode, RB_MaterialBarCode})
        connect(rb, &QRadioButton::toggled, this, guarded(&TFrm_Register_Register::filterGoods));
    // The root item has no parent and clears the category filter; a child caption such as
    // "(01)Wine" yields the text after its first ')', here "Wine", which must match
    // MaterialSortName exactly.
    connect(TrView_MaterialSort, &QTreeWidget::itemClicked, this, [this, source](QTreeWidgetItem *item) {
        const QString text = item->text(0);
        m_categoryFilter = item->parent() ? text.mid(text.indexOf(QLatin1Char(')')) + 1) : QString();
        GuardDatabase(source, [this] { filterGoods(); });
    });

    // The window sees its keys before its controls do.
    const QList<QWidget *> children = findChildren<QWidget *>();
    // Only widgets that exist at this point get the filter; any created later are not seen by the
    // window's key handling.
    for (QWidget *w : children)
        w->installEventFilter(this);
}

TFrm_Register_Register::~TFrm_Register_Register() = default;

// Each lookup keeps an id as its value field while it shows names. NextControl chains the room to
// the remark, the handling staff to the waiter and the cabinet to the goods code field.
void TFrm_Register_Register::setUpLookups()
{
    Cmb_RoomName->SQL = RegisterRegister::roomLookupSql();
    Cmb_RoomName->Columns = {{QStringLiteral("RoomName"), QStringLiteral("包房名称"), 90},
                             {QStringLiteral("RoomSpellCode"), QStringLiteral("拼音码"), 70},
                             {QStringLiteral("AreaName"), QStringLiteral("包房区域"), 90},
                             {QStringLiteral("RoomPriceName"), QStringLiteral("包房类型"), 90},
                             {QStringLiteral("RoomID"), QStringLiteral("包房编号"), 0, false}};
    Cmb_RoomName->setIndexFieldName(QStringLiteral("RoomSpellCode"));
    Cmb_RoomName->ValueFieldName = QStringLiteral("RoomID");
    Cmb_RoomName->NextControl = edt_remark;

    gaedit_Name1->SQL = RegisterRegister::staffLookupSql();
    gaedit_Name1->Columns = staffColumns(true);
    gaedit_Name1->setIndexFieldName(QStringLiteral("STAFFSPELLCODE"));
    gaedit_Name1->ValueFieldName = QStringLiteral("STAFFID");
    gaedit_Name1->NextControl = gaedit_Name2;

    // The waiter and sales-manager lookups share columns and fields and differ only in their
    // statement: all staff for the waiter, StaffType 2 only for the sales manager.
    for (TDictionaryExEdit *waiter : {gaedit_Name2, edtSalesManager}) {
        waiter->Columns = staffColumns(false);
        waiter->setIndexFieldName(QStringLiteral("STAFFSPELLCODE"));
        waiter->ValueFieldName = QStringLiteral("STAFFID");
    }
    gaedit_Name2->SQL = RegisterRegister::staffLookupSql();
    edtSalesManager->SQL = RegisterRegister::salesManagerLookupSql();

    SetUpOpenCabinetLookup(ConsignCabinetName);
    ConsignCabinetName->NextControl = Edit_MaterCode;
    for (TDictionaryExEdit *e : {Cmb_RoomName, gaedit_Name1, gaedit_Name2, edtSalesManager})
        e->DictionaryExPosition = dpFollowEdit;
}

void TFrm_Register_Register::buildLayout()
{
    // Only the goods panes take stretch, so extra height goes to the lists and not to the header,
    // entry row or buttons.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeaderBox());
    layout->addLayout(buildEntryRow());
    layout->addLayout(buildGoodsPanes(), 1);
    layout->addLayout(buildButtonRow());
    // The window handles Enter itself; a key that falls through (a closed lookup) must not press a side button.
    for (QPushButton *side : {btnCustomValue, SpeedButton1, btnSvrName, btnSalesManager, Btn_AddWineOrder, suiButton1,
                              suiButton2, suiButton3})
        side->setAutoDefault(false);
    // Saving and leaving come after the goods, not between the header and the goods entry.
    setTabOrder(Grid_DataFrom, btn_save);
    setTabOrder(btn_save, btn_return);
}

QGroupBox *TFrm_Register_Register::buildHeaderBox()
{
    auto *header = new QGroupBox(QStringLiteral("凭单信息"), this);
    auto *h = new QGridLayout(header);
    // Puts a field and its 32-pixel button in a margin-less box, so the pair fills one grid cell.
    const auto withButton = [this](QWidget *field, QPushButton *button) {
        auto *box = new QWidget(this);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(field, 1);
        button->setFixedWidth(32);
        l->addWidget(button);
        return box;
    };
    // Pair c takes grid columns c*2 and c*2+1, so pair 2 sits in columns 4 and 5; this is why the
    // remark spans five columns starting at column 1.
    const auto row = [this, h](int r, int c, const QString &label, QWidget *field) {
        h->addWidget(new QLabel(label, this), r, c * 2);
        h->addWidget(field, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral("凭 单 号："), edt_vouchercode);
    row(0, 1, QStringLiteral("挂靠会员:"), withButton(edt_CustomerID, btnCustomValue));
    row(0, 2, QStringLiteral("经办时间："), dtp_date);
    row(1, 0, QStringLiteral("寄 存 人："), withButton(suiEdit1, SpeedButton1));
    row(1, 1, QStringLiteral("联系电话:"), edt_Telephone);
    row(1, 2, QStringLiteral("寄存包厢："), Cmb_RoomName);
    row(2, 0, QStringLiteral("经 办 人："), gaedit_Name1);
    row(2, 1, QStringLiteral("寄存服务员:"), withButton(gaedit_Name2, btnSvrName));
    row(2, 2, QStringLiteral("销售经理:"), withButton(edtSalesManager, btnSalesManager));
    h->addWidget(new QLabel(QStringLiteral("备    注："), this), 3, 0);
    h->addWidget(edt_remark, 3, 1, 1, 5);
    auto *onlineLabel = new QLabel(QStringLiteral("在线寄存单号："), this);
    auto *sourceLabel = new QLabel(QStringLiteral("订单来源："), this);
    h->addWidget(onlineLabel, 4, 0);
    h->addWidget(edt_OnlineBillNo, 4, 1);
    h->addWidget(sourceLabel, 4, 2);
    h->addWidget(edt_orderSource, 4, 3);
    // The four widgets of the online-order row are kept in m_onlineRow and start hidden, so the
    // header shows only the ordinary fields until they are made visible.
    m_onlineRow = {onlineLabel, sourceLabel, edt_OnlineBillNo, edt_orderSource};
    for (QWidget *w : m_onlineRow)
        w->setVisible(false);
    return header;
}

// Runs left to right in the order a line is built: cabinet, search kind, typed code, the goods
// name it finds, end date and the add button.
QHBoxLayout *TFrm_Register_Register::buildEntryRow()
{
    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("存柜名称:"), this));
    entry->addWidget(ConsignCabinetName);
    entry->addWidget(RB_MaterialPy);
    entry->addWidget(RB_MaterialCode);
    entry->addWidget(RB_MaterialBarCode);
    entry->addWidget(Edit_MaterCode);
    entry->addWidget(Edit_MaterName, 1);
    entry->addWidget(new QLabel(QStringLiteral("过期期限："), this));
    entry->addWidget(dtp_Material);
    entry->addWidget(Btn_AddWineOrder);
    return entry;
}

QHBoxLayout *TFrm_Register_Register::buildGoodsPanes()
{
    TrView_MaterialSort->setHeaderHidden(true);
    auto *sorts = new QTabWidget(this);
    sorts->addTab(TrView_MaterialSort, QStringLiteral("物品类别"));
    DBG_CanOrderMaterial->setObjectName(QStringLiteral("DBG_CanOrderMaterial"));
    DBG_CanOrderMaterial->setColumns({GridColumn::make(QStringLiteral("MaterialCode"), QStringLiteral("物品代码"), 90),
                                      GridColumn::make(QStringLiteral("MaterName"), QStringLiteral("物品名称"), 160),
                                      GridColumn::make(QStringLiteral("MaterialBarCode"), QStringLiteral("条形码"), 120),
                                      GridColumn::make(QStringLiteral("WineMaterialID"), QStringLiteral("物品ID"), 0)});
    // The goods id column stays hidden, but addGoodsLine still reads it through fieldValue(row,
    // "WineMaterialID").
    DBG_CanOrderMaterial->setColumnVisible(3, false);
    // Code, name and the full barcode show without scrolling.
    DBG_CanOrderMaterial->fitColumnWidth(0, QStringLiteral("00000000"));
    DBG_CanOrderMaterial->fitColumnWidth(1, QStringLiteral("干红葡萄酒"));
    DBG_CanOrderMaterial->fitColumnWidth(2, QStringLiteral("0000000000000"));
    auto *goodsPage = new QWidget(this);
    auto *goodsLayout = new QHBoxLayout(goodsPage);
    goodsLayout->addWidget(DBG_CanOrderMaterial, 1);
    auto *goodsButtons = new QVBoxLayout;
    goodsButtons->addWidget(suiButton1);
    goodsButtons->addWidget(suiButton2);
    goodsButtons->addWidget(suiButton3);
    goodsButtons->addStretch();
    goodsLayout->addLayout(goodsButtons);
    auto *goodsTabs = new QTabWidget(this);
    goodsTabs->addTab(goodsPage, QStringLiteral("物品列表"));

    Grid_DataFrom->setHorizontalHeaderLabels({QString(), QStringLiteral("物品代码"), QStringLiteral("物品名称"), QStringLiteral("数量"),
                                              QStringLiteral("存柜名称"), QStringLiteral("过期期限"), QStringLiteral("寄存类型"),
                                              QStringLiteral("寄存备注")});
    // The line table is for display only: its cells are not editable, and one whole row is
    // selected at a time, which removeCurrentLine reads through currentRow.
    Grid_DataFrom->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_DataFrom->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid_DataFrom->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid_DataFrom->verticalHeader()->setVisible(false);
    SetDesignedColumnWidths(Grid_DataFrom, {12});
    auto *linesTabs = new QTabWidget(this);
    linesTabs->addTab(Grid_DataFrom, QStringLiteral("寄存物品"));

    auto *lower = new QHBoxLayout;
    // The category, goods and line panes share the width 1:3:4.
    lower->addWidget(sorts, 1);
    lower->addWidget(goodsTabs, 3);
    lower->addWidget(linesTabs, 4);
    m_goodsPanes = {sorts, goodsTabs};
    return lower;
}

QHBoxLayout *TFrm_Register_Register::buildButtonRow()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_save->setMinimumSize(110, 36);
    btn_return->setMinimumSize(110, 36);
    buttons->addWidget(btn_save);
    buttons->addWidget(btn_return);
    return buttons;
}

void TFrm_Register_Register::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a window restore, return here and keep the form as it was; only a
    // show the program asks for, as exec does, resets it. The settings load first because
    // clearWindow derives the proposed end date from them.
    if (event->spontaneous())
        return;
    GuardDatabase(QStringLiteral("TFrm_Register_Register"), [this] {
        m_settings = RegisterSettings::load();
        loadGoods();
    });
    // clearWindow empties the cabinet lookup too, so the cabinet the caller set before exec is
    // saved here and put back.
    const QString presetName = ConsignCabinetName->text();
    const QString presetId = ConsignCabinetName->SelectedValue;
    clearWindow();
    ConsignCabinetName->setText(presetName);
    ConsignCabinetName->SelectedValue = presetId;
    // The handling staff starts as the logged-in staff member.
    gaedit_Name1->setText(CurrentStaffName);
    gaedit_Name1->SelectedValue = CurrentStaffID;
    m_depositor = {};
    if (OnlineMode == 1)
        showOnlineOrder();
}

// Rebuilds the category tree as one expanded root with a child for each caption, loads every
// depositable goods row, then applies the current category and typed filter again.
void TFrm_Register_Register::loadGoods()
{
    TrView_MaterialSort->clear();
    auto *root = new QTreeWidgetItem(TrView_MaterialSort, {QStringLiteral("所有类别")});
    for (const QString &caption : RegisterRegister::goodsSortCaptions())
        new QTreeWidgetItem(root, {caption});
    root->setExpanded(true);
    DBG_CanOrderMaterial->loadQuery(RegisterRegister::depositableGoodsSql());
    filterGoods();
}

// Builds the filter from scratch each time: a chosen category must match exactly, and typed text
// must be a prefix of the field the radio buttons pick. With 代码 checked and "12" typed, only goods
// whose MaterialCode starts with 12 remain; with 简拼, the default, the prefix is matched against
// MaterialSpellCode.
void TFrm_Register_Register::filterGoods()
{
    GridFilter filter;
    if (!m_categoryFilter.isEmpty())
        filter.conditions << GridCondition{{}, QStringLiteral("MaterialSortName"), FieldKind::Text, GridCondition::Exact, m_categoryFilter, {}, {}};
    const QString typed = Edit_MaterCode->text().trimmed();
    if (!typed.isEmpty()) {
        const QString field = RB_MaterialCode->isChecked()      ? QStringLiteral("MaterialCode")
                              : RB_MaterialBarCode->isChecked() ? QStringLiteral("MaterialBarCode")
                                                                : QStringLiteral("MaterialSpellCode");
        filter.conditions << GridCondition{{}, field, FieldKind::Text, GridCondition::Prefix, typed, {}, {}};
    }
    DBG_CanOrderMaterial->setFilter(filter);
    // The first remaining row becomes current, or none when nothing is left; the name is then
    // cleared, so no line can be added.
    DBG_CanOrderMaterial->setCurrentRow(DBG_CanOrderMaterial->isEmpty() ? -1 : 0);
    if (DBG_CanOrderMaterial->isEmpty())
        Edit_MaterName->clear();
}

// The voucher output is shown even when the call is not ok, which may leave the field empty;
// m_proposedVoucher keeps the proposed number, and any refusal is shown after the field is set.
void TFrm_Register_Register::proposeVoucher()
{
    const db::ProcResult next = db::NextConsignationVoucher(acnRAZCharge());
    m_proposedVoucher = next.outputs.value(QStringLiteral("ConsignationVoucher")).toString();
    edt_vouchercode->setText(m_proposedVoucher);
    if (!next.ok())
        showRefusal(next, QStringLiteral("NextConsignationVoucher"));
}

void TFrm_Register_Register::clearWindow()
{
    proposeVoucher();
    // The server's clock, not the workstation's, sets the handling time and the proposed end date.
    const QDateTime now = db::serverNow();
    dtp_date->setDateTime(now);
    // With end date edit type 0 and 30 default days, the row proposes now plus 30 days; with any
    // other type it proposes today; with type 0 and no default days the date is invalid, so the
    // field shows blank.
    showEndDate(dtp_Material, RegisterRegister::proposedEndDate(now, m_settings).date());
    suiEdit1->setFocus();
    for (QLineEdit *e : {suiEdit1, edt_Telephone, edt_remark, edt_CustomerID})
        e->clear();
    // Each lookup loses both its text and its SelectedValue; clearing only the text would leave a
    // stale id behind it.
    for (TDictionaryExEdit *e : {Cmb_RoomName, gaedit_Name1, gaedit_Name2, edtSalesManager, ConsignCabinetName}) {
        e->clear();
        e->SelectedValue.clear();
    }
    clearLines();
    m_depositor = {};
}

void TFrm_Register_Register::clearLines()
{
    m_lines.clear();
    showLines();
}

// The table is resized and every row rewritten from m_lines on each change, so the table holds no
// data of its own; an invalid end date shows as an empty cell.
void TFrm_Register_Register::showLines()
{
    Grid_DataFrom->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const RegisterLine &l = m_lines.at(r);
        const QStringList cells{QString(), l.materialCode, l.materName, l.quantity.toString(), l.cabinetName,
                                l.endDate.toString(QStringLiteral("yyyy-MM-dd")), l.detailType, l.detailRemark};
        for (int c = 0; c < cells.size(); ++c)
            Grid_DataFrom->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    FitGridColumns(Grid_DataFrom);
}

void TFrm_Register_Register::appendLine(const RegisterLine &l)
{
    m_lines << l;
    showLines();
    // The new last line becomes current on its end-date cell, the view scrolls back to the left
    // edge and the table takes the focus.
    Grid_DataFrom->setCurrentCell(int(m_lines.size()) - 1, ColEndDate);
    Grid_DataFrom->horizontalScrollBar()->setValue(0);
    Grid_DataFrom->setFocus();
}

void TFrm_Register_Register::addGoodsLine()
{
    // A cabinet needs both a selected id and shown text; if either is blank, the lookup is emptied
    // and focused, and nothing is added.
    if (ConsignCabinetName->SelectedValue.isEmpty() || ConsignCabinetName->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("存柜不存在,请重新录入"), 1);
        ConsignCabinetName->clear();
        ConsignCabinetName->SelectedValue.clear();
        ConsignCabinetName->setFocus();
        return;
    }
    const int row = DBG_CanOrderMaterial->currentRow();
    // Without a current goods row, or with a blank name, nothing happens and no message is shown.
    if (Edit_MaterName->text().trimmed().isEmpty() || row < 0)
        return;
    const int materialId = DBG_CanOrderMaterial->fieldValue(row, QStringLiteral("WineMaterialID")).toInt();
    const QString materialCode = DBG_CanOrderMaterial->fieldValue(row, QStringLiteral("MaterialCode")).toString();

    Tfrm_UnitRegisterSelect dialog(this);
    dialog.Edit_MaterName->setText(Edit_MaterName->text());
    dialog.setCabinet(ConsignCabinetName->text(), ConsignCabinetName->SelectedValue);
    // The goods' own keeping days are read only with per-goods end dates (type 1); otherwise days
    // is 0 and lineEndDate returns the entry row's date unchanged.
    const int days = m_settings.endDateEditType == 1 ? RegisterRegister::keepDays(materialId) : 0;
    // The dialog proposes the line's end date. Under type 1, an entry date D with 90 keeping days
    // gives D plus 90, goods with 0 days fall back to the default days, and a blank entry date
    // stays blank because addDays on an invalid QDate stays invalid.
    showEndDate(dialog.dtp_Material, RegisterRegister::lineEndDate(shownEndDate(dtp_Material), m_settings, days));
    // When m_runLineDialog is set it runs the dialog in place of exec; the line is kept only when
    // the result is mrOk and the dialog gives a line.
    const int result = m_runLineDialog ? m_runLineDialog(dialog) : dialog.exec();
    std::optional<RegisterLine> line = result == mrOk ? dialog.line() : std::nullopt;
    if (!line)
        return;
    // Code, name and id come from the goods grid and the entry row and overwrite what the dialog's
    // line held there; the rest of the line comes from the dialog.
    line->materialCode = materialCode;
    line->materName = Edit_MaterName->text();
    line->wineMaterialId = materialId;
    appendLine(*line);
}

void TFrm_Register_Register::removeCurrentLine()
{
    const int r = Grid_DataFrom->currentRow();
    const bool onLine = r >= 0 && r < m_lines.size();
    // The question comes before the check for a current line, so with none the operator confirms
    // removing "[]" and is then told there are no goods.
    if (ShowMsg(QStringLiteral("是否撤销物品[") + (onLine ? m_lines.at(r).materName : QString()) + QStringLiteral("]吗?"), 2)
        != mrYes)
        return;
    if (!onLine) {
        ShowMsg(QStringLiteral("无寄存物品"), 1);
        return;
    }
    m_lines.removeAt(r);
    // Removing index 1 of three lines makes the former third line current at index 1; removing the
    // last, index 2, makes index 1 current through the min.
    showLines();
    // The line that took its place stays current, as a removed row leaves it.
    if (!m_lines.isEmpty())
        Grid_DataFrom->setCurrentCell(std::min(r, int(m_lines.size()) - 1), ColName);
}

// The question is asked only when there are lines, and only a yes clears them.
void TFrm_Register_Register::removeAllLines()
{
    if (m_lines.isEmpty()) {
        ShowMsg(QStringLiteral("没有寄存物品"), 1);
        return;
    }
    if (ShowMsg(QStringLiteral("是否撤销所有寄存物品"), 2) == mrYes)
        clearLines();
}

} // namespace dc::deposit
