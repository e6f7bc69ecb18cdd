/*
 * Lists deposit lines by area and cabinet, or by a swiped deposit card, so that one can be
 * extended or have its voucher reprinted. Parameters and the server time are read on each
 * non-spontaneous show; the grid's delegate shades rows from those two values. Double-clicking a
 * row opens extendDepositLine, reloads and refreshes the board, and the print button sends the
 * current row's voucher to printRegisterVoucher. The voucher-code field follows the grid's current
 * row.
 */
#include "deposit/takeout/Tfrm_ChangeEndDate.h"

#include "core/controls/CaptionKeys.h"
#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/controls/ComboBoxCode.h"
#include "core/grid/DataGrid.h"
#include "database/engine/ServerClock.h"
#include "deposit/takeout/LineShadeDelegate.h"
#include "deposit/takeout/PopQueries.h"
#include "deposit/takeout/TakeOutWidgets.h"
#include "deposit/takeout/Tfrm_ChangeDateRemark.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace dc::deposit {

Tfrm_ChangeEndDate::Tfrm_ChangeEndDate(const QSqlDatabase &db, TakeOutServices services, QWidget *parent)
    : QDialog(parent), m_db(db), m_s(std::move(services))
{
    setObjectName(QStringLiteral("frm_ChangeEndDate"));
    setWindowTitle(QStringLiteral("寄存延期"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbc_Area = new TComboBoxCode(this);
    cbc_Cabinet = new TComboBoxCode(this);
    edt_VoucherCode = new QLineEdit(this);
    edt_VoucherCode->setReadOnly(true);
    SB_Card = new QPushButton(QStringLiteral("刷卡"), this);
    top->addWidget(new QLabel(QStringLiteral("寄存柜区域："), this));
    top->addWidget(cbc_Area, 1);
    top->addWidget(new QLabel(QStringLiteral("寄存柜："), this));
    top->addWidget(cbc_Cabinet, 1);
    top->addWidget(new QLabel(QStringLiteral("寄存单编号："), this));
    top->addWidget(edt_VoucherCode, 1);
    top->addWidget(SB_Card);
    root->addLayout(top);

    auto *box = new QGroupBox(QStringLiteral("详细信息"), this);
    auto *bl = new QVBoxLayout(box);
    dbg_Material = new DataGrid(box);
    dbg_Material->setObjectName(QStringLiteral("dbg_Material"));
    dbg_Material->setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单号"), 100),
                              GridColumn::make(QStringLiteral("WineMaterialName"), QStringLiteral("物品名称"), 120),
                              GridColumn::make(QStringLiteral("BalanceNumber"), QStringLiteral("数量"), 60),
                              GridColumn::make(QStringLiteral("GoodsSignName"), QStringLiteral("状态"), 60),
                              GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("寄存人")),
                              GridColumn::make(QStringLiteral("HappenDate"), QStringLiteral("寄存时间"), 140),
                              GridColumn::make(QStringLiteral("EndDate"), QStringLiteral("过期时间"), 140)});
    dbg_Material->view()->setItemDelegate(new LineShadeDelegate(
        [this](int row) {
            // Shade comes from the row's GoodsSign and EndDate against alarmDays and m_now, both
            // set in fillOnShow.
            const LineShade shade =
                lineShade(dbg_Material->fieldValue(row, QStringLiteral("GoodsSign")).toInt(),
                          db::toDateTime(dbg_Material->fieldValue(row, QStringLiteral("EndDate"))), m_p.alarmDays, m_now);
            // Only near-end and expired rows get their own colour; every other row falls back to
            // the plain band shading.
            return shade == LineShade::NearEnd || shade == LineShade::Expired ? shade : LineShade::Bands;
        },
        dbg_Material));
    bl->addWidget(dbg_Material);
    root->addWidget(box, 1);

    auto *bottom = new QHBoxLayout;
    for (const auto &[shade, text] : {qMakePair(LineShade::NearEnd, QStringLiteral("预过期")),
                                      qMakePair(LineShade::Expired, QStringLiteral("过期   "))}) {
        bottom->addWidget(shadeLegend(shade, text, this));
    }
    bottom->addStretch();
    btn_POP = new QPushButton(QStringLiteral("打印[F4]"), this);
    btn_close = new QPushButton(QStringLiteral("退出[Esc]"), this);
    for (QPushButton *b : {SB_Card, btn_POP, btn_close})
        b->setAutoDefault(false);
    bottom->addWidget(btn_POP);
    bottom->addWidget(btn_close);
    root->addLayout(bottom);
    resize(782, 489);
    BindCaptionKeys(this);

    const QString source = QStringLiteral("Tfrm_ChangeEndDate");
    const auto guarded = [this, source](void (Tfrm_ChangeEndDate::*method)()) {
        return GuardedSlot(this, method, source);
    };
    // Every slot that touches the database runs through GuardedSlot with this dialog's name.
    connect(SB_Card, &QPushButton::clicked, this, guarded(&Tfrm_ChangeEndDate::SB_CardClick));
    connect(btn_POP, &QPushButton::clicked, this, guarded(&Tfrm_ChangeEndDate::btn_POPClick));
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbg_Material->view(), &QTableView::doubleClicked, this, guarded(&Tfrm_ChangeEndDate::dbg_MaterialDblClick));
    connect(dbg_Material, &DataGrid::currentRowChanged, this, [this](int row) {
        // Selecting a row, including the first-row selection in showLines, copies that row's
        // voucher code into the read-only field.
        if (row >= 0)
            edt_VoucherCode->setText(dbg_Material->fieldValue(row, QStringLiteral("ConsignationVoucher")).toString());
    });
    // Changing area or cabinet reruns loadLines, which drops any list shown by a card swipe.
    m_pickers = std::make_unique<AreaCabinetPickers>(cbc_Area, cbc_Cabinet, guarded(&Tfrm_ChangeEndDate::loadLines));
}

