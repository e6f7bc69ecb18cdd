/*
 * Keeps the list of detail types on one settings page: a grid of the stored types with a form
 * below it for the name, the in-use flag and the whole-bottle flag. Add, modify and delete set
 * TypeDealSign, and saveType sends that sign and the form's values in one call to
 * BL_HV_DetailType_Edt. typeMode switches between browsing and editing. reloadTypes refills the
 * grid and copies its first row into the form. The form follows the grid's current row only
 * through typeRowChanged.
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

QWidget *TfrmBaseSet::buildTypePage()
{
    auto *page = new QWidget;
    auto *root = new QVBoxLayout(page);
    DBGridEh1 = new DataGrid(page);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The form reads the flags from the IsUser and IsInt fields, not from the two status columns
    // listed here.
    DBGridEh1->setColumns({GridColumn::make(QStringLiteral("DetailType"), QStringLiteral("类型名称"), 240),
                           GridColumn::make(QStringLiteral("UserType"), QStringLiteral("状态"), 90),
                           GridColumn::make(QStringLiteral("IsIntType"), QStringLiteral("整瓶/非整瓶"), 110)});
    root->addWidget(DBGridEh1, 1);

    typeFields = new QWidget(page);
    auto *form = new QFormLayout(typeFields);
    Edit_DetailType = textField(20, typeFields);
    cmbIsUser = yesNoCombo(typeFields);
    cmbIsInt = yesNoCombo(typeFields);
    form->addRow(QStringLiteral("类型名称："), Edit_DetailType);
    form->addRow(QStringLiteral("是否启用："), cmbIsUser);
    form->addRow(QStringLiteral("是否整瓶："), cmbIsInt);
    root->addWidget(typeFields);

    EditPageActions actions;
    actions.rowChanged = [this] { typeRowChanged(); };
    actions.add = [this] { btnTypeAddClick(); };
    actions.modify = [this] { btnTypeModifyClick(); };
    actions.remove = [this] { btnTypeDeleteClick(); };
    actions.save = [this] { btnTypeSaveClick(); };
    actions.cancel = [this] {
        typeMode(0);
        reloadTypes();
    };
    // A double click does not start a modify on this page, so the grid stays in browsing on a
    // double click.
    actions.modifyOnDoubleClick = false;
    const EditPageButtons b = addEditButtons(page, root, DBGridEh1, actions);
    btnTypeAdd = b.add;
    btnTypeModify = b.modify;
    btnTypeDelete = b.remove;
    btnTypeSave = b.save;
    btnTypeCancel = b.cancel;
    btnTypeClose = b.exit;
    return page;
}

void TfrmBaseSet::typeMode(int mode)
{
    // Mode 0 is browsing and any other value is editing. The grid and the add, modify and delete
    // buttons form one group, apart from save, cancel and the form.
    setEditing(mode != 0, {btnTypeAdd, btnTypeModify, btnTypeDelete, DBGridEh1},
               {btnTypeSave, btnTypeCancel, typeFields});
}

void TfrmBaseSet::reloadTypes()
{
    guarded(QStringLiteral("reloadTypes"), [this] {
        const db::BoundSql types = settingsDetailTypesQuery();
        DBGridEh1->loadQuery(types.sql, types.args);
    });
    // Row 0 is selected even when the guarded load failed but left older rows. An empty grid keeps
    // the form's last values, because typeRowChanged returns early.
    if (!DBGridEh1->isEmpty())
        DBGridEh1->setCurrentRow(0);
    typeRowChanged();
}

void TfrmBaseSet::typeRowChanged()
{
    const int row = DBGridEh1->currentRow();
    if (DBGridEh1->isEmpty() || row < 0)
        return;
    Edit_DetailType->setText(DBGridEh1->fieldValue(row, QStringLiteral("DetailType")).toString());
    // The combo index is the stored number itself, so 0 is the first entry and 1 the second.
    cmbIsUser->setCurrentIndex(DBGridEh1->fieldValue(row, QStringLiteral("IsUser")).toInt());
    cmbIsInt->setCurrentIndex(DBGridEh1->fieldValue(row, QStringLiteral("IsInt")).toInt());
}

void TfrmBaseSet::btnTypeAddClick()
{
    Edit_DetailType->clear();
    cmbIsUser->setCurrentIndex(0);
    cmbIsInt->setCurrentIndex(0);
    TypeDealSign = db::DealAdd;
    typeMode(1);
    Edit_DetailType->setFocus();
}

void TfrmBaseSet::btnTypeModifyClick()
{
    if (DBGridEh1->isEmpty())
        return;
    TypeDealSign = db::DealModify;
    typeMode(1);
    Edit_DetailType->setFocus();
}

void TfrmBaseSet::btnTypeDeleteClick()
{
    const int row = DBGridEh1->currentRow();
    if (DBGridEh1->isEmpty() || row < 0)
        return;
    const QString name = DBGridEh1->fieldValue(row, QStringLiteral("DetailType")).toString();
    if (!confirmDelete({}, name))
        return;
    TypeDealSign = db::DealDelete;
    // A delete sends whatever the form currently holds. typeRowChanged keeps the form on the
    // selected row, and only the row's DetailTypeID picks the type to remove.
    if (saveType())
        reloadTypes();
}

void TfrmBaseSet::btnTypeSaveClick()
{
    if (Edit_DetailType->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("类型名称不可以为空"), 1);
        return;
    }
    if (!saveType())
        return;
    typeMode(0);
    reloadTypes();
}

bool TfrmBaseSet::saveType()
{
    db::DetailTypeInput in;
    in.type = TypeDealSign;
    in.detailType = Edit_DetailType->text();
    in.isUser = cmbIsUser->currentIndex();
    in.isInt = cmbIsInt->currentIndex();
    const int row = DBGridEh1->currentRow();
    // An add leaves detailTypeId at its default. A modify or delete with no current row does the
    // same.
    if (TypeDealSign != db::DealAdd && row >= 0)
        in.detailTypeId = DBGridEh1->fieldValue(row, QStringLiteral("DetailTypeID")).toInt();
    const db::ProcResult r = db::BL_HV_DetailType_Edt(m_db, in);
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("TfrmBaseSet.BL_HV_DetailType_Edt"));
        // Focus returns to the name field only when it can take it. During a delete started from
        // browsing, the form may be switched off.
        if (Edit_DetailType->isEnabled())
            Edit_DetailType->setFocus();
        return false;
    }
    return true;
}

} // namespace dc::deposit
