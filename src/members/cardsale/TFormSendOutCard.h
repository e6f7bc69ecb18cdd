#pragma once

#include "database/engine/Fixed2.h"
#include "database/members/cardsale/CardSale.h"
#include "members/cardsale/CardPresentRules.h"
#include "members/cardsale/CardSaleEntry.h"
#include "members/cardsale/SalePaymentCheck.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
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
// One source file per part of the window: the frame with the seller and card
// boxes (TFormSendOutCard.cpp), the payments, the presents, and the save.
class TFormSendOutCard : public QDialog {
    Q_OBJECT
public:
    explicit TFormSendOutCard(const SaleOpening &opening, QWidget *parent = nullptr);

    int CardType = 1;
    bool DealState = false;

    void SetCaption();
    void ClearPaymentType();
    bool CheckPayment();

    // What the sale sends as presents.
    PresentLists presentLists() const { return m_presents.lists(); }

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
    // The frame: the seller and card boxes, the recharge.
    QWidget *buildSellerBox();
    QWidget *buildCardBox();
    void rechargeChanged();
    void rechargeLeft();

    // Payments.
    QWidget *buildPaymentBox();
    int addOtherPayments(QGridLayout *grid, int row, QWidget *box);
    void showPayTypes();
    SalePayments enteredPayments() const;
    void rebalanceCash();
    void otherToggled(int k, bool on);
    void payOnline(int k);
    // What other payment k may still ask online: the charge less every
    // other pay but cash, an online one counting with what was paid on it.
    Fixed2 unpaidRestFor(int k) const;
    // A held online payment that can no longer pay the sale (refunded, its
    // refund requested, used elsewhere) leaves it, and the operator is told;
    // true when one left. Database failures throw.
    bool releaseIfUnusable(int k);
    bool releaseUnusablePayments();
    bool mayDropOnlinePayment(int k);
    void approve(bool avoid);
    QWidget *fieldWidget(SaleField f) const;

    // Presents and the online buy-card activities.
    QWidget *buildPresentBox();
    // The online buy-card schemes, in the presents' place when they are on.
    QWidget *buildBuyCardPanel(QWidget *parent);
    void refreshPresentLists();
    void showPresentLists();
    void addEditButton(QTableWidget *grid, int row, const QString &number, void (TFormSendOutCard::*edit)());
    void loadActivities();
    void activityChanged();
    // The online buy-card schemes are on (MemberPresentPlan not 0; a missing
    // parameter reads -1, which is on).
    static bool onlineSchemes();

    // The save.
    void okClicked();
    void SaveData();
    std::optional<db::SellCardsInput> saleInput();
    void afterSale(int changeId);
    void writeCard(int changeId);

    SaleOpening m_opening;
    Fixed2 ChargeTotal;
    Fixed2 ReChargeMoney;
    Fixed2 RechargeNow;
    QString AdjustStaffID;
    QString AvoidStaffID;
    std::array<Fixed2, 3> OnlinePaid{};
    std::array<int, 3> OnlineRecord{};
    CardPresentRules m_presents;
    // The recharge amount the present lists were last built for.
    std::optional<Fixed2> m_presentsRecharge;
    bool m_shown = false;
};

// Opens the sale dialog for `opening` and says whether the card was sold.
bool openSaleDialog(const SaleOpening &opening);

} // namespace dc::members
