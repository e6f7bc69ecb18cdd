/*
 * Declares the "物品支取" dialog as a QDialog whose widgets are public pointers that start as nullptr,
 * and whose click handlers and setPage are public and can be called directly. State that the
 * handlers share is kept in private members: the database connection, the TakeOutServices received
 * at construction, the take-out parameters, the basket of lines, the last swiped card text, the
 * last deposit query and a loading flag. Callers read the basket only through basket(); the
 * private helpers cover building the layout, wiring signals, loading deposits and lines, and
 * saving the event.
 */
#pragma once

#include "deposit/takeout/PopQueries.h"
#include "deposit/takeout/TakeOutBasket.h"
#include "deposit/takeout/TakeOutServices.h"

#include <QDialog>
#include <QSqlDatabase>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
}

namespace dc::deposit {

class PopLineGrid;
class VoucherSearchBox;

// "物品支取": hands deposited goods back in whole or in part (page 0), or
// books them into a storage unit of the venue (page 1), one deposit voucher
// per save, as one event.
class TfrmPOPManage : public QDialog {
    Q_OBJECT
public:
    // Services are taken by value, so the dialog keeps its own TakeOutServices in m_s for the
    // dialog's lifetime.
    TfrmPOPManage(const QSqlDatabase &db, TakeOutServices services, QWidget *parent = nullptr);

    // Set before showing: empty lists every deposit, else the one deposit.
    QString PresetConsignationID;

    QTabBar *suiPageControl4 = nullptr;
    VoucherSearchBox *searchBox = nullptr;
    TDictionaryExEdit *edtSalesManager = nullptr;
    DataGrid *dbg_Voucher = nullptr;
    PopLineGrid *Grid_Consignationlist = nullptr;
    PopLineGrid *Grid_POPlist = nullptr;
    QGroupBox *box_POPlist = nullptr;
    QToolButton *btn_Add = nullptr;
    QToolButton *Bt_ADDAll = nullptr;
    QToolButton *btn_Del = nullptr;
    QToolButton *btn_DelAll = nullptr;
    QGroupBox *suiGroupBox2 = nullptr;
    QLineEdit *edt_VoucherCode = nullptr;
    QPushButton *SB_Card = nullptr;
    QLineEdit *edt_CustomerID = nullptr;
    QPushButton *btnCustomValue = nullptr;
    QLabel *lbl_Room = nullptr;
    TDictionaryExEdit *Cmb_RoomName = nullptr;
    TDictionaryExEdit *edtPOPSalesManager = nullptr;
    QPushButton *btnPOPSalesManager = nullptr;
    QLabel *lbl_POPStaff = nullptr;
    TDictionaryExEdit *gaedit_POPStaff = nullptr;
    QLabel *lbl_POPServeMan = nullptr;
    TDictionaryExEdit *gaedit_POPServeMan = nullptr;
    QPushButton *btnSvrName = nullptr;
    QLabel *lbl_StorageUnit = nullptr;
    TComboBoxCode *cb_StorageUnit = nullptr;
    QLineEdit *edt_remark = nullptr;
    QPushButton *btn_save = nullptr;
    QPushButton *btn_close = nullptr;

    int MemberCardSwiped = 0;
    // Const reference to m_basket itself: it stays valid as long as the dialog and shows every
    // later change to the basket.
    const TakeOutBasket &basket() const { return m_basket; }

    void btn_SearchClick();
    void btn_ShowAllClick();
    void SB_CardClick();
    void btnCustomValueClick();
    void btn_AddClick();
    void Bt_ADDAllClick();
    void btn_DelClick();
    void btn_DelAllClick();
    void btn_saveClick();
    void setPage(int page);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    QGroupBox *buildSearchBox();
    QGroupBox *buildVoucherBox();
    QGroupBox *buildLinesBox();
    QVBoxLayout *buildMoveButtons();
    QGroupBox *buildTakeOutListBox();
    QGroupBox *buildEntryBox();
    void connectSignals();
    void clearEntries();
    // The query to run is passed in whole; keepDepositId has a default of 0 and can be left out.
    void openDeposits(const db::BoundSql &query, int keepDepositId = 0);
    void currentDepositChanged();
    void loadLines();
    void showLists();
    bool mayMoveExpiredLines(bool anyExpired);
    void identifyInto(TDictionaryExEdit *edit);
    QString currentDepositValue(const QString &field) const;
    QString listCaption() const;
    void saveEvent();
    void fillOnShow();
    void offerVisualCard(const QString &card);

    QSqlDatabase m_db;
    TakeOutServices m_s;
    TakeOutParameters m_p;
    // Default-constructed, whereas TfrmQuickPOP builds its basket as m_basket{true}.
    TakeOutBasket m_basket;
    QString m_swipedCard;
    db::BoundSql m_lastQuery;
    bool m_loading = false;
};

} // namespace dc::deposit
