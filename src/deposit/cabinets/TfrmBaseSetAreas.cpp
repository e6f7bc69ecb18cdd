/*
 * Runs the area page: a grid of areas above a form holding name, explanation and enabled sign.
 * Selecting a row copies it into the form. Add clears the form and modify keeps it, and both
 * switch to edit mode, while delete asks for confirmation and saves at once. saveArea builds an
 * AreaEdit from the form and the current row, runs BaseSetRules::checkArea, then calls
 * BL_HV_CabinetArea. Success sets CabinetChanged and returns to browse mode, and the caller then
 * reloads the grid.
 */
#include "deposit/cabinets/TfrmBaseSet.h"

#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "database/deposit/cabinets/Cabinets.h"
#include "deposit/cabinets/BaseSetWidgets.h"
#include "deposit/cabinets/CatalogueEditPage.h"
#include "core/failures/DatabaseFailure.h"
#include "deposit/cabinets/CabinetQueries.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dc::deposit {

QWidget *TfrmBaseSet::buildAreaPage()
{
    auto *page = new QWidget;
    auto *root = new QVBoxLayout(page);
    dbg_Area = new DataGrid(page);
    dbg_Area->setObjectName(QStringLiteral("dbg_Area"));
    dbg_Area->setColumns({GridColumn::make(QStringLiteral("AreaName"), QStringLiteral("区域名称"), 200),
                          GridColumn::make(QStringLiteral("AreaExplain"), QStringLiteral("区域说明"), 420),
                          GridColumn::make(QStringLiteral("AreaStart"), QStringLiteral("启用标志"), 90)});
    markDisabledRows(dbg_Area, QStringLiteral("AreaSign"));
    root->addWidget(dbg_Area, 1);

    auto *form = new QFormLayout;
    edt_AreaName = textField(20, page);
    edt_AreaExplain = textField(100, page);
    cbox_dealeruse = yesNoCombo(page);
    form->addRow(QStringLiteral("区域名称："), edt_AreaName);
    form->addRow(QStringLiteral("区域描述："), edt_AreaExplain);
    form->addRow(QStringLiteral("是否启用："), cbox_dealeruse);
    root->addLayout(form);

    EditPageActions actions;
    actions.rowChanged = [this] { areaRowChanged(); };
    actions.add = [this] { btnAddClick(); };
    actions.modify = [this] { btnModifyClick(); };
    actions.remove = [this] { btnDeleteClick(); };
    actions.save = [this] { btnSaveClick(); };
    actions.cancel = [this] {
        areaMode(0);
        reloadAreas();
    };
    // The returned buttons are kept so that the mode switches, the F-key and Esc shortcuts and the
    // close wiring can reach them.
    const EditPageButtons b = addEditButtons(page, root, dbg_Area, actions);
    btnAdd = b.add;
    btnModify = b.modify;
    btnDelete = b.remove;
    btnSave = b.save;
    btnCancel = b.cancel;
    btnExit = b.exit;
    return page;
}

void TfrmBaseSet::areaMode(int mode)
{
    setEditing(mode != 0, {btnAdd, btnModify, btnDelete, dbg_Area},
               {btnSave, btnCancel, edt_AreaName, edt_AreaExplain, cbox_dealeruse});
    // Returning to browse refreshes the form from the current row, dropping any unsaved text.
    if (mode == 0)
        areaRowChanged();
}

void TfrmBaseSet::reloadAreas()
{
    guarded(QStringLiteral("reloadAreas"), [this] {
        const db::BoundSql areas = settingsAreasQuery();
        dbg_Area->loadQuery(areas.sql, areas.args);
    });
    // The first row is selected so that the form shows it; on an empty grid, areaRowChanged clears
    // the form instead.
    if (!dbg_Area->isEmpty())
        dbg_Area->setCurrentRow(0);
    areaRowChanged();
}

