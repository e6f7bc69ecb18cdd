#pragma once

#include "core/services/GuestSearch.h"
#include "deposit/registration/RegisterRegisterLogic.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace dc {
class DataGrid;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// What the registration window asks of the card, printing and members
// sides; the program wires the real services, tests their fakes. An unset
// entry does nothing (a card read then finds no card).
struct RegisterServices {
    std::function<bool(QString &cardNumber)> readMemberCard;              // swipe dialog, member cards
    std::function<void(int cardTool, const QString &voucher)> writeDepositCard;
    std::function<void(const QString &voucher)> printVoucher;             // first print of the voucher
    std::function<bool(int memberId)> visualCardHasFields;                // the member's card shows deposits
    std::function<void(int memberId)> printVisualCard;
    std::function<bool()> visualCardPrintsDepositList;
    std::function<std::pair<QString, QString>()> identifyStaff;           // staff id as stored (empty = none), name
    std::function<services::GuestChoice()> searchGuest;
    std::function<void()> refreshBoard;                                   // the main window's board

    // Every entry but refreshBoard from the services the program installed.
    static RegisterServices installed();
};

// "物品寄存": registers one deposit — depositor, staff, room, goods lines —
// and saves it with one procedure; stays open, cleared, for the next one.
// In online mode ("在线寄存确认") it confirms one online order and closes.
class TFrm_Register_Register : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Register_Register(RegisterServices services, QWidget *parent = nullptr);
    ~TFrm_Register_Register() override;

    int OnlineMode = 0;
    int OnlineBillID = 0;

    // Voucher header.
    QLineEdit *edt_vouchercode;
    QLineEdit *edt_CustomerID;
    QPushButton *btnCustomValue;
    QDateTimeEdit *dtp_date;
    QLineEdit *suiEdit1;             // depositor's name
    QPushButton *SpeedButton1;       // guest search
    QLineEdit *edt_Telephone;
    TDictionaryExEdit *Cmb_RoomName;
    TDictionaryExEdit *gaedit_Name1; // handling staff
    TDictionaryExEdit *gaedit_Name2; // waiter
    QPushButton *btnSvrName;
    TDictionaryExEdit *edtSalesManager;
    QPushButton *btnSalesManager;
    QLineEdit *edt_remark;
    QLineEdit *edt_OnlineBillNo;
    QLineEdit *edt_orderSource;
    QPushButton *btn_save;
    QPushButton *btn_return;

    // Goods entry and choice.
    TDictionaryExEdit *ConsignCabinetName;
    QRadioButton *RB_MaterialPy;
    QRadioButton *RB_MaterialCode;
    QRadioButton *RB_MaterialBarCode;
    QLineEdit *Edit_MaterCode;
    QLineEdit *Edit_MaterName;
    QDateEdit *dtp_Material;
    QPushButton *Btn_AddWineOrder;
    QTreeWidget *TrView_MaterialSort;
    DataGrid *DBG_CanOrderMaterial;
    QPushButton *suiButton1;         // 增加
    QPushButton *suiButton2;         // 删除
    QPushButton *suiButton3;         // 全部删除
    QTableWidget *Grid_DataFrom;

    const Depositor &depositor() const { return m_depositor; }
    const RegisterSettings &settings() const { return m_settings; }
    // The deposit's goods lines, as the grid shows them.
    const QList<RegisterLine> &lines() const { return m_lines; }

    // The line dialog a new line goes through; tests answer it themselves.
    using LineDialog = std::function<int(class Tfrm_UnitRegisterSelect &dialog)>;
    void setLineDialog(LineDialog run) { m_runLineDialog = std::move(run); }

    void addGoodsLine();
    void removeCurrentLine();
    void removeAllLines();
    void readMemberCard();
    void lookUpPhone();
    void searchGuest();
    void save();
    void clearWindow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QGroupBox *buildHeaderBox();
    QHBoxLayout *buildEntryRow();
    QHBoxLayout *buildGoodsPanes();
    QHBoxLayout *buildButtonRow();
    void setUpLookups();
    void loadGoods();
    void filterGoods();
    void identifyInto(TDictionaryExEdit *field);
    void setMember(const FoundMember &member);
    void clearLines();
    void showLines();
    void proposeVoucher();
    void appendLine(const RegisterLine &line);
    bool checkLookupLeft(TDictionaryExEdit *field, const QString &message);
    bool handleKey(QObject *watched, int key);
    // `shown`: the number the voucher field showed as the save began.
    void afterSave(const QString &voucher, const QString &shown);
    // Online mode: the order fixes the window; its lines go to the cabinet in the field.
    void showOnlineOrder();
    void lockOnlineFields();
    void loadOnlineLines();
    db::ConsignationInput consignationInput() const;

    RegisterServices m_services;
    RegisterSettings m_settings;
    Depositor m_depositor;
    QList<RegisterLine> m_lines;
    QString m_categoryFilter;
    LineDialog m_runLineDialog;
    QList<QWidget *> m_onlineRow;     // the online order's number and source
    QList<QWidget *> m_goodsPanes;    // category tree and goods list
    bool m_saving = false;
    // The number the window proposed last: left as it is, the save numbers
    // the deposit itself.
    QString m_proposedVoucher;
};

} // namespace dc::deposit
