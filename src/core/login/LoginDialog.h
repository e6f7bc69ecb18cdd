#pragma once

#include "core/login/StaffLogin.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dc {

// The login dialog of workstations whose login type is 0: staff number and
// password. Whoever shows it reads LoggedIn afterwards.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    QLabel *lab_companyname = nullptr;
    QLineEdit *edtUserId = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *btnConfirm = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *suiURLLabel1 = nullptr; // "修改密码?"

    int FailCount() const { return m_login.FailCount(); }
    // The third failed password closed the dialog: the login gave up, and
    // whoever showed it ends the program without asking.
    bool EndedByFailures() const { return m_endedByFailures; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void btnConfirmClick();
    void btnCancelClick();
    void suiURLLabel1Click();

    TStaffLogin m_login;
    bool m_endedByFailures = false;
};

// The open login dialog, if any.
extern QPointer<TfrmLogin> frmLogin;

} // namespace dc
