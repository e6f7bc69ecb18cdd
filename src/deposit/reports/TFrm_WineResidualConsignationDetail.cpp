/*
 * Shows the deposit vouchers behind one goods item over a period. The dialog is built with an
 * empty grid. The caller sets DetailBegin, DetailEnd, DetailMaterialID and DetailStorageID, and
 * the first show loads the rows from BL_HV_ConsignationDetail. The grid layout is restored only
 * after that load and saved again when the dialog is destroyed.
 */
#include "deposit/reports/TFrm_WineResidualConsignationDetail.h"

#include "core/failures/DatabaseGuard.h"
#include "core/settings/PublicData.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/login/Rights.h"
#include "deposit/QueryWindowParts.h"
#include "deposit/reports/ReportWindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

const QString kDetailSource = QStringLiteral("UFrm_WineResidualConsignationDetail");
const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int kRight = 1208;

// A null unit id means no unit filter; any other value is filtered as its toInt() value.
db::KeyFilter unitOf(const QVariant &id)
{
    return id.isNull() ? db::KeyFilter::empty() : db::KeyFilter::of(id.toInt());
}

} // namespace

TFrm_WineResidualConsignationDetail::TFrm_WineResidualConsignationDetail(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_WineResidualConsignationDetail"));
    setWindowTitle(QStringLiteral("酒水寄存明细"));
    auto *title = new QLabel(QStringLiteral("酒水寄存明细"));
    title->setAlignment(Qt::AlignCenter);
    // The heading uses the label's default font, four points larger and bold.
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    dbg_VoucherList = NewReadOnlyGrid(
        QStringLiteral("dbg_VoucherList"),
        {TotalColumn(QStringLiteral("MaterName"), QStringLiteral("物品名称"), 110), SumColumn(QStringLiteral("OperationNumber"), QStringLiteral("数量"), 60),
         GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单号"), 90),
         GridColumn::make(QStringLiteral("CabinetName"), QStringLiteral("寄存柜"), 70),
         GridColumn::make(QStringLiteral("OperatorName"), QStringLiteral("经办人"), 60),
         GridColumn::make(QStringLiteral("ServeManName"), QStringLiteral("服务员"), 60),
         GridColumn::make(QStringLiteral("HappenDate"), QStringLiteral("操作时间"), 140),
         GridColumn::make(QStringLiteral("OperateType"), QStringLiteral("操作类型"), 60),
         GridColumn::make(QStringLiteral("EndDate"), QStringLiteral("过期时间"), 140),
         GridColumn::make(QStringLiteral("Remark"), QStringLiteral("备注"), 100),
         GridColumn::make(QStringLiteral("StorageName"), QStringLiteral("寄存仓库"), 70),
         GridColumn::make(QStringLiteral("ToStorageName"), QStringLiteral("转入仓库"), 70)});
    dbg_VoucherList->setFieldKind(QStringLiteral("HappenDate"), FieldKind::DateTime);
    dbg_VoucherList->setFieldKind(QStringLiteral("EndDate"), FieldKind::DateTime);
    dbg_VoucherList->setFooterRowCount(1);
    Btn_Close = new QPushButton(QStringLiteral("退出"));
    suiButton1 = new QPushButton(QStringLiteral("打印报表"));
    Btn_ExportExcel = new QPushButton(QStringLiteral("导出Excel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {suiButton1, Btn_ExportExcel, Btn_Close})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(dbg_VoucherList, 1);
    layout->addLayout(buttons);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton1, &QPushButton::clicked, this,
            [this] { PrintReportGrid(dbg_VoucherList, QStringLiteral("酒水寄存明细"), QStringLiteral("寄存明细")); });
    connect(Btn_ExportExcel, &QPushButton::clicked, this,
            [this] {
                ExportGridToExcel(dbg_VoucherList, LoggedInGridOperator(), QStringLiteral("寄存明细"), kRight, 0);
            });
}

TFrm_WineResidualConsignationDetail::~TFrm_WineResidualConsignationDetail()
{
    SaveGridLayout(dbg_VoucherList, objectName());
}

void TFrm_WineResidualConsignationDetail::load()
{
    // The begin and end texts must match kFormat exactly; any other text gives invalid moments,
    // which are passed on to the query as they are.
    const QDateTime begin = QDateTime::fromString(DetailBegin, kFormat);
    const QDateTime end = QDateTime::fromString(DetailEnd, kFormat);
    const int goods = DetailMaterialID;
    const db::KeyFilter unit = unitOf(DetailStorageID);
    LoadReportRows(dbg_VoucherList, [&](const QSqlDatabase &db) {
        return db::BL_HV_ConsignationDetail(db, begin, end, goods, unit);
    }, kDetailSource);
}

void TFrm_WineResidualConsignationDetail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Rows load once: m_loaded blocks a reload when the dialog is shown again, and spontaneous
    // show events from the window system are skipped. The Detail fields must therefore be set
    // before the first show.
    if (m_loaded || event->spontaneous())
        return;
    m_loaded = true;
    GuardDatabase(kDetailSource, [this] { load(); });
    // The saved layout is applied after the rows are loaded rather than in the constructor.
    RestoreGridLayout(this, dbg_VoucherList);
}

} // namespace dc::deposit
