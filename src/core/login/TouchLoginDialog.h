#pragma once

#include "core/login/StaffLogin.h"

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dc {

// The password login for a touch screen: large fields with frames that mark
// the one being filled, and the on-screen pad under them. The room-call board
// shows it in dialog form when a call is answered while nobody is logged in;
// its switch button leads to the card login. Whoever shows it reads LoggedIn.
class TfrmCmLogin : public QDialog {
    Q_OBJECT
public:
    static std::unique_ptr<TfrmCmLogin> CreateWithMode(QWidget *owner, bool fullScreen);
    ~TfrmCmLogin() override;

    bool FullScreen() const { return m_fullScreen; }
    int FailCount() const { return m_login.FailCount(); }

    QLabel *img_Title = nullptr;
    QFrame *Pnl_Login = nullptr;
    QFrame *Png_User = nullptr;
    QFrame *Png_Psw = nullptr;
    QLineEdit *edtUserId = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *btnConfirm = nullptr;
    QPushButton *btnCancel = nullptr; // invisible: reached by Esc
    QPushButton *btnBack = nullptr;
    QPushButton *btn_logchange = nullptr;
    QWidget *pnl_CallWrite = nullptr; // the pad's host

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TfrmCmLogin(QWidget *owner, bool fullScreen);
    void buildLoginPanel();
    bool previewKey(const QKeyEvent &key);
    void fieldEntry(QLineEdit *field);
    void btnConfirmClick();
    void btnCancelClick();
    void btn_logchangeClick();

    bool m_fullScreen = false;
    TStaffLogin m_login;
};

} // namespace dc