void Tfrm_ChangeEndDate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    GuardDatabase(QStringLiteral("Tfrm_ChangeEndDate"), [this] { fillOnShow(); });
}

void Tfrm_ChangeEndDate::fillOnShow()
{
    edt_VoucherCode->clear();
    m_p = readTakeOutParameters(m_db);
    // Taken once per show: shading stays fixed at this moment while the window is open.
    m_now = db::serverNow(m_db);
    // Opens on PresetCabinetID before the first load, so the first list is already filtered by
    // that box.
    m_pickers->open(m_db, PresetCabinetID);
    loadLines();
    SB_Card->setEnabled(m_p.userCardSort != 1);
    // Card reading is disabled when userCardSort is 1, and printing when the print parameter is 1.
    btn_POP->setEnabled(m_p.print != 1);
}

void Tfrm_ChangeEndDate::showLines(const db::BoundSql &query)
{
    dbg_Material->loadQuery(query.sql, query.args);
    // With rows, selecting row 0 fills the voucher code through currentRowChanged; with none, the
    // old code is cleared.
    if (dbg_Material->rowCount() > 0)
        dbg_Material->setCurrentRow(0);
    else
        edt_VoucherCode->clear();
}

void Tfrm_ChangeEndDate::loadLines()
{
    QuickPOPFilter f;
    // Index 0 means no filter, as in TfrmQuickPOP; only area and cabinet are set here, with no
    // search texts.
    f.areaId = cbc_Area->currentIndex() > 0 ? cbc_Area->GetSelectedCode() : QString();
    f.cabinetId = cbc_Cabinet->currentIndex() > 0 ? cbc_Cabinet->GetSelectedCode() : QString();
    showLines(quickPopLinesSql(f));
}

void Tfrm_ChangeEndDate::SB_CardClick()
{
    if (m_p.staffCardSort == -99) {
        ShowMsg(QStringLiteral("卡设置无卡,若要读卡请修改基础设置"), 1);
        return;
    }
    QString number;
    // The literal 6 is the same card kind as kDepositCard in TfrmQuickPOP; a failed or blank read
    // ends silently.
    if (!m_s.readCard || !m_s.readCard(6, number) || number.trimmed().isEmpty()
        || !searchable({depositCardText(number.trimmed())}))
        return;
    // Shows only that voucher's lines, whatever area or cabinet is picked.
    showLines(takeOutLinesOfVoucherQuery(number.trimmed()));
}

void Tfrm_ChangeEndDate::dbg_MaterialDblClick()
{
    const int row = dbg_Material->currentRow();
    // An empty grid or no current row shows the no-line message instead of opening the dialog.
    if (dbg_Material->isEmpty() || row < 0) {
        ShowMsg(QStringLiteral("没有可延期的寄存单！"), 1);
        return;
    }
    // Uses the current row, not the clicked cell; nothing is reloaded when the dialog closes
    // without a change.
    if (!extendDepositLine(m_db, dbg_Material->fieldValue(row, QStringLiteral("ConsignationDetailID")).toInt(), this))
        return;
    // Reloads by area and cabinet after a change, so a list from a card swipe is replaced.
    loadLines();
    if (m_s.refreshBoard)
        m_s.refreshBoard();
}

void Tfrm_ChangeEndDate::btn_POPClick()
{
    const int row = dbg_Material->currentRow();
    if (dbg_Material->isEmpty() || row < 0) {
        ShowMsg(QStringLiteral("没有可打印的寄存单！"), 1);
        return;
    }
    if (m_s.printRegisterVoucher)
        m_s.printRegisterVoucher(dbg_Material->fieldValue(row, QStringLiteral("ConsignationVoucher")).toString(), true);
}

void Tfrm_ChangeEndDate::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    // Enter always moves to the next widget, since no button here is auto-default.
    case Qt::Key_Enter: focusNextChild(); return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace dc::deposit
