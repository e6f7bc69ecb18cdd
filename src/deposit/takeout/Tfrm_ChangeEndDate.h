#pragma once

#include "deposit/takeout/PopQueries.h"
#include "deposit/takeout/TakeOutServices.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>

#include <memory>

class QLineEdit;
class QPushButton;

namespace dc {
class DataGrid;
class TComboBoxCode;
}

namespace dc::deposit {

// "寄存延期": the deposit lines of an area and box (or of a deposit card),
// a new end date for the line double-clicked, and the voucher re-printed.
class Tfrm_ChangeEndDate : public QDialog {
    Q_OBJECT
public:
    Tfrm_ChangeEndDate(const QSqlDatabase &db, TakeOutServices services, QWidget *parent = nullptr);

    QString PresetCabinetID;

    TComboBoxCode *cbc_Area = nullptr;
    TComboBoxCode *cbc_Cabinet = nullptr;
    QLineEdit *edt_VoucherCode = nullptr;
    QPushButton *SB_Card = nullptr;
    DataGrid *dbg_Material = nullptr;
    QPushButton *btn_POP = nullptr;
    QPushButton *btn_close = nullptr;

    void loadLines();
    void SB_CardClick();
    void dbg_MaterialDblClick();
    void btn_POPClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillOnShow();
    void showLines(const db::BoundSql &query);

    QSqlDatabase m_db;
    TakeOutServices m_s;
    TakeOutParameters m_p;
    QDateTime m_now;
    std::unique_ptr<AreaCabinetPickers> m_pickers;
};

} // namespace dc::deposit
