#pragma once

#include "deposit/takeout/PopQueries.h"
#include "deposit/takeout/TakeOutBasket.h"
#include "deposit/takeout/TakeOutServices.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QDialog>
#include <QSqlDatabase>

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace dc {
class TComboBoxCode;
class TDictionaryExEdit;
}

namespace dc::deposit {

class PopLineGrid;
class VoucherSearchBox;

// "快速支取": collects lines of one guest's deposit vouchers (one contact
// phone) from a box, an area or the whole venue, and takes them out as one
// event, against the room's open bill when a room is chosen.
class TfrmQuickPOP : public QDialog {
    Q_OBJECT
public:
    TfrmQuickPOP(const QSqlDatabase &db, TakeOutServices services, QWidget *parent = nullptr);

    // Set before showing: the box the window opens on.
    QString PresetCabinetID;

    TComboBoxCode *cbc_Area = nullptr;
    TComboBoxCode *cbc_Cabinet = nullptr;
    VoucherSearchBox *searchBox = nullptr;
    PopLineGrid *Grid_Consignationlist = nullptr;
    PopLineGrid *Grid_POPlist = nullptr;
    QPushButton *Bt_ADDAll = nullptr;
    QPushButton *btn_Add = nullptr;
    QPushButton *btn_Del = nullptr;
    QPushButton *btn_DelAll = nullptr;
    QLineEdit *edt_VoucherCode = nullptr;
    QPushButton *SB_Card = nullptr;
    TDictionaryExEdit *gaedit_POPStaff = nullptr;
    TDictionaryExEdit *gaedit_POPServeMan = nullptr;
    TDictionaryExEdit *Cmb_RoomName = nullptr;
    QLineEdit *edt_remark = nullptr;
    QPushButton *btn_POP = nullptr;
    QPushButton *btn_close = nullptr;

    const TakeOutBasket &basket() const { return m_basket; }

    void loadList();
    void btn_ShowAllClick();
    void SB_CardClick();
    void btn_AddClick();
    void Bt_ADDAllClick();
    void btn_DelClick();
    void btn_DelAllClick();
    void btn_POPClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    QGroupBox *buildSearchBox();
    QGroupBox *buildListsBox();
    QGroupBox *buildTakeOutBox();
    void connectSignals();
    bool mayMoveExpiredLines(bool anyExpired);
    void showLists();
    void takeOut();
    void fillOnShow();

    QSqlDatabase m_db;
    TakeOutServices m_s;
    TakeOutParameters m_p;
    TakeOutBasket m_basket{true};
    std::unique_ptr<AreaCabinetPickers> m_pickers;
};

} // namespace dc::deposit
