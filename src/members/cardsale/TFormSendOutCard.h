#pragma once

#include "database/engine/Fixed2.h"
#include "members/cardsale/CardSaleEntry.h"
#include "members/cardsale/SalePaymentCheck.h"

#include <QDialog>
#include <QList>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace dc {
class TDictionaryExEdit;
}

namespace dc::members {

// The card sale: the card fee and the recharge of a registered member card,
// its seller and sales manager, its presents and its payment over the
// workstation's pay types; saved by BL_HV_SellCards. Cash is the balancing
// amount. DealState tells the opener whether the card was sold.
class TFormSendOutCard : public QDialog {
    Q_OBJECT
public:
    explicit TFormSendOutCard(const SaleOpening &opening, QWidget *parent = nullptr);

    int CardType = 1;
    bool DealState = false;

    void SetCaption();
    void ClearPaymentType();
    bool CheckPayment();

    // What the sale sends as presents (values each followed by ",").
    struct PresentLists {
        QString goodsIds, goodsNumbers, fullGoodsIds, fullGoodsNumbers, ticketIds, ticketNumbers;
    };
    PresentLists presentLists() const;

    // Present quantity edits of the current goods or ticket row (rights
    // 2845 and 2844); a row set to 0 is hidden and not given.
    void DBGridEh1Columns1EditButtonClick();
    void dbg_PresentTicketListColumns1EditButtonClick();
    // Stores the online member service's current buy-card activities.
    void btn_MemberPresentPlanClick();

    // The controls, named as the operator's manual names them.
    QLineEdit *EdtCardNumber, *EdtChargeTotal, *edt_CardMoney, *edt_RechargeMoney;
    QLineEdit *EdtCashPay, *EdtCreditPay, *EdtCreditCardNumber, *edtAvoidPay, *edtAdjustPay, *edt_CZK, *edt_ZP;
    QLineEdit *edt_AvoidStaffName, *Edit_AdjustStaffName;
    std::array<QCheckBox *, 3> cb_other;
    std::array<QLineEdit *, 3> edt_other;
    std::array<QPushButton *, 3> btn_other;
    QLabel *LbCash, *LbCredit, *lbAvoid, *lbl_CZK, *lbl_ZP;
    QPushButton *btnAvoid, *btn_adjuest, *BtnClear, *BtnOk, *BtnCancel, *btn_AddSendMan, *btn_MemberPresentPlan;
    TDictionaryExEdit *edt_SellCardStaff, *edt_SellManager;
    QCheckBox *cb_PresentWine;
    QTableWidget *dbg_PresentWine, *dbg_PresentTicket;
    QWidget *pnl_BuyCard;
    QComboBox *cmb_BuyCardPresent;
    QPlainTextEdit *mmoAward;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Goods {
        int id;
        QString name;
        Fixed2 number;
        QString unit;
        QString type;
    };
    struct Ticket {
        int id;
        QString name;
        int number;
    };

    void buildLayout();
    void rebalanceCash();
    void rechargeChanged();
    void rechargeLeft();
    void refreshPresentLists();
    void showPresentLists();
    void addEditButton(QTableWidget *grid, int row, const QString &number, void (TFormSendOutCard::*edit)());
    void loadActivities();
    void activityChanged();
    void otherToggled(int k, bool on);
    void payOnline(int k);
    void approve(bool avoid);
    void okClicked();
    void SaveData();
    void afterSale(int changeId);
    void writeCard(int changeId);
    bool mayDropOnlinePayment(int k);
    QString GetStaffIDByName(const QString &name) const;
    SalePayments enteredPayments() const;
    QWidget *fieldWidget(SaleField f) const;

    SaleOpening m_opening;
    Fixed2 ChargeTotal;
    Fixed2 ReChargeMoney;
    Fixed2 RechargeNow;
    QString AdjustStaffID;
    QString AvoidStaffID;
    std::array<Fixed2, 3> OnlinePaid{};
    std::array<int, 3> OnlineRecord{};
    QList<Goods> m_openingGoods;
    QList<Goods> m_fullGoods;
    QList<Ticket> m_tickets;
    bool m_shown = false;
};

// Opens the sale dialog for `opening` and says whether the card was sold.
bool openSaleDialog(const SaleOpening &opening);

} // namespace dc::members
