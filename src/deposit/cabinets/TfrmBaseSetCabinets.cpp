/*
 * Runs the cabinet page: a name search above a grid of cabinets, with a form holding name, area
 * and enabled sign. Reload and search both select the first row and copy it into the form. Add,
 * modify and delete follow the area page's cycle, with BaseSetRules::checkCabinet and
 * BL_HV_Cabinet doing the checking and writing. The form's area choice is turned into an id
 * through AreaIDList, and a batch-add dialog can create several cabinets before the grid reloads.
 */
#include "deposit/cabinets/TfrmBaseSet.h"

#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "database/deposit/cabinets/Cabinets.h"
#include "deposit/cabinets/BaseSetWidgets.h"
#include "deposit/cabinets/CatalogueEditPage.h"
#include "core/failures/DatabaseFailure.h"
#include "deposit/cabinets/CabinetQueries.h"
#include "deposit/cabinets/TfrmBatchAddBox.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dc::deposit {

QWidget *TfrmBaseSet::buildCabinetPage()
{
    auto *page = new QWidget;
    auto *root = new QVBoxLayout(page);
    auto *search = new QGroupBox(QStringLiteral("查询条件"), page);
    auto *sl = new QHBoxLayout(search);
    edt_searchname = textField(100, search);
    Cabinet_Qry = button(QStringLiteral("查询[F8]"), search);
    Btn_All = button(QStringLiteral("重置 [F7]"), search);
    sl->addWidget(new QLabel(QStringLiteral("寄存柜名称："), search));
    sl->addWidget(edt_searchname, 1);
    sl->addWidget(Cabinet_Qry);
    sl->addWidget(Btn_All);
    root->addWidget(search);

    dbg_Cabine = new DataGrid(page);
    dbg_Cabine->setObjectName(QStringLiteral("dbg_Cabine"));
    dbg_Cabine->setColumns({GridColumn::make(QStringLiteral("CabinetName"), QStringLiteral("寄存柜名称"), 200),
                            GridColumn::make(QStringLiteral("AreaName"), QStringLiteral("寄存柜区域"), 200),
                            GridColumn::make(QStringLiteral("CabineStart"), QStringLiteral("启用标志"), 90),
                            GridColumn::make(QStringLiteral("CabinetStateName"), QStringLiteral("使用状态"), 90)});
    markDisabledRows(dbg_Cabine, QStringLiteral("CabineSign"));
    root->addWidget(dbg_Cabine, 1);

    auto *form = new QFormLayout;
    edt_CabinetName = textField(20, page);
    cb_Area = new QComboBox(page);
    cb_State = yesNoCombo(page);
    form->addRow(QStringLiteral("寄存柜名称："), edt_CabinetName);
    form->addRow(QStringLiteral("所属区域："), cb_Area);
    form->addRow(QStringLiteral("是否启用："), cb_State);
    root->addLayout(form);

    Cabinet_AddBatch = button(QStringLiteral("批量增加"), page);
    EditPageActions actions;
    actions.rowChanged = [this] { cabinetRowChanged(); };
    actions.add = [this] { Cabinet_AddClick(); };
    actions.modify = [this] { Cabinet_EditClick(); };
    actions.remove = [this] { Cabinet_DelClick(); };
    actions.save = [this] { Cabinet_SaveClick(); };
    actions.cancel = [this] {
        cabinetMode(0);
        reloadCabinets();
    };
    const EditPageButtons b = addEditButtons(page, root, dbg_Cabine, actions, Cabinet_AddBatch);
    Cabinet_Add = b.add;
    Cabinet_Edit = b.modify;
    Cabinet_Del = b.remove;
    Cabinet_Save = b.save;
    Cabinet_Cal = b.cancel;
    Cabinet_Close = b.exit;
    connect(Cabinet_Qry, &QPushButton::clicked, this, &TfrmBaseSet::Cabinet_QryClick);
    // Reset reloads every cabinet; reloadCabinets also empties the search box.
    connect(Btn_All, &QPushButton::clicked, this, &TfrmBaseSet::reloadCabinets);
    connect(Cabinet_AddBatch, &QPushButton::clicked, this, &TfrmBaseSet::Cabinet_AddBatchClick);
    return page;
}

