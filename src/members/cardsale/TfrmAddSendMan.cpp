/*
 * Collects a new seller's code, name, initials, sex and department, and stores them as a staff
 * member. The constructor builds the form, then InitAddSendMan fetches the next free code and the
 * active departments. OK runs CheckAddSendMan and then SaveAddSendMan, and closes only if both
 * succeed. Saving calls BL_HV_Staff and then tries to sync the new staff ID to the head office;
 * that sync may fail without undoing the save.
 */
#include "members/cardsale/TfrmAddSendMan.h"

#include "core/MessageBox.h"
#include "core/text/Pinyin.h"
#include "core/SqlRoutines.h"
#include "core/failures/DatabaseFailure.h"
#include "database/members/cardsale/SellerStaff.h"
#include "members/cardsale/CardSaleQueries.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace dc::members {

TfrmAddSendMan::TfrmAddSendMan(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("添加售卡人"));
    auto *form = new QFormLayout(this);
    edit_Staff_Code = new QLineEdit(this);
    edit_Staff_Code->setMaxLength(8);
    // The code is normally generated and locked. It is unlocked only when InitAddSendMan cannot
    // read the next code.
    edit_Staff_Code->setEnabled(false);
    edit_Staff_name = new QLineEdit(this);
    edit_Staff_name->setMaxLength(20);
    edt_py = new QLineEdit(this);
    edt_py->setMaxLength(20);
    CB_Staff_Sex = new QComboBox(this);
    CB_Staff_Sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CB_Staff_Dept = new QComboBox(this);
    form->addRow(QStringLiteral("用户编码:"), edit_Staff_Code);
    form->addRow(QStringLiteral("用户名称:"), edit_Staff_name);
    form->addRow(QStringLiteral("简    拼:"), edt_py);
    form->addRow(QStringLiteral("性    别:"), CB_Staff_Sex);
    form->addRow(QStringLiteral("所属部门:"), CB_Staff_Dept);
    auto *buttons = new QHBoxLayout;
    btnBtnOk = new QPushButton(QStringLiteral("确定[F1]"), this);
    btnBtnCancel = new QPushButton(QStringLiteral("取消[ESC]"), this);
    // With autoDefault off, Enter presses neither button; F1 and Esc go through keyPressEvent
    // instead.
    for (auto *b : {btnBtnOk, btnBtnCancel})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnBtnOk);
    buttons->addWidget(btnBtnCancel);
    form->addRow(buttons);
    resize(337, 244);

    connect(edit_Staff_name, &QLineEdit::textChanged, this,
            [this](const QString &name) { edt_py->setText(GetPinyinInitials(name).toUpper()); });
    // textEdited fires only on typing, not on setText, so uppercasing here does not call itself
    // again.
    connect(edt_py, &QLineEdit::textEdited, this, [this](const QString &t) { edt_py->setText(t.toUpper()); });
    connect(btnBtnOk, &QPushButton::clicked, this, [this] {
        if (CheckAddSendMan() && SaveAddSendMan())
            accept();
    });
    connect(btnBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    InitAddSendMan();
}

void TfrmAddSendMan::InitAddSendMan()
{
    const bool read = GuardDatabase(QStringLiteral("TfrmAddSendMan.InitAddSendMan"), [this] {
        edit_Staff_Code->setText(db::nextStaffCode(acnRAZCharge()));
        for (const Department &d : activeDepartments()) {
            // m_deptIds runs parallel to the combo's items, so a combo index picks the
            // department's id.
            m_deptIds << d.id;
            CB_Staff_Dept->addItem(d.name);
        }
    });
    if (!read) {
        ShowMsg(QStringLiteral("自动编码信息读取错误！请手动编码！"));
        // The placeholder code is left for the operator to replace by hand in the now-enabled
        // field.
        edit_Staff_Code->setText(QStringLiteral("-0001"));
        edit_Staff_Code->setEnabled(true);
    }
    // No department is preselected, so CheckAddSendMan makes the operator choose one.
    CB_Staff_Dept->setCurrentIndex(-1);
    CB_Staff_Sex->setCurrentIndex(0);
}

bool TfrmAddSendMan::CheckAddSendMan()
{
    const auto refuse = [](const QString &message, QWidget *w) {
        ShowMsg(message);
        // Focus moves only to an enabled widget, since the code field is usually disabled.
        if (w->isEnabled())
            w->setFocus();
        return false;
    };
    if (edit_Staff_Code->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户编码不能为空，请输入！"), edit_Staff_Code);
    if (edit_Staff_name->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户名称不能为空，请输入！"), edit_Staff_name);
    if (CB_Staff_Sex->currentIndex() < 0)
        return refuse(QStringLiteral("用户性别不能为空，请选择"), CB_Staff_Sex);
    if (CB_Staff_Dept->currentIndex() < 0)
        return refuse(QStringLiteral("所属部门不能为空，请选择"), CB_Staff_Dept);
    return true;
}

bool TfrmAddSendMan::SaveAddSendMan()
{
    db::NewSellerInput in{edit_Staff_Code->text().trimmed(), edit_Staff_name->text().trimmed(), edt_py->text().trimmed(),
                          CB_Staff_Sex->currentText(), m_deptIds.value(CB_Staff_Dept->currentIndex())};
    const db::ProcResult r = db::BL_HV_Staff(acnRAZCharge(), in);
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("BL_HV_Staff"));
        // A database failure has been shown already, so no field is changed.
        if (isDatabaseFailure(r))
            return false;
        if (r.ErrorCode == db::kSellerCodeTaken)
            edit_Staff_Code->setText(r.outputs.value(QStringLiteral("NextStaffCode")).toString());
        edit_Staff_name->setFocus();
        return false;
    }
    ShowMsg(QStringLiteral("用户信息保存成功!"));
    // SavedName is set as soon as the seller is stored, before the sync.
    SavedName = in.staffName;
    // The seller stays saved even when the head office cannot be told.
    const db::ProcResult synchro =
        db::BL_HV_SYNCHRO_STAFF(acnRAZCharge(), r.outputs.value(QStringLiteral("StaffID")).toString(), 0);
    if (!synchro.ok())
        showRefusal(synchro, QStringLiteral("BL_HV_SYNCHRO_STAFF"));
    return true;
}

void TfrmAddSendMan::keyPressEvent(QKeyEvent *event)
{
    // F1 and Esc act through the buttons, so a disabled button blocks its key as well. Every other
    // key goes to the default handling.
    QPushButton *b = event->key() == Qt::Key_F1 ? btnBtnOk : event->key() == Qt::Key_Escape ? btnBtnCancel : nullptr;
    if (!b)
        return QDialog::keyPressEvent(event);
    if (b->isEnabled())
        b->click();
}

} // namespace dc::members
