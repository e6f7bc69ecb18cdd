/*
 * Shows a card number and a name that cannot be edited, and asks for a grade from the active
 * grades. The grades load on first show. OK accepts only when chosenGrade gives a number, and the
 * caller reads chosenGrade after exec returns.
 */
#include "members/records/TfrmClientToVipCheck.h"

#include "core/MessageBox.h"
#include "core/controls/ComboBoxCode.h"
#include "core/failures/DatabaseGuard.h"
#include "members/records/MemberRecordQueries.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc::records {

TfrmClientToVipCheck::TfrmClientToVipCheck(const QString &cardNumber, const QString &customerName, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新会员信息确认"));
    auto *group = new QGroupBox(QStringLiteral("会员信息确认"), this);
    group->setFixedHeight(250);
    edt_CardNum = new QLineEdit(cardNumber, group);
    // Shown for reference only; the fields are disabled.
    edt_CardNum->setEnabled(false);
    edt_CustomerName = new QLineEdit(customerName, group);
    edt_CustomerName->setEnabled(false);
    cmb_CustomerGrade = new TComboBoxCode(group);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("会员卡号:"), edt_CardNum);
    form->addRow(QStringLiteral("会员姓名:"), edt_CustomerName);
    form->addRow(QStringLiteral("会员等级："), cmb_CustomerGrade);

    btnOk = new QPushButton(QStringLiteral("确定[F4]"), this);
    btnCancel = new QPushButton(QStringLiteral("取消[Esc]"), this);
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedWidth(420);

    connect(btnOk, &QPushButton::clicked, this, &TfrmClientToVipCheck::okClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmClientToVipCheck::chosenGrade() const
{
    bool ok = false;
    // An empty or non-numeric selected code gives -1.
    const int grade = cmb_CustomerGrade->GetSelectedCode().toInt(&ok);
    return ok ? grade : -1;
}

void TfrmClientToVipCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The grades load on the first show only; later shows keep the list and the choice.
    if (!m_loaded) {
        m_loaded = true;
        loadGrades();
    }
}

void TfrmClientToVipCheck::loadGrades()
{
    // Logged only: without grades the operator is told to set them up.
    if (!GuardDatabaseQuietly(QStringLiteral("TfrmClientToVipCheck.loadGrades"),
                              [this] { cmb_CustomerGrade->FillFromSQL(activeGradesSql()); }))
        cmb_CustomerGrade->Clear();
    // No grade is preselected, so the operator must pick one.
    cmb_CustomerGrade->setCurrentIndex(-1);
    // Also true when the read failed and the list was cleared.
    if (cmb_CustomerGrade->count() == 0)
        ShowMsg(QStringLiteral("请先设置会员等级信息！"));
}

void TfrmClientToVipCheck::okClick()
{
    // OK without a grade keeps the dialog open and puts focus back on the grade box.
    if (chosenGrade() < 0) {
        ShowMsg(QStringLiteral("请选择会员等级！"));
        cmb_CustomerGrade->setFocus();
        return;
    }
    accept();
}

void TfrmClientToVipCheck::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F4:
        // F4 acts as OK, but only while the button is enabled and visible.
        if (btnOk->isEnabled() && btnOk->isVisible())
            btnOk->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves to the next field rather than accepting the dialog.
        focusNextChild();
        return;
    default:
        // All other keys, Esc among them, go to QDialog, where Esc rejects.
        QDialog::keyPressEvent(event);
    }
}

} // namespace dc::records