void TfrmBaseSet::cabinetMode(int mode)
{
    // In edit mode the search and batch controls are locked along with the grid, so the row being
    // edited cannot change.
    setEditing(mode != 0,
               {edt_searchname, Cabinet_Qry, Btn_All, Cabinet_AddBatch, Cabinet_Add, Cabinet_Edit, Cabinet_Del, dbg_Cabine},
               {Cabinet_Save, Cabinet_Cal, edt_CabinetName, cb_Area, cb_State});
    if (mode == 0)
        cabinetRowChanged();
}

void TfrmBaseSet::reloadCabinets()
{
    // The box is cleared so that its text matches the unfiltered list being loaded.
    edt_searchname->clear();
    guarded(QStringLiteral("reloadCabinets"), [this] {
        const db::BoundSql cabinets = settingsCabinetsQuery();
        dbg_Cabine->loadQuery(cabinets.sql, cabinets.args);
    });
    if (!dbg_Cabine->isEmpty())
        dbg_Cabine->setCurrentRow(0);
    cabinetRowChanged();
}

void TfrmBaseSet::Cabinet_QryClick()
{
    const bool ok = guarded(QStringLiteral("Cabinet_Qry"), [this] {
        // The search text is trimmed before it reaches the query, so surrounding spaces do not
        // affect the match.
        const db::BoundSql cabinets = settingsCabinetsNamedQuery(edt_searchname->text().trimmed());
        dbg_Cabine->loadQuery(cabinets.sql, cabinets.args);
    });
    if (!dbg_Cabine->isEmpty())
        dbg_Cabine->setCurrentRow(0);
    cabinetRowChanged();
    // Only a query that ran and returned nothing reports "no results"; a failed query has already
    // been handled by guarded.
    if (ok && dbg_Cabine->isEmpty())
        ShowMsg(QStringLiteral("没有查询到相应信息！"), 1);
}

void TfrmBaseSet::cabinetRowChanged()
{
    const int row = dbg_Cabine->currentRow();
    if (dbg_Cabine->isEmpty() || row < 0) {
        edt_CabinetName->clear();
        cb_Area->setCurrentIndex(-1);
        cb_State->setCurrentIndex(-1);
        Cabinet_Edit->setEnabled(false);
        Cabinet_Del->setEnabled(false);
        return;
    }
    edt_CabinetName->setText(dbg_Cabine->fieldValue(row, QStringLiteral("CabinetName")).toString());
    // The area is matched by its name text. findText gives -1 when the row's area is not among the
    // combo's entries, and the combo then shows nothing.
    cb_Area->setCurrentIndex(cb_Area->findText(dbg_Cabine->fieldValue(row, QStringLiteral("AreaName")).toString()));
    // The stored sign doubles as the yes/no combo position, as on the area page.
    cb_State->setCurrentIndex(dbg_Cabine->fieldValue(row, QStringLiteral("CabineSign")).toInt());
    const bool browse = Cabinet_Add->isEnabled();
    Cabinet_Edit->setEnabled(browse);
    Cabinet_Del->setEnabled(browse);
}

