#include "deposit/printing/Tfrm_RePrintPopVoucher.h"

#include "core/PrintRoutines.h"
#include "core/SqlRoutines.h"
#include "core/WorkstationGlobals.h"
#include "database/Fixed2.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

enum EventColumn { colVoucher, colMoment, colDealWith, colServeMan };
constexpr int kConsignationIdRole = Qt::UserRole + 1;

QTableView *readOnlyGrid(QStandardItemModel *model)
{
    auto *grid = new QTableView;
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    return grid;
}

// The staff member chosen from the list, empty when the text was typed.
QString selectedValue(const QComboBox *box)
{
    const int i = box->findText(box->currentText());
    return i >= 0 ? box->itemData(i).toString() : QString();
}

} // namespace

Tfrm_RePrintPopVoucher::Tfrm_RePrintPopVoucher(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("补打支取单"));
    setObjectName(QStringLiteral("frm_RePrintPopVoucher"));

    const QDate day = (BusinessDayStart.isValid() ? BusinessDayStart : GetServerNow()).date();
    DT_BeginDate = new QDateEdit(day);
    DT_EndDate = new QDateEdit(day.addDays(1));
    for (QDateEdit *d : {DT_BeginDate, DT_EndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
        d->setMinimumWidth(140);
    }
    edt_VoucherCode = new QLineEdit;
    edt_VoucherCode->setMinimumWidth(110);
    gaedit_POPStaff = new QComboBox;
    gaedit_POPServeMan = new QComboBox;
    gaedit_POPStaff->setMinimumWidth(100);
    gaedit_POPServeMan->setMinimumWidth(100);
    fillStaff(gaedit_POPStaff);
    fillStaff(gaedit_POPServeMan);
    btn_Search = new QPushButton(QStringLiteral("查询"));
    btn_ShowAll = new QPushButton(QStringLiteral("重置"));

    auto *conditions = new QGroupBox(QStringLiteral("查询条件"));
    auto *grid = new QGridLayout(conditions);
    auto *period = new QHBoxLayout;
    period->addWidget(DT_BeginDate);
    period->addWidget(new QLabel(QStringLiteral("至")));
    period->addWidget(DT_EndDate);
    grid->addWidget(new QLabel(QStringLiteral("支取时间：")), 0, 0);
    grid->addLayout(period, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("寄存单号：")), 0, 2);
    grid->addWidget(edt_VoucherCode, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("支取经办人：")), 1, 0);
    grid->addWidget(gaedit_POPStaff, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("支取服务员:")), 1, 2);
    grid->addWidget(gaedit_POPServeMan, 1, 3);
    grid->addWidget(btn_Search, 0, 4);
    grid->addWidget(btn_ShowAll, 1, 4);
    grid->setColumnStretch(5, 1);

    qry_PopVoucherList = new QStandardItemModel(0, 4, this);
    qry_PopVoucherList->setHorizontalHeaderLabels(
        {QStringLiteral("寄存单号"), QStringLiteral("支取时间"), QStringLiteral("支取经办人"), QStringLiteral("支取服务员")});
    qry_PopDetailList = new QStandardItemModel(0, 3, this);
    qry_PopDetailList->setHorizontalHeaderLabels(
        {QStringLiteral("物品名称"), QStringLiteral("支取数量"), QStringLiteral("单位")});
    dbg_PopVoucherList = readOnlyGrid(qry_PopVoucherList);
    dbg_PopDetailList = readOnlyGrid(qry_PopDetailList);

    auto *results = new QGroupBox(QStringLiteral("支取信息"));
    auto *resultRow = new QHBoxLayout(results);
    auto *events = new QGroupBox(QStringLiteral("支取信息"));
    (new QVBoxLayout(events))->addWidget(dbg_PopVoucherList);
    auto *goods = new QGroupBox(QStringLiteral("支取明细信息"));
    (new QVBoxLayout(goods))->addWidget(dbg_PopDetailList);
    resultRow->addWidget(events, 3);
    resultRow->addWidget(goods, 2);

    btn_RePrint = new QPushButton(QStringLiteral("补 打"));
    btn_RePrint->setToolTip(QStringLiteral("打印帐单"));
    btn_exit = new QPushButton(QStringLiteral("退 出[Esc]"));
    btn_exit->setToolTip(QStringLiteral("退出结帐窗口"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_RePrint);
    buttons->addWidget(btn_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(results, 1);
    layout->addLayout(buttons);

    connect(btn_Search, &QPushButton::clicked, this, &Tfrm_RePrintPopVoucher::btn_SearchClick);
    connect(btn_ShowAll, &QPushButton::clicked, this, &Tfrm_RePrintPopVoucher::btn_ShowAllClick);
    connect(btn_RePrint, &QPushButton::clicked, this, &Tfrm_RePrintPopVoucher::btn_RePrintClick);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbg_PopVoucherList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showGoodsOfCurrentEvent(); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Tfrm_RePrintPopVoucher::fillStaff(QComboBox *box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(QString());
    QSqlQuery q;
    if (OpenQuery(q, QStringLiteral("SELECT StaffID, StaffName FROM RAZ_TBL_STAFF ORDER BY StaffName"), {},
                  QStringLiteral("UFrm_RePrintPopVoucher"))) {
        while (q.next())
            box->addItem(q.value(1).toString(), q.value(0));
    }
    box->setCurrentIndex(0);
}

RePrintPopFilter Tfrm_RePrintPopVoucher::filter() const
{
    RePrintPopFilter f;
    f.begin = DT_BeginDate->date();
    f.end = DT_EndDate->date();
    f.voucher = edt_VoucherCode->text();
    f.dealWithStaffText = gaedit_POPStaff->currentText();
    f.dealWithStaffId = selectedValue(gaedit_POPStaff);
    f.serveManText = gaedit_POPServeMan->currentText();
    f.serveManId = selectedValue(gaedit_POPServeMan);
    return f;
}

void Tfrm_RePrintPopVoucher::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_searchedOnShow) {
        m_searchedOnShow = true;
        btn_SearchClick();
    }
}

