#pragma once

#include "core/login/PasswordChange.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dc {

// Lets a staff member replace his password: number, old password, the new
// one twice.
class TfrmChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePass(QWidget *parent = nullptr);

    QLineEdit *edtUserId = nullptr;
    QLineEdit *edtOldPass = nullptr;
    QLineEdit *edtNewPass = nullptr;
    QLineEdit *edtConfirmPass = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnModifyClick();

    TPasswordChange m_change;
};

} // namespace dc
