#pragma once

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace dc::deposit {

// "延期": a new end date and remark for one deposit line. Closes with 1
// after the change, 7 when closed without one.
class Tfrm_ChangeDateRemark : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ChangeDateRemark(const QSqlDatabase &db, QWidget *parent = nullptr);

    int ConsignationDetailID = 0;
    QLineEdit *Edit_MaterName = nullptr;
    QLineEdit *ConsignCabinetName = nullptr;
    QString ConsignCabinetValue;   // the box's CabinetID, shown only
    QDateEdit *dtp_Material = nullptr;
    QLineEdit *Edit_DetailRemark = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *suiButton13 = nullptr;

    void Btn_OKClick();

private:
    void extend();

    QSqlDatabase m_db;
};

// Opens the dialog for the line of BL_V_DrawInfo with `detailId`; true when
// the line was changed. "没有可延期的寄存单！" when there is no such line.
bool extendDepositLine(const QSqlDatabase &db, int detailId, QWidget *parent);

} // namespace dc::deposit
