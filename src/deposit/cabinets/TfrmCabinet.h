#pragma once

#include "database/engine/Sql.h"
#include "deposit/cabinets/CabinetWindowRules.h"

#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace dc {
class DataGrid;
class TComboBoxCode;
}

namespace dc::deposit {

class AreaCabinetPickers;

// What the cabinet window uses of the rest of the program; the program
// wires the real windows, tests their fakes. An unset entry does nothing
// (no right, no card).
struct CabinetWindowServices {
    std::function<bool(int right)> holdsRight;                  // the logged-in staff member's
    std::function<bool(QString &cardNumber)> readMemberCard;    // the swipe dialog, member cards
    // The three line operations, each shown modally.
    std::function<void(const QString &cabinetId, const QString &cabinetName)> openRegister;  // id empty: no preset
    std::function<void(const QString &consignationId)> openTakeOut;
    std::function<bool(int consignationDetailId)> extendLine;  // true when the line was changed
};

// "寄柜信息": the deposit lines lying in one box, or in a wider choice of
// area, box, state, phone number or member card, with registration into the
// box, take-out and extension of the chosen line.
class TfrmCabinet : public QDialog {
    Q_OBJECT
public:
    TfrmCabinet(const QSqlDatabase &db, CabinetWindowServices services, QWidget *parent = nullptr);
    ~TfrmCabinet() override;

    // Set before showing: the box the window opens on.
    QString CabinetID;
    int AlarmDays = 0;

    TComboBoxCode *cbc_Area = nullptr;
    TComboBoxCode *cbc_Cabinet = nullptr;
    QLineEdit *edt_tel = nullptr;
    QLineEdit *edt_CardNum = nullptr;
    QPushButton *btn1 = nullptr;
    TComboBoxCode *cbb_GoodSign = nullptr;
    QPushButton *btn_Search = nullptr;
    DataGrid *dbg_Material = nullptr;
    QPushButton *btn_POP = nullptr;
    QPushButton *btn_Consign = nullptr;
    QPushButton *btn_delay = nullptr;
    QPushButton *btn_close = nullptr;

    void refreshLines();
    void btn1Click();
    void btn_ConsignClick();
    void btn_POPClick();
    void btn_delayClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showLines(const db::BoundSql &sql);
    void applyRights();
    bool holds(int right) const;
    int currentLine() const;   // -1 when none

    QSqlDatabase m_db;
    CabinetWindowServices m_s;
    std::unique_ptr<AreaCabinetPickers> m_pickers;
    QDateTime m_now;
};

} // namespace dc::deposit