CabinetEdit TfrmBaseSet::cabinetEdit() const
{
    CabinetEdit e;
    e.dealSign = DealSign;
    const int row = dbg_Cabine->currentRow();
    // The row's stored values travel with the form values for the check and the procedure; they
    // keep their defaults when no row is current.
    if (row >= 0 && !dbg_Cabine->isEmpty()) {
        e.cabinetId = dbg_Cabine->fieldValue(row, QStringLiteral("CabinetID")).toInt();
        e.rowName = dbg_Cabine->fieldValue(row, QStringLiteral("CabinetName")).toString();
        e.rowAreaId = dbg_Cabine->fieldValue(row, QStringLiteral("AreaID")).toInt();
        e.rowState = dbg_Cabine->fieldValue(row, QStringLiteral("CabinetState")).toInt();
        e.rowSign = dbg_Cabine->fieldValue(row, QStringLiteral("CabineSign")).toInt();
    }
    e.name = edt_CabinetName->text();
    e.areaCount = cb_Area->count();
    const int area = cb_Area->currentIndex();
    // The combo position maps through AreaIDList: position 2 with ids [4, 7, 9] gives 9. With no
    // choice, or a position beyond the list, the result is -1.
    e.areaId = area >= 0 && area < AreaIDList.size() ? AreaIDList[area] : -1;
    e.stateText = cb_State->currentText();
    e.stateIndex = cb_State->currentIndex();
    return e;
}

void TfrmBaseSet::Cabinet_AddClick()
{
    DealSign = db::DealAdd;
    edt_CabinetName->clear();
    // A new cabinet starts in the first area when there is one.
    cb_Area->setCurrentIndex(cb_Area->count() > 0 ? 0 : -1);
    cb_State->setCurrentIndex(0);
    cabinetMode(1);
    edt_CabinetName->setFocus();
}

void TfrmBaseSet::Cabinet_EditClick()
{
    DealSign = db::DealModify;
    // The current row's usage state can refuse the edit before edit mode opens; on refusal the
    // page stays in browse mode.
    const CheckResult check = BaseSetRules::checkCabinetModifyClick(cabinetEdit().rowState);
    if (!check.ok()) {
        ShowMsg(check.message, 1);
        return;
    }
    cabinetMode(1);
    edt_CabinetName->setFocus();
}

void TfrmBaseSet::Cabinet_DelClick()
{
    const int row = dbg_Cabine->currentRow();
    if (row < 0)
        return;
    const QString name = dbg_Cabine->fieldValue(row, QStringLiteral("CabinetName")).toString();
    if (!confirmDelete(QStringLiteral("寄存柜"), name))
        return;
    DealSign = db::DealDelete;
    // As with areas, delete checks and writes immediately after confirmation.
    if (saveCabinet())
        reloadCabinets();
}

void TfrmBaseSet::Cabinet_SaveClick()
{
    if (saveCabinet())
        reloadCabinets();
}

bool TfrmBaseSet::saveCabinet()
{
    const CabinetEdit e = cabinetEdit();
    CheckResult check;
    // A failed check query leaves the page unchanged; a refused check is shown with focus moved to
    // the control it names.
    if (!guarded(QStringLiteral("checkCabinet"), [&] { check = BaseSetRules::checkCabinet(m_db, e); }))
        return false;
    if (!check.ok()) {
        ShowMsg(check.message, 1);
        switch (check.focus) {
        case CheckFocus::Name: edt_CabinetName->setFocus(); break;
        case CheckFocus::Area: cb_Area->setFocus(); break;
        case CheckFocus::State: cb_State->setFocus(); break;
        default: break;
        }
        return false;
    }
    const db::ProcResult r = db::BL_HV_Cabinet(m_db, BaseSetRules::cabinetCall(e));
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("TfrmBaseSet.BL_HV_Cabinet"));
        return false;
    }
    // Set only after the procedure succeeds.
    CabinetChanged = 1;
    ShowMsg(e.dealSign == db::DealDelete ? QStringLiteral("寄存柜删除成功!") : QStringLiteral("寄存柜信息保存成功!"), 1);
    cabinetMode(0);
    return true;
}

void TfrmBaseSet::Cabinet_AddBatchClick()
{
    {
        TfrmBatchAddBox batch(m_db, this);
        batch.exec();
    }
    cabinetMode(0);
    reloadCabinets();
}

} // namespace dc::deposit
