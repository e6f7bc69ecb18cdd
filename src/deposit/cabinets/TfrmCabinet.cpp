/*
 * Browses the consignation lines stored in cabinets, filtered by area, cabinet, state, telephone
 * and member card, and opens the register, take-out and extend actions on them. The window's
 * services supply the card reader, the rights check and those three actions. Any of these may be
 * absent, and then the matching step does nothing. A non-spontaneous show selects the starting
 * cabinet in the pickers, loads its lines, and reads the alarm days and the server clock that
 * shade each row. Every completed action ends with refreshLines. That rebuilds the filter from the
 * controls, so the grid always reflects the filters as they stand then.
 */
#include "deposit/cabinets/TfrmCabinet.h"

#include "core/MessageBox.h"
#include "core/controls/ChildForm.h"
#include "core/controls/ComboBoxCode.h"
#include "core/grid/DataGrid.h"
#include "core/failures/DatabaseGuard.h"
#include "database/engine/ServerClock.h"
#include "deposit/cabinets/CabinetQueries.h"
#include "deposit/takeout/LineShadeDelegate.h"
#include "deposit/takeout/PopQueries.h"
#include "deposit/takeout/TakeOutServices.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace dc::deposit {

TfrmCabinet::TfrmCabinet(const QSqlDatabase &db, CabinetWindowServices services, QWidget *parent)
    : QDialog(parent), m_db(db), m_s(std::move(services))
{
    setObjectName(QStringLiteral("frmCabinet"));
    setWindowTitle(QStringLiteral("寄柜信息"));
    auto *root = new QVBoxLayout(this);

    auto *browse = new QGroupBox(QStringLiteral("浏览寄存柜"), this);
    auto *bl = new QGridLayout(browse);
    cbc_Area = new TComboBoxCode(browse);
    cbc_Cabinet = new TComboBoxCode(browse);
    edt_tel = new QLineEdit(browse);
    edt_tel->setMaxLength(30);
    edt_CardNum = new QLineEdit(browse);
    edt_CardNum->setMaxLength(30);
    btn1 = button(QStringLiteral("刷卡"), browse);
    cbb_GoodSign = new TComboBoxCode(browse);
    // The codes run parallel to the labels. refreshLines uses the index itself, so 全部 gives 0, 未支取
    // gives 1 and 过期 gives 2.
    fillFixed(cbb_GoodSign, {QStringLiteral("全部"), QStringLiteral("未支取"), QStringLiteral("过期")},
              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    btn_Search = button(QStringLiteral("查询"), browse);
    bl->addWidget(new QLabel(QStringLiteral("寄存柜区域："), browse), 0, 0);
    bl->addWidget(cbc_Area, 0, 1);
    bl->addWidget(new QLabel(QStringLiteral("寄存柜："), browse), 0, 2);
    bl->addWidget(cbc_Cabinet, 0, 3);
    bl->addWidget(new QLabel(QStringLiteral("状态："), browse), 0, 4);
    bl->addWidget(cbb_GoodSign, 0, 5);
    bl->addWidget(new QLabel(QStringLiteral("寄存人电话："), browse), 1, 0);
    bl->addWidget(edt_tel, 1, 1);
    bl->addWidget(new QLabel(QStringLiteral("会员卡号："), browse), 1, 2);
    auto *card = new QHBoxLayout;
    card->addWidget(edt_CardNum, 1);
    card->addWidget(btn1);
    bl->addLayout(card, 1, 3);
    bl->addWidget(btn_Search, 1, 5);
    bl->setColumnStretch(1, 1);
    bl->setColumnStretch(3, 1);
    bl->setColumnStretch(5, 1);
    root->addWidget(browse);

    auto *details = new QGroupBox(QStringLiteral("详细信息"), this);
    auto *dl = new QVBoxLayout(details);
    dbg_Material = new DataGrid(details);
    dbg_Material->setObjectName(QStringLiteral("dbg_Material"));
    dbg_Material->setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单号")),
                              GridColumn::make(QStringLiteral("WineMaterialName"), QStringLiteral("物品名称")),
                              GridColumn::make(QStringLiteral("BalanceNumber"), QStringLiteral("数量")),
                              GridColumn::make(QStringLiteral("GoodsSignName"), QStringLiteral("状态")),
                              GridColumn::make(QStringLiteral("ClientName"), QStringLiteral("寄存人")),
                              GridColumn::make(QStringLiteral("HappenDate"), QStringLiteral("寄存时间")),
                              GridColumn::make(QStringLiteral("EndDate"), QStringLiteral("过期时间")),
                              GridColumn::make(QStringLiteral("ClientTelephone"), QStringLiteral("联系电话")),
                              GridColumn::make(QStringLiteral("CardNum"), QStringLiteral("会员卡号")),
                              GridColumn::make(QStringLiteral("DealWithPersonName"), QStringLiteral("寄存经办人")),
                              GridColumn::make(QStringLiteral("ServeManName"), QStringLiteral("寄存服务员"))});
    dbg_Material->setFieldKind(QStringLiteral("HappenDate"), FieldKind::DateTime);
    dbg_Material->setFieldKind(QStringLiteral("EndDate"), FieldKind::DateTime);
    const QStringList samples = {QStringLiteral("2612120001"), QStringLiteral("拉菲传奇波尔多"), QStringLiteral("99.00"),
                                 QStringLiteral("未支取"), QStringLiteral("张三丰"), QStringLiteral("2026-12-12 18:00:00"),
                                 QStringLiteral("2026-12-12 18:00:00"), QStringLiteral("13800000000"),
                                 QStringLiteral("88000001"), QStringLiteral("寄存经办人"), QStringLiteral("寄存服务员")};
    // There are eleven samples, one per column in the same order. Each column is widened to fit
    // its sample text.
    for (int c = 0; c < samples.size(); ++c)
        dbg_Material->fitColumnWidth(c, samples[c]);
    // The shade is computed at paint time from each row's GoodsSign and EndDate. It also uses
    // AlarmDays and m_now as they stand then, so a change to either only shows after the view
    // repaints.
    dbg_Material->view()->setItemDelegate(new LineShadeDelegate(
        [this](int row) {
            return lineShade(dbg_Material->fieldValue(row, QStringLiteral("GoodsSign")).toInt(),
                             db::toDateTime(dbg_Material->fieldValue(row, QStringLiteral("EndDate"))), AlarmDays, m_now);
        },
        dbg_Material));
    dl->addWidget(dbg_Material);
    root->addWidget(details, 1);

    auto *bottom = new QHBoxLayout;
    for (const auto &[shade, text] : {qMakePair(LineShade::Expired, QStringLiteral("过期")),
                                      qMakePair(LineShade::NearEnd, QStringLiteral("预过期"))}) {
        bottom->addWidget(shadeLegend(shade, text, this));
    }
    bottom->addStretch();
    btn_POP = button(QStringLiteral("支取[F4]"), this);
    btn_Consign = button(QStringLiteral("寄存[F3]"), this);
    btn_delay = button(QStringLiteral("延期[F5]"), this);
    btn_close = button(QStringLiteral("退出[Esc]"), this);
    for (QPushButton *b : {btn_POP, btn_Consign, btn_delay, btn_close})
        bottom->addWidget(b);
    root->addLayout(bottom);

    connect(btn1, &QPushButton::clicked, this, &TfrmCabinet::btn1Click);
    connect(btn_Search, &QPushButton::clicked, this, &TfrmCabinet::refreshLines);
    connect(btn_Consign, &QPushButton::clicked, this, &TfrmCabinet::btn_ConsignClick);
    connect(btn_POP, &QPushButton::clicked, this, &TfrmCabinet::btn_POPClick);
    connect(btn_delay, &QPushButton::clicked, this, &TfrmCabinet::btn_delayClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
    connect(dbg_Material, &DataGrid::currentRowChanged, this, [this](int row) {
        // An empty grid or no current row leaves the buttons as showLines last set them.
        if (row >= 0 && !dbg_Material->isEmpty())
            applyRights();
    });
    // The pickers are made last because their callback reloads the grid, so the grid and the
    // filter controls must already exist.
    m_pickers = std::make_unique<AreaCabinetPickers>(cbc_Area, cbc_Cabinet, [this] { refreshLines(); });
}

