/*
 * Declares the identity dialog, which holds its IdentityValidation session by value, so the
 * session lives as long as the dialog. StaffID() and StaffName() forward the session's fields to
 * callers, and the widget accessors return the children that the constructor or the first show
 * creates.
 */
#pragma once

#include "members/identity/IdentityValidation.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QWidget;

namespace dc {
class FingerprintPanel;
}

namespace dc::members {

// The staff identity dialog: a staff member vouches by staff card, by staff
// number and password (F2), or by finger; then one right may be checked.
class TFrm_IdentityValidate : public QDialog {
    Q_OBJECT
public:
    TFrm_IdentityValidate(CardReaderAccess &cards, int cardTool, QWidget *parent = nullptr);
    ~TFrm_IdentityValidate() override;

    IdentityValidation &session() { return m_session; }
    QString StaffID() const { return m_session.StaffID; }
    QString StaffName() const { return m_session.StaffName; }
    QLineEdit *userIdEdit() const { return edtUserId; }
    QLineEdit *passwordEdit() const { return edtPassword; }
    QPushButton *confirmButton() const { return btnComfirm; }
    // Null until the first show adds a fingerprint area, and stays null when the session's
    // fingerprintOn is false.
    FingerprintPanel *fingerprintPanel() const { return m_fingerprint; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool handleKey(QObject *target, QKeyEvent *event);
    void refresh();
    void focusField(IdentityValidation::Field field);
    void confirm();

    IdentityValidation m_session;
    bool m_started = false;
    // Set by the first done() so that endCardDialog is not run again.
    bool m_closing = false;
    QWidget *m_handPanel = nullptr;
    QLineEdit *edtUserId = nullptr;
    QLineEdit *edtPassword = nullptr;
    QPushButton *btnComfirm = nullptr;
    QPushButton *btnCancel = nullptr;
    FingerprintPanel *m_fingerprint = nullptr;
};

} // namespace dc::members
