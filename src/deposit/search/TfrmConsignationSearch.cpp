/*
 * The deposit search dialog with two pages: vouchers, with the lines of the current voucher below
 * them, and goods rows. Each page's widgets are read into a VoucherSearchFilter or
 * GoodsSearchFilter, the typed texts are checked with searchable, and the batched query is loaded
 * into the page's grid. The reset buttons and a change of tab load every row unfiltered, then
 * clear the filters. Each show started by the program resets the filters and searches the voucher
 * page; grid layouts are applied on show and saved in done, and the database work of each handler
 * runs under the guard with section kSection.
 */
#include "deposit/search/TfrmConsignationSearch.h"

#include "core/failures/DatabaseFailure.h"

#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/printing/PrintRoutines.h"
#include "core/login/Rights.h"
#include "core/controls/CaptionKeys.h"
#include "core/controls/ChildForm.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/ColumnChooser.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridPrinting.h"
#include "core/services/CardService.h"
#include "core/controls/GridPrintPreview.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/search/SearchRowShade.h"
#include "deposit/stock/StockQueries.h"
#include "deposit/takeout/TakeOutWidgets.h"
#include "database/engine/ServerClock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

// The section under which grid layouts are saved and restored and under which the database guard
// reports.
const QString kSection = QStringLiteral("frmConsignationSearch");
// Tab indexes, in the order the constructor adds the pages.
constexpr int kVoucherPage = 0;
constexpr int kGoodsPage = 1;
// The right checked to enable the voucher re-print menu item.
constexpr int kReprintRight = 1202;

QLineEdit *textFilter(int maxLength, bool dropApostrophe = false)
{
    auto *e = new QLineEdit;
    e->setMaxLength(maxLength);
    // With dropApostrophe set, the edit returned is what noApostrophe gives back.
    return dropApostrophe ? noApostrophe(e) : e;
}

QComboBox *sourceCombo()
{
    auto *c = new QComboBox;
    // The item order gives the source through currentIndex() - 1: "全部" is -1 (kAnySource), "本地" is
    // 0 and "线上" is 1.
    c->addItems({QStringLiteral("全部"), QStringLiteral("本地"), QStringLiteral("线上")});
    return c;
}

TDictionaryExEdit *staffLookup(bool salesManagers = false)
{
    TDictionaryExEdit *e = NewStaffLookup(salesManagers);
    e->DictionaryExPosition = dpFollowEdit;
    return e;
}

// "全部" (or nothing to choose) restricts to no unit.
std::optional<int> chosenUnit(const TComboBoxCode *combo)
{
    bool ok = false;
    // A code that does not parse as an integer, as for "全部", gives nullopt and so no storage-unit
    // condition.
    const int unit = combo->GetSelectedCode().toInt(&ok);
    return ok ? std::optional<int>(unit) : std::nullopt;
}

ChosenStaff chosen(const TDictionaryExEdit *e)
{
    // Both the shown text and the chosen id are passed, so a name typed but never chosen from the
    // list has an empty id.
    return {e->text(), e->SelectedValue};
}

// Grid column `field` "title": `sorts` marks a title that sorts on a click.
GridColumn column(const char *field, const QString &title, int width, bool sorts = false)
{
    GridColumn c = GridColumn::make(QLatin1String(field), title, width);
    c.sortable = sorts;
    return c;
}

void shadeByState(DataGrid *grid)
{
    // The delegate is parented to the grid and goes with it; a row whose GoodsSign is null reads
    // as 0 through toInt and stays unshaded.
    grid->view()->setItemDelegate(new SearchShadeDelegate(
        [grid](int row) { return grid->fieldValue(row, QStringLiteral("GoodsSign")).toInt(); }, grid));
    for (const char *f : {"HappenDate", "POPHappenDate", "EndDate"})
        grid->setFieldKind(QLatin1String(f), FieldKind::DateTime);
}

QWidget *coloured(QWidget *page)
{
    page->setObjectName(QStringLiteral("searchPage"));
    // The id selector limits the background to the page itself, so child widgets keep their own
    // look.
    page->setStyleSheet(QStringLiteral("#searchPage { background: #ECF5FF; }"));
    return page;
}

