/*
 * Edits the end date and remark of one deposit line. extendDepositLine loads the line, fills the
 * dialog's fields and runs it modally; Btn_OKClick runs extend under GuardDatabase, which checks
 * the date against the server's date, calls ExtendConsignationDetail and closes with 1 on success.
 * The caller's result is true only for that code.
 */
#include "deposit/takeout/Tfrm_ChangeDateRemark.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "database/deposit/takeout/Extension.h"
#include "database/engine/ServerClock.h"
#include "deposit/takeout/PopQueries.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dc::deposit {

Tfrm_ChangeDateRemark::Tfrm_ChangeDateRemark(const QSqlDatabase &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frm_ChangeDateRemark"));
    setWindowTitle(QStringLiteral("延期"));
    auto *root = new QVBoxLayout(this);
    auto *box = new QGroupBox(this);
    auto *form = new QFormLayout(box);
    // Shown, not edited: read-only in black, so that they stay readable.
    Edit_MaterName = new QLineEdit(box);
    ConsignCabinetName = new QLineEdit(box);
    for (QLineEdit *shown : {Edit_MaterName, ConsignCabinetName}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        // Fixed background and black text keep the two read-only fields readable.
        shown->setStyleSheet(QStringLiteral("background: #e4e9ef; color: black;"));
    }
    dtp_Material = new QDateEdit(box);
    // Only the date is edited; the time part plays no role in the check in extend.
    dtp_Material->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    dtp_Material->setCalendarPopup(true);
    Edit_DetailRemark = new QLineEdit(box);
    Edit_DetailRemark->setMaxLength(500);
    form->addRow(QStringLiteral("物品名称："), Edit_MaterName);
    form->addRow(QStringLiteral("存柜名称:"), ConsignCabinetName);
    form->addRow(QStringLiteral("过期期限："), dtp_Material);
    form->addRow(QStringLiteral("备    注:"), Edit_DetailRemark);
    root->addWidget(box);
    auto *buttons = new QHBoxLayout;
    Btn_OK = new QPushButton(QStringLiteral("确认"), this);
    suiButton13 = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(suiButton13);
    root->addLayout(buttons);
    connect(Btn_OK, &QPushButton::clicked, this, &Tfrm_ChangeDateRemark::Btn_OKClick);
    // A code of 7 instead of reject(), so the caller can tell a press of the close button apart
    // from other ways of closing.
    connect(suiButton13, &QPushButton::clicked, this, [this] { done(7); });
    // Width fixed at 312; the height follows the form's size hint.
    resize(312, sizeHint().height());
}

void Tfrm_ChangeDateRemark::Btn_OKClick()
{
    GuardDatabase(QStringLiteral("Tfrm_ChangeDateRemark"), [this] { extend(); });
}

void Tfrm_ChangeDateRemark::extend()
{
    // Compared with the server's date, so a wrong workstation clock does not change the check.
    const QDate today = db::serverNow(m_db).date();
    if (dtp_Material->date() < today) {
        ShowMsg(db::extensionMessage(db::ExtensionRefusal::DateBeforeToday), 1);
        // An earlier date is replaced by today and focused, and the dialog stays open.
        dtp_Material->setDate(today);
        dtp_Material->setFocus();
        return;
    }
    const db::ProcResult r =
        db::ExtendConsignationDetail(m_db, ConsignationDetailID, dtp_Material->date(), Edit_DetailRemark->text());
    if (!r.ok()) {
        // A refusal from the procedure is shown and the dialog stays open for another attempt.
        showRefusal(r, QStringLiteral("Tfrm_ChangeDateRemark"));
        return;
    }
    done(1);
}

bool extendDepositLine(const QSqlDatabase &db, int detailId, QWidget *parent)
{
    // No line for detailId shows the message and returns false without opening the dialog.
    const std::optional<LineToExtend> line = lineToExtend(db, detailId);
    if (!line) {
        ShowMsg(QStringLiteral("没有可延期的寄存单！"), 1);
        return false;
    }
    Tfrm_ChangeDateRemark dialog(db, parent);
    dialog.Edit_MaterName->setText(line->goodsName);
    dialog.ConsignationDetailID = detailId;
    dialog.ConsignCabinetName->setText(line->cabinetName);
    // Kept on the dialog for display only; extend does not send it.
    dialog.ConsignCabinetValue = line->cabinetId;
    dialog.dtp_Material->setDate(line->endDate);
    dialog.Edit_DetailRemark->setText(line->remark);
    // Only a successful extend closes with 1; the close button's 7 and Esc's reject both give
    // false.
    return dialog.exec() == 1;
}

} // namespace dc::deposit
