/*
 * Builds a fixed-size dialog that changes an employee's password. Return in each edit moves the
 * focus to the next edit, and from the confirmation edit it clicks "修改". That click runs
 * TPasswordChange::change inside GuardDatabase. The result then decides which edit gets the focus,
 * or whether the dialog is accepted or rejected.
 */
#include "core/login/ChangePassDialog.h"

#include "core/failures/DatabaseGuard.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc {

TfrmChangePass::TfrmChangePass(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePass"));
    setWindowTitle(QStringLiteral("修改密码"));
    setFixedSize(347, 252);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("changePassFrame"));
    // The styles are set by object name, so they apply only to the frame and the title label.
    frame->setStyleSheet(QStringLiteral(
        "#changePassFrame { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe9f9); }"
        "#changePassTitle { color: #1f4f85; font-size: 15px; font-weight: bold; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto makeEdit = [&](const char *name, bool secret) {
        auto *e = new QLineEdit(frame);
        e->setObjectName(QLatin1String(name));
        // Every edit takes at most 12 characters, the employee number included.
        e->setMaxLength(12);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        // The dialog filters each edit's key presses, so eventFilter can move the focus on Return.
        e->installEventFilter(this);
        return e;
    };
    edtUserId = makeEdit("edtUserId", false);
    edtOldPass = makeEdit("edtOldPass", true);
    edtNewPass = makeEdit("edtNewPass", true);
    edtConfirmPass = makeEdit("edtConfirmPass", true);
    btnModify = new QPushButton(QStringLiteral("修改"), frame);
    btnModify->setObjectName(QStringLiteral("btnModify"));
    btnCancel = new QPushButton(QStringLiteral("取消"), frame);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnModify, btnCancel})
        b->setAutoDefault(false);

    auto *title = new QLabel(QStringLiteral("修改密码"), frame);
    title->setObjectName(QStringLiteral("changePassTitle"));
    auto *grid = new QGridLayout;
    const QStringList captions = {QStringLiteral("员 工 号："), QStringLiteral("原 密 码："),
                                  QStringLiteral("新 密 码："), QStringLiteral("确认密码：")};
    const QList<QLineEdit *> edits = {edtUserId, edtOldPass, edtNewPass, edtConfirmPass};
    for (int i = 0; i < edits.size(); ++i) {
        grid->addWidget(new QLabel(captions[i], frame), i, 0, Qt::AlignRight);
        grid->addWidget(edits[i], i, 1);
    }
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnModify);
    buttons->addWidget(btnCancel);
    // The button column spans all four edit rows, and the stretch pushes the buttons to its
    // bottom.
    grid->addLayout(buttons, 0, 2, 4, 1);

    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(18, 12, 18, 18);
    column->addWidget(title);
    column->addLayout(grid);

    connect(btnModify, &QPushButton::clicked, this, &TfrmChangePass::btnModifyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtUserId->setFocus();
}

bool TfrmChangePass::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Covers both the main Return key and the keypad Enter key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == edtUserId)
                edtOldPass->setFocus();
            else if (watched == edtOldPass)
                edtNewPass->setFocus();
            else if (watched == edtNewPass)
                edtConfirmPass->setFocus();
            else if (watched == edtConfirmPass)
                btnModify->click();
            // Return is consumed here, so it never reaches the edit or the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmChangePass::btnModifyClick()
{
    TPasswordChange::Result result;
    // When GuardDatabase reports a database failure, the method returns with the dialog still open
    // and `result` unread.
    if (!GuardDatabase(QStringLiteral("uChangePass"), [&] {
            result = m_change.change(edtUserId->text(), edtOldPass->text(), edtNewPass->text(), edtConfirmPass->text());
        }))
        return;
    switch (result) {
    case TPasswordChange::Result::NewEmpty:
    case TPasswordChange::Result::Mismatch:
        // An empty or mismatched new password sends the user back to the new-password edit.
        edtNewPass->setFocus();
        break;
    case TPasswordChange::Result::ConfirmEmpty:
        edtConfirmPass->setFocus();
        break;
    case TPasswordChange::Result::Changed:
        accept();
        break;
    case TPasswordChange::Result::TooManyFailures:
        // Too many failed attempts close the dialog as rejected.
        reject();
        break;
    default:
        // Any other result sends the user back to the employee-number edit.
        edtUserId->setFocus();
        break;
    }
}

} // namespace dc