void TfrmBaseSet::areaRowChanged()
{
    const int row = dbg_Area->currentRow();
    if (dbg_Area->isEmpty() || row < 0) {
        edt_AreaName->clear();
        edt_AreaExplain->clear();
        cbox_dealeruse->setCurrentIndex(-1);
        btnModify->setEnabled(false);
        btnDelete->setEnabled(false);
        return;
    }
    edt_AreaName->setText(dbg_Area->fieldValue(row, QStringLiteral("AreaName")).toString());
    edt_AreaExplain->setText(dbg_Area->fieldValue(row, QStringLiteral("AreaExplain")).toString());
    // The stored sign is used directly as the combo position: AreaSign 0 selects the first yes/no
    // entry and 1 the second.
    cbox_dealeruse->setCurrentIndex(dbg_Area->fieldValue(row, QStringLiteral("AreaSign")).toInt());
    // btnAdd is enabled only while browsing, so modify and delete stay off during an open edit.
    const bool browse = btnAdd->isEnabled();
    btnModify->setEnabled(browse);
    btnDelete->setEnabled(browse);
}

AreaEdit TfrmBaseSet::areaEdit() const
{
    AreaEdit e;
    e.dealSign = DealSign;
    const int row = dbg_Area->currentRow();
    // areaId keeps AreaEdit's default when no row is current.
    if (row >= 0)
        e.areaId = dbg_Area->fieldValue(row, QStringLiteral("AreaID")).toInt();
    e.name = edt_AreaName->text();
    e.explain = edt_AreaExplain->text();
    e.signText = cbox_dealeruse->currentText();
    e.signIndex = cbox_dealeruse->currentIndex();
    return e;
}

void TfrmBaseSet::btnAddClick()
{
    DealSign = db::DealAdd;
    edt_AreaName->clear();
    edt_AreaExplain->clear();
    // A new area starts on the first sign entry.
    cbox_dealeruse->setCurrentIndex(0);
    areaMode(1);
    edt_AreaName->setFocus();
}

void TfrmBaseSet::btnModifyClick()
{
    DealSign = db::DealModify;
    areaMode(1);
    edt_AreaName->setFocus();
}

void TfrmBaseSet::btnDeleteClick()
{
    const int row = dbg_Area->currentRow();
    if (row < 0)
        return;
    const QString name = dbg_Area->fieldValue(row, QStringLiteral("AreaName")).toString();
    if (!confirmDelete(QStringLiteral("寄存柜"), name))
        return;
    // Delete goes straight through saveArea, so checkArea and the procedure receive DealDelete
    // together with the form's current values.
    DealSign = db::DealDelete;
    if (saveArea())
        reloadAreas();
}

void TfrmBaseSet::btnSaveClick()
{
    if (saveArea())
        reloadAreas();
}

bool TfrmBaseSet::saveArea()
{
    const AreaEdit e = areaEdit();
    CheckResult check;
    // The check may query the database; when that fails, nothing is written and the page stays as
    // it is.
    if (!guarded(QStringLiteral("checkArea"), [&] { check = BaseSetRules::checkArea(m_db, e); }))
        return false;
    if (!check.ok()) {
        ShowMsg(check.message, 1);
        // The refusal names the control to fix, and focus moves there.
        if (check.focus == CheckFocus::Name)
            edt_AreaName->setFocus();
        else if (check.focus == CheckFocus::Sign)
            cbox_dealeruse->setFocus();
        return false;
    }
    const db::ProcResult r = db::BL_HV_CabinetArea(m_db, BaseSetRules::areaCall(e));
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("TfrmBaseSet.BL_HV_CabinetArea"));
        return false;
    }
    // Set only after the procedure reports success, so a refused save never triggers the restart
    // notice.
    CabinetChanged = 1;
    ShowMsg(e.dealSign == db::DealDelete ? QStringLiteral("寄存柜区域删除成功!") : QStringLiteral("寄存柜区域信息保存成功!"),
            1);
    // Browse mode is restored here, before the caller reloads the grid.
    areaMode(0);
    return true;
}

} // namespace dc::deposit