TfrmCabinet::~TfrmCabinet() = default;

void TfrmCabinet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show caused by the window system, such as restoring from minimized, reloads nothing. Only
    // a show started by the application does.
    if (event->spontaneous())
        return;
    MaximizeForm(this);
    // Runs once with the grid still empty, so any button needing a line starts disabled. showLines
    // applies the rights again after loading.
    applyRights();
    GuardDatabase(QStringLiteral("TfrmCabinet.show"), [this] {
        m_pickers->open(m_db, CabinetID);
        showLines(cabinetOpeningLinesQuery(CabinetID));
        AlarmDays = readTakeOutParameters(m_db).alarmDays;
        m_now = db::serverNow(m_db);
        // The rows were painted before the alarm days and the clock were read, so the viewport
        // repaints to apply them.
        dbg_Material->view()->viewport()->update();
    });
}

bool TfrmCabinet::holds(int right) const
{
    // A right that cannot be read is not held; the button stays disabled.
    bool held = false;
    // A missing holdsRight, a false answer or a database failure all leave held false. Failures
    // here produce no message.
    GuardDatabaseQuietly(QStringLiteral("TfrmCabinet.rights"), [&] { held = m_s.holdsRight && m_s.holdsRight(right); });
    return held;
}

void TfrmCabinet::applyRights()
{
    // The rules receive the rights check and whether the grid has any line. They answer with one
    // enabled flag for each of the three action buttons.
    const CabinetButtons b =
        CabinetWindowRules::buttons([this](int right) { return holds(right); }, !dbg_Material->isEmpty());
    btn_Consign->setEnabled(b.consign);
    btn_POP->setEnabled(b.takeOut);
    btn_delay->setEnabled(b.extend);
}

