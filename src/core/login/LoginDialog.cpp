/*
 * Builds the password login dialog, with a staff number and a password field, and runs each
 * attempt through a TStaffLogin member kept for the dialog's life. An event filter on the dialog
 * and on each child present at construction maps F4 and Esc to the confirm and cancel buttons and
 * moves the focus between the two fields. The result goes to endLoginDialog. A database failure
 * caught by GuardDatabase returns without closing the dialog, and a third failed password is
 * recorded for the caller.
 */
#include "core/login/LoginDialog.h"

#include "core/login/ChangePassDialog.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/login/LoginOutcome.h"
#include "core/settings/WorkstationGlobals.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc {

// Points to the latest dialog; null once it is freed.
QPointer<TfrmLogin> frmLogin;

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));
    setFixedSize(554, 342);
    // Starts logged out, so a dialog closed any way other than a login leaves LoggedIn false.
    LoggedIn = false;
    frmLogin = this;

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("loginFrame"));
    frame->setStyleSheet(QStringLiteral(
        "#loginFrame { border: 1px solid #5a7fa8; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:0.6 #eaf3fd, stop:1 #cfe2f8); }"
        "#loginTitle { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4f85, stop:1 #4f86c6);"
        " color: white; font-size: 15px; font-weight: bold; padding: 8px 14px; }"
        "#lab_companyname { color: #005c99; font-family: 'SimSun', 'Noto Serif CJK SC'; font-size: 22px;"
        " font-weight: bold; }"
        "#suiURLLabel1 { border: none; background: transparent; color: #0000ff; text-decoration: underline; }"
        "#suiURLLabel1:hover { color: #ff0000; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto *title = new QLabel(QStringLiteral("用户登录"), frame);
    title->setObjectName(QStringLiteral("loginTitle"));
    lab_companyname = new QLabel(SystemName, frame);
    lab_companyname->setObjectName(QStringLiteral("lab_companyname"));
    lab_companyname->setAlignment(Qt::AlignCenter);

    edtUserId = new QLineEdit(frame);
    edtUserId->setObjectName(QStringLiteral("edtUserId"));
    edtPassword = new QLineEdit(frame);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    for (QLineEdit *e : {edtUserId, edtPassword})
        e->setFixedWidth(186);
    btnConfirm = new QPushButton(QStringLiteral("确定[F4]"), frame);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnCancel = new QPushButton(QStringLiteral("取消[Esc]"), frame);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    suiURLLabel1 = new QPushButton(QStringLiteral("修改密码?"), frame);
    suiURLLabel1->setObjectName(QStringLiteral("suiURLLabel1"));
    suiURLLabel1->setCursor(Qt::PointingHandCursor);
    // No focus, so Tab never stops on the change-password link.
    suiURLLabel1->setFocusPolicy(Qt::NoFocus);
    // No auto-default: the event filter handles Enter, not whichever button has the focus.
    for (QPushButton *b : {btnConfirm, btnCancel, suiURLLabel1})
        b->setAutoDefault(false);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(18);
    form->addWidget(new QLabel(QStringLiteral("员工号："), frame), 0, 0, Qt::AlignRight);
    form->addWidget(edtUserId, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密  码："), frame), 1, 0, Qt::AlignRight);
    form->addWidget(edtPassword, 1, 1);
    form->addWidget(suiURLLabel1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnCancel);
    form->addLayout(buttons, 2, 1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(24, 10, 24, 24);
    body->addWidget(lab_companyname, 1);
    body->addLayout(form);

    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title);
    column->addStretch(1);
    column->addLayout(body);
    column->addStretch(1);

    connect(btnConfirm, &QPushButton::clicked, this, &TfrmLogin::btnConfirmClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmLogin::btnCancelClick);
    connect(suiURLLabel1, &QPushButton::clicked, this, &TfrmLogin::suiURLLabel1Click);
    // F4 and Esc work wherever the focus is, a button included.
    installEventFilter(this);
    // Only the children that exist at this point get the filter.
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(this);
    edtUserId->setFocus();
}

TfrmLogin::~TfrmLogin() = default;

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // F4 and Esc are swallowed even when their button is disabled.
    if (key->key() == Qt::Key_F4) {
        if (btnConfirm->isEnabled())
            btnConfirm->click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (btnCancel->isEnabled())
            btnCancel->click();
        return true;
    }
    if (watched == edtUserId) {
        // The backquote character is never typed into the staff number.
        if (key->text() == QLatin1String("`"))
            return true;
        // Enter or Down in the number field moves to the password field instead of confirming.
        if (enter || key->key() == Qt::Key_Down) {
            edtPassword->setFocus();
            return true;
        }
    } else if (watched == edtPassword) {
        // Enter in the password field confirms, as F4 does.
        if (enter) {
            if (btnConfirm->isEnabled())
                btnConfirm->click();
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            edtUserId->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::reject()
{
    // Any rejection, whether by Esc, the cancel button or a close, leaves LoggedIn false.
    LoggedIn = false;
    QDialog::reject();
}

void TfrmLogin::btnCancelClick()
{
    reject();
}

void TfrmLogin::btnConfirmClick()
{
    const QString number = edtUserId->text();
    const QString password = edtPassword->text();
    // Both fields are emptied before the attempt, so a failed try starts again from a blank form.
    edtUserId->clear();
    edtPassword->clear();
    TStaffLogin::Result result;
    // On a database failure the guard handles it and the dialog stays as it is.
    if (!GuardDatabase(QStringLiteral("uLogin"), [&] { result = m_login.attempt(number, password); }))
        return;
    // Recorded before endLoginDialog runs, so EndedByFailures is ready for whoever showed the
    // dialog.
    m_endedByFailures = result == TStaffLogin::Result::TooManyFailures;
    // When endLoginDialog returns false, the number field gets the focus for another try.
    if (!endLoginDialog(*this, result))
        edtUserId->setFocus();
}

void TfrmLogin::suiURLLabel1Click()
{
    TfrmChangePass dialog(this);
    dialog.exec();
    // The focus returns to the number field however the change dialog ended.
    edtUserId->setFocus();
}

} // namespace dc