// The filter panel "查询条件": label-field pairs, four to a row, and
// periods over the first three pairs; the page's buttons in a column on its
// right.
class FilterGrid {
public:
    // Labels go in the even columns and fields in the odd columns 1, 3, 5 and 7, which share the
    // spare width.
    FilterGrid() : box(new QGroupBox(QStringLiteral("查询条件"))), m_g(new QGridLayout(box))
    {
        m_g->setVerticalSpacing(4);
        for (int c : {1, 3, 5, 7})
            m_g->setColumnStretch(c, 1);
    }
    void field(int row, int column, const QString &label, QWidget *w)
    {
        // Pair n of a row takes grid columns 2n and 2n+1: pair 3 puts its label in column 6 and
        // its field in column 7.
        m_g->addWidget(new QLabel(label), row, column * 2, Qt::AlignRight);
        m_g->addWidget(w, row, column * 2 + 1);
    }
    void period(int row, const SearchPeriodPickers &p)
    {
        m_g->addWidget(p.box, row, 0, Qt::AlignRight);
        // The pickers span columns 1 to 5, over the field cells of the first three pairs, leaving
        // pair 3 free for a field on the same row, as the source combos use.
        m_g->addLayout(p.pickersLayout(), row, 1, 1, 5);
    }
    QHBoxLayout *withButtons(std::initializer_list<QPushButton *> buttons) const
    {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        for (QPushButton *b : buttons) {
            b->setMinimumWidth(96);
            column->addWidget(b);
        }
        column->addStretch();
        auto *row = new QHBoxLayout;
        // The filter box gets stretch 1, so it takes the spare width while the button column keeps
        // its size.
        row->addWidget(box, 1);
        row->addLayout(column);
        return row;
    }

    QGroupBox *box;

private:
    QGridLayout *m_g;
};

} // namespace

