#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dc {
class TComboBoxCode;
}

namespace dc::records {

// "新会员信息确认": a card registered without a grade gets its grade before
// it is first used.
class TfrmClientToVipCheck : public QDialog {
    Q_OBJECT
public:
    TfrmClientToVipCheck(const QString &cardNumber, const QString &customerName, QWidget *parent = nullptr);

    // The chosen grade (after OK); -1 when none.
    int chosenGrade() const;

    QLineEdit *edt_CardNum = nullptr;
    QLineEdit *edt_CustomerName = nullptr;
    TComboBoxCode *cmb_CustomerGrade = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadGrades();
    void okClick();
    bool m_loaded = false;
};

} // namespace dc::records