void TfrmCabinet::showLines(const db::BoundSql &sql)
{
    dbg_Material->loadQuery(sql.sql, sql.args);
    if (!dbg_Material->isEmpty())
        dbg_Material->setCurrentRow(0);
    applyRights();
}

void TfrmCabinet::refreshLines()
{
    CabinetLinesFilter f;
    // Any index above 0 passes through as the state, and no selection (-1) becomes 0. For example,
    // index 2 (过期) gives 2.
    f.goodsState = cbb_GoodSign->currentIndex() > 0 ? cbb_GoodSign->currentIndex() : 0;
    // Index 0 or no selection leaves the area code empty. The cabinet line below follows the same
    // rule.
    f.areaId = cbc_Area->currentIndex() > 0 ? cbc_Area->GetSelectedCode() : QString();
    f.cabinetId = cbc_Cabinet->currentIndex() > 0 ? cbc_Cabinet->GetSelectedCode() : QString();
    f.telephone = edt_tel->text();
    f.cardNum = edt_CardNum->text();
    GuardDatabase(QStringLiteral("TfrmCabinet.refreshLines"), [&] {
        // The clock is read just before the lines load, so the shading is judged at the same
        // moment as the query.
        m_now = db::serverNow(m_db);
        showLines(cabinetLinesQuery(f));
    });
}

int TfrmCabinet::currentLine() const
{
    // An empty grid gives -1 even if the grid still reports a current row. Every action checks for
    // a negative line before reading fields.
    return dbg_Material->isEmpty() ? -1 : dbg_Material->currentRow();
}

void TfrmCabinet::btn1Click()
{
    QString card;
    // A missing reader, a failed read or a blank card leaves the card field as it was.
    if (!m_s.readMemberCard || !m_s.readMemberCard(card) || card.trimmed().isEmpty())
        return;
    // The field is cleared before the lookup, so an unknown card leaves it empty rather than
    // holding the previous number.
    edt_CardNum->clear();
    GuardDatabase(QStringLiteral("TfrmCabinet.btn1"), [&] {
        // An invalid value means no live member holds this card. A valid one is the number shown
        // in the field.
        const QVariant found = livingMemberCard(m_db, card);
        if (found.isValid())
            edt_CardNum->setText(found.toString());
        else
            ShowMsg(QStringLiteral("该会员不存在，请重新读卡！"), 1);
    });
}

void TfrmCabinet::btn_ConsignClick()
{
    if (!holds(kRegisterRight))
        return;
    // With a cabinet chosen, the register window gets its code and displayed name. Otherwise it
    // gets two empty strings.
    const bool oneBox = cbc_Cabinet->currentIndex() > 0;
    if (m_s.openRegister)
        m_s.openRegister(oneBox ? cbc_Cabinet->GetSelectedCode() : QString(),
                         oneBox ? cbc_Cabinet->currentText() : QString());
    refreshLines();
}

void TfrmCabinet::btn_POPClick()
{
    const int row = currentLine();
    // The line is checked before the right, so an empty grid asks for no right.
    if (row < 0 || !holds(kTakeOutRight))
        return;
    if (m_s.openTakeOut)
        m_s.openTakeOut(dbg_Material->fieldValue(row, QStringLiteral("ConsignationID")).toString());
    refreshLines();
}

void TfrmCabinet::btn_delayClick()
{
    if (!holds(kExtendRight))
        return;
    const int row = currentLine();
    if (row < 0) {
        ShowMsg(QStringLiteral("没有可延期的寄存单！"), 1);
        return;
    }
    // The grid reloads only when extendLine reports that the extension went through.
    if (m_s.extendLine && m_s.extendLine(dbg_Material->fieldValue(row, QStringLiteral("ConsignationDetailID")).toInt()))
        refreshLines();
}

void TfrmCabinet::keyPressEvent(QKeyEvent *event)
{
    // The F-keys act only through buttons that are visible and enabled, so a right applyRights
    // withheld stays withheld from the keyboard.
    auto clickIfReady = [](QPushButton *b) {
        if (b->isVisible() && b->isEnabled())
            b->click();
    };
    switch (event->key()) {
    // Escape goes through the close button's click, the same path as pressing 退出.
    case Qt::Key_Escape: btn_close->click(); return;
    case Qt::Key_Return:
    // Return and Enter move the focus to the next control and never trigger a button.
    case Qt::Key_Enter: focusNextChild(); return;
    case Qt::Key_F3: clickIfReady(btn_Consign); return;
    case Qt::Key_F4: clickIfReady(btn_POP); return;
    case Qt::Key_F5: clickIfReady(btn_delay); return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace dc::deposit