TfrmConsignationSearch::TfrmConsignationSearch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsignationSearch"));
    setWindowTitle(QStringLiteral("查询"));
    suiPageControl1 = new QTabWidget;
    auto *voucherPage = coloured(new QWidget);
    auto *goodsPage = coloured(new QWidget);
    // The pages are built before the connects below, because building them creates every button,
    // grid and action those connects name.
    buildVoucherPage(voucherPage);
    buildGoodsPage(goodsPage);
    suiPageControl1->addTab(voucherPage, QStringLiteral("寄存单查询[Alt+1]"));
    suiPageControl1->addTab(goodsPage, QStringLiteral("寄存物品查询[[Alt+2]"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(suiPageControl1);

    // GuardedSlot runs each handler under the database guard for kSection.
    connect(btn_Search, &QPushButton::clicked, this, GuardedSlot(this, &TfrmConsignationSearch::btn_SearchClick, kSection));
    connect(btn_ShowAll, &QPushButton::clicked, this, GuardedSlot(this, &TfrmConsignationSearch::btn_ShowAllClick, kSection));
    connect(btn_PrintVoucher, &QPushButton::clicked, this,
            GuardedSlot(this, &TfrmConsignationSearch::btn_PrintVoucherClick, kSection));
    // The grid's context-menu item runs the same re-print handler as the print button.
    connect(voucherPrintItem, &QAction::triggered, this,
            GuardedSlot(this, &TfrmConsignationSearch::btn_PrintVoucherClick, kSection));
    connect(Btn_SetCard, &QPushButton::clicked, this, GuardedSlot(this, &TfrmConsignationSearch::Btn_SetCardClick, kSection));
    connect(btn_WM_Search, &QPushButton::clicked, this,
            GuardedSlot(this, &TfrmConsignationSearch::btn_WM_SearchClick, kSection));
    connect(btn_WM_ShowAll, &QPushButton::clicked, this,
            GuardedSlot(this, &TfrmConsignationSearch::btn_WM_ShowAllClick, kSection));
    connect(btn_WM_PrintVoucher, &QPushButton::clicked, this,
            GuardedSlot(this, &TfrmConsignationSearch::btn_WM_PrintVoucherClick, kSection));
    connect(btn_ExportExcel, &QPushButton::clicked, this,
            GuardedSlot(this, &TfrmConsignationSearch::btn_ExportExcelClick, kSection));
    // Close rejects the dialog, which passes through done and so saves the grid layouts.
    connect(btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Each move of the current voucher reloads the lines grid for that voucher.
    connect(dbg_Voucher, &DataGrid::currentRowChanged, this,
            GuardedSlot(this, &TfrmConsignationSearch::showLinesOfCurrentVoucher, kSection));
    connect(suiPageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { GuardDatabase(kSection, [&] { pageChanged(index); }); });
    MaximizeForm(this);
    BindCaptionKeys(this); // Alt+1, Alt+2 and F2-F4 of the page shown, from any field
}

void TfrmConsignationSearch::buildVoucherPage(QWidget *page)
{
    // Lengths here only limit typing; the typed texts are checked again through voucherSearchTexts
    // before each search.
    edt_Voucher = textFilter(15, true);
    edt_CustomerID = textFilter(18);
    edt_ClientName = textFilter(20, true);
    edt_ClientTelephone = textFilter(18);
    gaedit_Staff = staffLookup();
    gaedit_ServeMan = staffLookup();
    edtSalesManager = staffLookup(true);
    consignTime = SearchPeriodPickers::make(QStringLiteral("寄存时间："));
    consignTime.box->setObjectName(QStringLiteral("CheckBox1"));
    cbb_ConsignStorage = new TComboBoxCode;
    cb_OrderType = sourceCombo();
    gaedit_POPStaff = staffLookup();
    gaedit_POPServeMan = staffLookup();
    popTime = SearchPeriodPickers::make(QStringLiteral("支取时间："));
    popTime.box->setObjectName(QStringLiteral("CheckBox2"));
    cb_PopType1 = sourceCombo();
    btn_Search = button(QStringLiteral("查询[F3]"), page);
    btn_ShowAll = button(QStringLiteral("重置 [F2]"), page);
    btn_PrintVoucher = button(QStringLiteral("打印[F4]"), page);
    Btn_SetCard = button(QStringLiteral("写卡"), page);

    FilterGrid f;
    f.field(0, 0, QStringLiteral("寄存单编号："), edt_Voucher);
    f.field(0, 1, QStringLiteral("会员卡号:"), edt_CustomerID);
    f.field(0, 2, QStringLiteral("寄存人："), edt_ClientName);
    f.field(0, 3, QStringLiteral("联系电话:"), edt_ClientTelephone);
    f.field(1, 0, QStringLiteral("寄存经办人："), gaedit_Staff);
    f.field(1, 1, QStringLiteral("寄存服务员："), gaedit_ServeMan);
    f.field(1, 2, QStringLiteral("销售经理:"), edtSalesManager);
    f.field(1, 3, QStringLiteral(" 寄存仓库:"), cbb_ConsignStorage);
    f.period(2, consignTime);
    f.field(2, 3, QStringLiteral("寄存来源:"), cb_OrderType);
    f.field(3, 0, QStringLiteral("支取经办人："), gaedit_POPStaff);
    f.field(3, 1, QStringLiteral("支取服务员："), gaedit_POPServeMan);
    f.field(3, 3, QStringLiteral("支取来源:"), cb_PopType1);
    f.period(4, popTime);

    // The fields are columns of the BL_V_CabinetBill rows that the voucher search returns.
    dbg_Voucher = NewReadOnlyGrid(QStringLiteral("dbg_Voucher"),
                                  {column("ConsignationVoucher", QStringLiteral("寄存单编号"), 100),
                                   column("CardNum", QStringLiteral("会员卡号"), 80),
                                   column("ClientName", QStringLiteral("寄存人"), 70),
                                   column("ClientTelephone", QStringLiteral("联系电话"), 95),
                                   column("HappenDate", QStringLiteral("寄存时间"), 130),
                                   column("RoomName", QStringLiteral("包厢名称"), 60),
                                   column("DealWithPersonName", QStringLiteral("寄存经办人"), 68),
                                   column("ServeManName", QStringLiteral("寄存服务员"), 68),
                                   column("SellManagerName", QStringLiteral("销售经理"), 65),
                                   column("Detail", QStringLiteral("寄存备注"), 100),
                                   column("StorageName", QStringLiteral("寄存仓库"), 70),
                                   column("CisQb", QStringLiteral("寄存来源"), 60)});
    dbg_Voucher->setFieldKind(QStringLiteral("HappenDate"), FieldKind::DateTime);
    // The menu item's enabled state is set each time the print handler runs.
    voucherPrintItem = new QAction(QStringLiteral("寄存单打印"), dbg_Voucher);
    dbg_Voucher->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbg_Voucher->view()->addAction(voucherPrintItem);
    // The fields are columns of the BL_V_DetailInfo rows that voucherLinesQuery returns for the
    // current voucher.
    dbg_VoucherList = NewReadOnlyGrid(QStringLiteral("dbg_VoucherList"),
                                      {column("WineMaterialName", QStringLiteral("物品名称"), 140),
                                       column("OperationNumber", QStringLiteral("数量"), 50),
                                       column("CabinetName", QStringLiteral("寄存柜"), 60),
                                       column("AreaName", QStringLiteral("存柜区域"), 60),
                                       column("POPDealWithPersonName", QStringLiteral("支取/入库经办人"), 90),
                                       column("POPServeManName", QStringLiteral("支取/入库服务员"), 90),
                                       column("POPHappenDate", QStringLiteral("支取/入库时间"), 130),
                                       column("GoodsSignName", QStringLiteral("状态"), 50),
                                       column("EndDate", QStringLiteral("过期时间"), 130),
                                       column("POPDetail", QStringLiteral("支取/入库备注"), 100),
                                       column("StorageName", QStringLiteral("寄存仓库"), 70),
                                       column("ToStorageName", QStringLiteral("转入仓库"), 70),
                                       column("PopTypeName", QStringLiteral("支取来源"), 60)});
    shadeByState(dbg_VoucherList);

    auto *v = new QVBoxLayout(page);
    v->addLayout(f.withButtons({btn_Search, btn_ShowAll, btn_PrintVoucher, Btn_SetCard}));
    // The vouchers and their lines share the height in a 3 to 2 ratio.
    v->addWidget(dbg_Voucher, 3);
    v->addWidget(dbg_VoucherList, 2);
    v->addLayout(newStateLegend());
}

void TfrmConsignationSearch::buildGoodsPage(QWidget *page)
{
    edt_WineMaterial = textFilter(15, true);
    edt_WM_ClientName = textFilter(10, true);
    edt_ClientTelephoneb = textFilter(18);
    gaedit_WM_Staff = staffLookup();
    gaedit_WM_ServeMan = staffLookup();
    edtSalesManager_WM = staffLookup(true);
    gaedit_WM_POPStaff = staffLookup();
    gaedit_WM_POPServeMan = staffLookup();
    cb_WM_Sign = new QComboBox;
    // The state is currentIndex() - 1: "全部" gives -1 (kAnyState), "未支取" 0, "已支取" 1, "寄存过期" 2, "移除"
    // 3 and "转入库" 4, the GoodsSign values the row shades use.
    cb_WM_Sign->addItems({QStringLiteral("全部"), QStringLiteral("未支取"), QStringLiteral("已支取"),
                          QStringLiteral("寄存过期"), QStringLiteral("移除"), QStringLiteral("转入库")});
    goodsConsignTime = SearchPeriodPickers::make(QStringLiteral("寄存时间："));
    goodsConsignTime.box->setObjectName(QStringLiteral("CheckBox3"));
    goodsPopTime = SearchPeriodPickers::make(QStringLiteral("支取时间："));
    goodsPopTime.box->setObjectName(QStringLiteral("CheckBox4"));
    cbb_ConsignStorage2 = new TComboBoxCode;
    cbb_ToStorage = new TComboBoxCode;
    cb_OrderType1 = sourceCombo();
    cb_PopType = sourceCombo();
    btn_WM_Search = button(QStringLiteral("查询[F3]"), page);
    btn_WM_ShowAll = button(QStringLiteral("重置 [F2]"), page);
    btn_WM_PrintVoucher = button(QStringLiteral("打印[F4]"), page);
    btn_ExportExcel = button(QStringLiteral("导出Excel"), page);
    btn_Close = button(QStringLiteral("退出[Esc]"), page);

    FilterGrid f;
    f.field(0, 0, QStringLiteral("物品名称："), edt_WineMaterial);
    f.field(0, 1, QStringLiteral("寄存人："), edt_WM_ClientName);
    f.field(0, 2, QStringLiteral("联系电话:"), edt_ClientTelephoneb);
    f.field(0, 3, QStringLiteral("状态： "), cb_WM_Sign);
    f.field(1, 0, QStringLiteral("寄存经办人："), gaedit_WM_Staff);
    f.field(1, 1, QStringLiteral("寄存服务员："), gaedit_WM_ServeMan);
    f.field(1, 2, QStringLiteral("销售经理:"), edtSalesManager_WM);
    f.field(1, 3, QStringLiteral(" 寄存仓库:"), cbb_ConsignStorage2);
    f.field(2, 0, QStringLiteral("支取经办人："), gaedit_WM_POPStaff);
    f.field(2, 1, QStringLiteral("支取服务员："), gaedit_WM_POPServeMan);
    f.field(2, 2, QStringLiteral("寄存来源:"), cb_OrderType1);
    f.field(2, 3, QStringLiteral("转入仓库:"), cbb_ToStorage);
    f.period(3, goodsConsignTime);
    f.field(3, 3, QStringLiteral("支取来源:"), cb_PopType);
    f.period(4, goodsPopTime);

    // Titles sort from "寄存单编号" to "寄存服务员" and from "支取/入库经办人" to "支取/入库备注".
    QList<GridColumn> columns = {column("ConsignationVoucher", QStringLiteral("寄存单编号"), 100, true),
                                 column("WineMaterialName", QStringLiteral("物品名称"), 140, true),
                                 column("OperationNumber", QStringLiteral("数量"), 50, true),
                                 column("CabinetName", QStringLiteral("寄存柜"), 60, true),
                                 column("AreaName", QStringLiteral("存柜区域"), 60, true),
                                 column("GoodsSignName", QStringLiteral("状态"), 50, true),
                                 column("EndDate", QStringLiteral("过期时间"), 130, true),
                                 column("ClientName", QStringLiteral("寄存人"), 70, true),
                                 column("ClientTelephone", QStringLiteral("联系电话"), 95, true),
                                 column("DealWithPersonName", QStringLiteral("寄存经办人"), 68, true),
                                 column("ServeManName", QStringLiteral("寄存服务员"), 68, true),
                                 column("SellManagerName", QStringLiteral("销售经理"), 65),
                                 column("POPDealWithPersonName", QStringLiteral("支取/入库经办人"), 90, true),
                                 column("POPServeManName", QStringLiteral("支取/入库服务员"), 90, true),
                                 column("POPHappenDate", QStringLiteral("支取/入库时间"), 130, true),
                                 column("POPDetail", QStringLiteral("支取/入库备注"), 100, true),
                                 column("StorageName", QStringLiteral("寄存仓库"), 70),
                                 column("ToStorageName", QStringLiteral("转入仓库"), 70),
                                 column("PurchasePrice", QStringLiteral("成本价"), 60),
                                 column("TotalPurchasePrice", QStringLiteral("成本合计"), 70),
                                 column("HallPrice", QStringLiteral("售价|大厅价"), 60),
                                 column("RoomPrice", QStringLiteral("售价|包厢价"), 60),
                                 column("MemberPrice", QStringLiteral("售价|会员价"), 60),
                                 column("PriceA", QStringLiteral("售价|A类价"), 60),
                                 column("PriceB", QStringLiteral("售价|B类价"), 60),
                                 column("VIPPrice", QStringLiteral("售价|贵宾价"), 60),
                                 column("MaterialSortName", QStringLiteral("物品类别"), 70),
                                 column("Cisqb", QStringLiteral("寄存来源"), 60),
                                 column("PopTypeName", QStringLiteral("支取来源"), 60)};
    // Index 18 is the cost price column, which starts hidden; the indexes here move if a column is
    // inserted above it.
    columns[18].visible = false;
    // The cost total is worked out by the database: a binary fraction on
    // SQLite (0.3 of 155.20 comes as 46.559999999999995), four decimals on
    // PostgreSQL. It shows in hundredths, as money is kept.
    columns[19].decimals = 2;
    dbg_WineMaterial = NewReadOnlyGrid(QStringLiteral("dbg_WineMaterial"), columns);
    shadeByState(dbg_WineMaterial);
    auto *titleSelect = new QAction(QStringLiteral("标题选择"), dbg_WineMaterial);
    dbg_WineMaterial->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbg_WineMaterial->view()->addAction(titleSelect);
    connect(titleSelect, &QAction::triggered, this,
            [this] { ShowGridTitleSelect(dbg_WineMaterial, HoldsColumnChooserRight()); });

    auto *v = new QVBoxLayout(page);
    v->addLayout(f.withButtons({btn_WM_Search, btn_WM_ShowAll, btn_WM_PrintVoucher, btn_ExportExcel, btn_Close}));
    // The goods grid takes all the height left by the filter panel and the legend.
    v->addWidget(dbg_WineMaterial, 1);
    v->addLayout(newStateLegend());
}

// Resets both pages at once: texts are cleared, look-ups lose their text and chosen id, the
// periods go to yesterday-to-now, the storage combos are refilled and the other combos return to
// their first item; the period boxes keep their tick.
void TfrmConsignationSearch::resetFilters()
{
    for (QLineEdit *e : {edt_Voucher, edt_CustomerID, edt_ClientName, edt_ClientTelephone, edt_WineMaterial,
                         edt_WM_ClientName, edt_ClientTelephoneb})
        e->clear();
    for (TDictionaryExEdit *e : {gaedit_Staff, gaedit_ServeMan, edtSalesManager, gaedit_POPStaff, gaedit_POPServeMan,
                                 gaedit_WM_Staff, gaedit_WM_ServeMan, edtSalesManager_WM, gaedit_WM_POPStaff,
                                 gaedit_WM_POPServeMan}) {
        e->clear();
        // The chosen id is cleared as well as the shown text, so no earlier choice outlives the
        // reset.
        e->SelectedValue.clear();
    }
    // One server time for all four periods, so they all end at the same moment.
    const QDateTime now = db::serverNow();
    for (SearchPeriodPickers *p : {&consignTime, &popTime, &goodsConsignTime, &goodsPopTime})
        p->reset(now);
    // The storage lists are refilled on each reset, so units added since the last reset appear.
    for (TComboBoxCode *c : {cbb_ConsignStorage, cbb_ConsignStorage2, cbb_ToStorage})
        c->FillFromSQL(everyStorageUnitSql(), {}, true);
    for (QComboBox *c : {cb_OrderType, cb_PopType1, cb_WM_Sign, cb_OrderType1, cb_PopType})
        c->setCurrentIndex(0);
}

VoucherSearchFilter TfrmConsignationSearch::voucherFilter() const
{
    VoucherSearchFilter f;
    f.voucher = edt_Voucher->text();
    f.cardNum = edt_CustomerID->text();
    f.clientName = edt_ClientName->text();
    f.phone = edt_ClientTelephone->text();
    f.staff = chosen(gaedit_Staff);
    f.serveMan = chosen(gaedit_ServeMan);
    f.salesManager = chosen(edtSalesManager);
    f.depositTime = consignTime.period();
    f.storageUnit = chosenUnit(cbb_ConsignStorage);
    // Index 0 gives -1 (any source), 1 gives 0 (local) and 2 gives 1 (online).
    f.source = cb_OrderType->currentIndex() - 1;
    f.popStaff = chosen(gaedit_POPStaff);
    f.popServeMan = chosen(gaedit_POPServeMan);
    f.popTime = popTime.period();
    f.popSource = cb_PopType1->currentIndex() - 1;
    return f;
}

GoodsSearchFilter TfrmConsignationSearch::goodsFilter() const
{
    GoodsSearchFilter f;
    f.goodsName = edt_WineMaterial->text();
    f.clientName = edt_WM_ClientName->text();
    f.phone = edt_ClientTelephoneb->text();
    f.staff = chosen(gaedit_WM_Staff);
    f.serveMan = chosen(gaedit_WM_ServeMan);
    f.salesManager = chosen(edtSalesManager_WM);
    f.popStaff = chosen(gaedit_WM_POPStaff);
    f.popServeMan = chosen(gaedit_WM_POPServeMan);
    f.state = cb_WM_Sign->currentIndex() - 1;
    f.depositTime = goodsConsignTime.period();
    f.popTime = goodsPopTime.period();
    f.storageUnit = chosenUnit(cbb_ConsignStorage2);
    f.toStorageUnit = chosenUnit(cbb_ToStorage);
    f.source = cb_OrderType1->currentIndex() - 1;
    f.popSource = cb_PopType->currentIndex() - 1;
    return f;
}

// One line per ticked period of the goods page; with neither box ticked the condition is empty.
QString TfrmConsignationSearch::goodsPrintCondition() const
{
    QStringList lines;
    for (const QString &line : {goodsConsignTime.printedCondition(QStringLiteral("寄存时间:")),
                                goodsPopTime.printedCondition(QStringLiteral("支取时间:"))})
        if (!line.isEmpty())
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

void TfrmConsignationSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show that comes from the system, such as restoring a minimized window, keeps the current
    // page, filters and rows.
    if (event->spontaneous())
        return;
    MaximizeForm(this);
    {
        const QSignalBlocker quiet(suiPageControl1); // no unfiltered load of the page being left
        suiPageControl1->setCurrentIndex(kVoucherPage);
    }
    // The filters are reset before the search, so the first search runs on the default conditions.
    GuardDatabase(kSection, [this] {
        resetFilters();
        btn_SearchClick();
        readCardParameters();
    });
    // Saved layouts are applied after the grids have been loaded.
    for (DataGrid *grid : {dbg_Voucher, dbg_VoucherList, dbg_WineMaterial})
        ApplyGridLayout(grid, kSection);
}

void TfrmConsignationSearch::readCardParameters()
{
    // A parameter that is missing or does not read as an integer gives its fallback: an empty
    // value fails toInt and returns the fallback.
    const auto parameter = [](const char *name, int fallback) {
        bool ok = false;
        const BoundSql query = systemParameterQuery(QLatin1String(name));
        const int value = GetSQLString(query.sql, query.args).trimmed().toInt(&ok);
        return ok ? value : fallback;
    };
    // -99 marks that no card kind is set; the write-card handler refuses to write then.
    m_staffCardSort = parameter("Consignation_Staff_CardSort", -99);
    m_userCardSort = parameter("Consignation_User_CardSort", 0);
    // Writing cards is enabled unless the user card parameter is 1.
    Btn_SetCard->setEnabled(m_userCardSort != 1);
}

// accept and reject both pass through done, so the grid layouts are saved however the dialog
// closes.
void TfrmConsignationSearch::done(int result)
{
    for (DataGrid *grid : {dbg_Voucher, dbg_VoucherList, dbg_WineMaterial})
        SaveGridLayout(grid, kSection);
    QDialog::done(result);
}

void TfrmConsignationSearch::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape only closes through the close button, and does nothing while that button is
        // disabled.
        if (btn_Close->isEnabled())
            btn_Close->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A look-up takes Enter itself: it chooses the row under its list's cursor.
        if (!qobject_cast<TDictionaryExEdit *>(focusWidget()))
            focusNextChild();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

// Loads `sql` into `grid`; on a database failure the grid is emptied and the failure rethrown to
// the caller's guard.
void TfrmConsignationSearch::openGrid(DataGrid *grid, const BoundSql &sql)
{
    try {
        grid->loadQuery(sql.sql, sql.args);
    } catch (const db::SqlFailure &) {
        // No rows of an earlier search may stay under the new conditions; the handler's guard reports.
        grid->setRows({}, {});
        throw;
    }
}

void TfrmConsignationSearch::pageChanged(int index)
{
    // The page shown gets its full list and both pages' filters are reset.
    if (index == kVoucherPage)
        btn_ShowAllClick();
    else
        btn_WM_ShowAllClick();
}

// Returns false when the batched read fails, leaving the lines grid as it was.
bool TfrmConsignationSearch::showVouchers(const GridBatchQuery &query)
{
    // A failed read empties the list (the handler's guard reports).
    if (!dbg_Voucher->loadInBatches(query))
        return false;
    // The first voucher becomes current, so its lines show at once.
    if (!dbg_Voucher->isEmpty())
        dbg_Voucher->setCurrentRow(0);
    // Called directly as well, so the lines grid follows even when the list is empty and no row is
    // current.
    showLinesOfCurrentVoucher();
    return true;
}

void TfrmConsignationSearch::btn_SearchClick()
{
    const VoucherSearchFilter filter = voucherFilter();
    // When the typed texts do not pass the check, nothing loads and the grids keep their rows.
    if (!searchable(voucherSearchTexts(filter)))
        return;
    showVouchers(voucherSearchBatches(filter, batchRows));
}

// Every voucher, whatever period box stays ticked.
void TfrmConsignationSearch::btn_ShowAllClick()
{
    // An empty filter has no texts, any source and every period off, so every voucher loads; the
    // filters are reset only after the load succeeds, so a failed load leaves the typed conditions
    // in place.
    if (showVouchers(voucherSearchBatches({}, batchRows)))
        resetFilters();
}

void TfrmConsignationSearch::showLinesOfCurrentVoucher()
{
    const int r = dbg_Voucher->currentRow();
    // With no current voucher, as after an empty search, the lines grid is emptied.
    if (r < 0) {
        dbg_VoucherList->setRows({}, {});
        return;
    }
    openGrid(dbg_VoucherList, voucherLinesQuery(dbg_Voucher->fieldValue(r, QStringLiteral("ConsignationID")).toInt()));
}

QString TfrmConsignationSearch::currentVoucher() const
{
    const int r = dbg_Voucher->currentRow();
    // Empty when no voucher is current.
    return r < 0 ? QString() : dbg_Voucher->fieldValue(r, QStringLiteral("ConsignationVoucher")).toString();
}

void TfrmConsignationSearch::btn_PrintVoucherClick()
{
    // The re-print itself needs no right; the grid's menu item follows right 1202.
    voucherPrintItem->setEnabled(GetPopedomCount(kReprintRight));
    const QString voucher = currentVoucher();
    // Nothing prints without a current voucher.
    if (!voucher.isEmpty())
        PrintRegisterVoucher(voucher, true);
}

void TfrmConsignationSearch::Btn_SetCardClick()
{
    const QString voucher = currentVoucher();
    if (voucher.isEmpty())
        return;
    // -99 is the fallback of readCardParameters, meaning the staff card parameter is missing or
    // not a number.
    if (m_staffCardSort == -99) {
        ShowMsg(QStringLiteral("卡设置无卡,若要写卡请修改基础参数!"), 1);
        return;
    }
    // Writes the current voucher number to a card of the deposit card kind, using the staff card
    // parameter.
    services::cards().WriteCardNumber(kDepositCardSort, m_staffCardSort, voucher);
}

void TfrmConsignationSearch::btn_WM_SearchClick()
{
    const GoodsSearchFilter filter = goodsFilter();
    if (!searchable(goodsSearchTexts(filter)))
        return;
    // A failed load empties the goods grid; the guard around the handler reports it.
    dbg_WineMaterial->loadInBatches(goodsSearchBatches(filter, batchRows));
}

void TfrmConsignationSearch::btn_WM_ShowAllClick()
{
    // As on the voucher page, the filters are reset only once the unfiltered load succeeds.
    if (dbg_WineMaterial->loadInBatches(goodsSearchBatches({}, batchRows)))
        resetFilters();
}

void TfrmConsignationSearch::btn_WM_PrintVoucherClick()
{
    // The printout carries the ticked periods of the goods page as its condition.
    PrintGrid(dbg_WineMaterial, LoggedInGridOperator(), QStringLiteral("寄存物品"), goodsPrintCondition());
}

void TfrmConsignationSearch::btn_ExportExcelClick()
{
    ExportGridToExcel(dbg_WineMaterial, LoggedInGridOperator(), QStringLiteral("寄存物品报表"), -1, 0);
}

} // namespace dc::deposit