void Tfrm_RePrintPopVoucher::btn_SearchClick()
{
    qry_PopVoucherList->removeRows(0, qry_PopVoucherList->rowCount());
    qry_PopDetailList->removeRows(0, qry_PopDetailList->rowCount());
    const BoundSql sql = rePrintEventsQuery(filter());
    QSqlQuery q;
    if (!OpenQuery(q, sql.sql, sql.args, QStringLiteral("UFrm_RePrintPopVoucher")))
        return;
    while (q.next()) {
        QList<QStandardItem *> row{new QStandardItem(q.value(1).toString()),
                                   new QStandardItem(popMomentText(q.value(2))),
                                   new QStandardItem(q.value(3).toString()), new QStandardItem(q.value(4).toString())};
        row[colVoucher]->setData(q.value(0), kConsignationIdRole);
        qry_PopVoucherList->appendRow(row);
    }
    if (qry_PopVoucherList->rowCount() > 0)
        dbg_PopVoucherList->setCurrentIndex(qry_PopVoucherList->index(0, 0));
}

void Tfrm_RePrintPopVoucher::showGoodsOfCurrentEvent()
{
    qry_PopDetailList->removeRows(0, qry_PopDetailList->rowCount());
    const int r = dbg_PopVoucherList->currentIndex().row();
    if (r < 0)
        return;
    const BoundSql sql = rePrintGoodsQuery(qry_PopVoucherList->item(r, colVoucher)->data(kConsignationIdRole),
                                           qry_PopVoucherList->item(r, colMoment)->text());
    QSqlQuery q;
    if (!OpenQuery(q, sql.sql, sql.args, QStringLiteral("UFrm_RePrintPopVoucher")))
        return;
    while (q.next())
        qry_PopDetailList->appendRow({new QStandardItem(q.value(0).toString()),
                                      new QStandardItem(Fixed2::fromVariant(q.value(1)).toString()),
                                      new QStandardItem(q.value(2).toString())});
}

void Tfrm_RePrintPopVoucher::btn_ShowAllClick()
{
    edt_VoucherCode->clear();
    gaedit_POPStaff->setCurrentIndex(0);
    gaedit_POPServeMan->setCurrentIndex(0);
    btn_SearchClick();
}

void Tfrm_RePrintPopVoucher::btn_RePrintClick()
{
    const int r = dbg_PopVoucherList->currentIndex().row();
    if (r < 0)
        return;
    PrintPopVoucher(qry_PopVoucherList->item(r, colVoucher)->text(), qry_PopVoucherList->item(r, colMoment)->text(), 1);
}

} // namespace dc::deposit
