#include "deposit/cabinets/TfrmBaseSet.h"

#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "database/deposit/cabinets/Cabinets.h"
#include "deposit/cabinets/BaseSetWidgets.h"
#include "core/failures/DatabaseFailure.h"
#include "deposit/cabinets/CabinetQueries.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dc::deposit {

QWidget *TfrmBaseSet::buildTypePage()
{
    auto *page = new QWidget;
    auto *root = new QVBoxLayout(page);
    DBGridEh1 = new DataGrid(page);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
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

    auto *buttons = new QHBoxLayout;
    btnTypeAdd = button(QStringLiteral("新增[F1]"), page);
    btnTypeModify = button(QStringLiteral("修改[F2]"), page);
    btnTypeDelete = button(QStringLiteral("删除[F3]"), page);
    btnTypeSave = button(QStringLiteral("保存[F4]"), page);
    btnTypeCancel = button(QStringLiteral("取消[Esc]"), page);
    btnTypeClose = button(QStringLiteral("退出[Esc]"), page);
    buttons->addStretch();
    for (QPushButton *b : {btnTypeAdd, btnTypeModify, btnTypeDelete, btnTypeSave, btnTypeCancel, btnTypeClose})
        buttons->addWidget(b);
    root->addLayout(buttons);

    connect(DBGridEh1, &DataGrid::currentRowChanged, this, &TfrmBaseSet::typeRowChanged);
    connect(btnTypeAdd, &QPushButton::clicked, this, &TfrmBaseSet::btnTypeAddClick);
    connect(btnTypeModify, &QPushButton::clicked, this, &TfrmBaseSet::btnTypeModifyClick);
    connect(btnTypeDelete, &QPushButton::clicked, this, &TfrmBaseSet::btnTypeDeleteClick);
    connect(btnTypeSave, &QPushButton::clicked, this, &TfrmBaseSet::btnTypeSaveClick);
    connect(btnTypeCancel, &QPushButton::clicked, this, [this] {
        typeMode(0);
        reloadTypes();
    });
    return page;
}

void TfrmBaseSet::typeMode(int mode)
{
    const bool browse = mode == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{btnTypeAdd, btnTypeModify, btnTypeDelete, DBGridEh1})
        w->setEnabled(browse);
    for (QWidget *w : std::initializer_list<QWidget *>{btnTypeSave, btnTypeCancel, typeFields})
        w->setEnabled(!browse);
}

void TfrmBaseSet::reloadTypes()
{
    guarded(QStringLiteral("reloadTypes"), [this] {
        const db::BoundSql types = settingsDetailTypesQuery();
        DBGridEh1->loadQuery(types.sql, types.args);
    });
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
    if (ShowMsg(QStringLiteral("是否确定要删除【") + name + QStringLiteral("】?"), 2) != mrYes)
        return;
    TypeDealSign = db::DealDelete;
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
    if (TypeDealSign != db::DealAdd && row >= 0)
        in.detailTypeId = DBGridEh1->fieldValue(row, QStringLiteral("DetailTypeID")).toInt();
    const db::ProcResult r = db::BL_HV_DetailType_Edt(m_db, in);
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("TfrmBaseSet.BL_HV_DetailType_Edt"));
        if (Edit_DetailType->isEnabled())
            Edit_DetailType->setFocus();
        return false;
    }
    return true;
}

} // namespace dc::deposit
