/*
 * Decides whether a swiped member card may be used, and if it has never been sold, walks the
 * operator through selling it. The steps are confirmation, cashier and right checks, a check that
 * the card was created at this shop, and then the sale dialog through a replaceable opener. The
 * file also gates member operations on the shop's last contact with head office, picks the card
 * tool for a member on this workstation, and installs SellCardIfNotSold into the card hooks.
 */
#include "members/cardsale/CardSaleEntry.h"

#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/CardService.h"
#include "members/cards/MemberCardService.h"
#include "members/cards/AppMemberServices.h"
#include "core/failures/DatabaseFailure.h"
#include "members/cardsale/CardSaleQueries.h"
#include "members/cardsale/MemberVouchers.h"
#include "members/cardsale/TFormSendOutCard.h"
#include "database/engine/ServerClock.h"

namespace dc::members {

namespace {

constexpr int kSellCardRight = 260102;
constexpr int kRewritableTool = 5;

bool sellCard(const QString &cardNumber)
{
    // A card not in the member table, or sold already, is used as it is.
    bool numeric = false;
    // A missing row or a non-numeric sign fails the parse, so such a card counts as usable; only a
    // sign of 0 leads on to the sale.
    const int sold = cardAcceptMoneySign(cardNumber).trimmed().toInt(&numeric);
    if (!numeric || sold != 0)
        return true;
    if (ShowMsg(QStringLiteral("该卡未发卡，是否发卡？"), 2) != mrYes)
        return false;
    if (!CheckCashier(CurrentStaffID))
        return false;
    // Without the right, another staff member who has it must vouch; a staffId of 0 means no one
    // did.
    if (!HasPopedom(kSellCardRight, CurrentStaffID)) {
        const services::StaffIdentity vouching = services::cards().ValidateStaffIdentity(
            services::IdentityMode::GroupRight, QString::number(kSellCardRight), QStringLiteral("售卡"));
        if (vouching.staffId == 0)
            return false;
    }

    const QStringList shops = activeCardShops(cardNumber);
    // Exactly one active row must name the shop; both none and several stop the sale.
    if (shops.size() != 1) {
        ShowMsg(QStringLiteral("获取会员卡建卡分店失败！"));
        return false;
    }
    if (shops.first() != ShopNo.trimmed()) {
        const QString shopName = visibleShopName(shops.first());
        ShowMsg(QStringLiteral("该会员卡不在本店建卡，不允许售卡！请到建卡分店") + shopName + QStringLiteral("售卡！"));
        return false;
    }

    const std::optional<CardSaleMember> m = activeCardSaleMember(cardNumber);
    if (!m || m->shopNo.trimmed() != ShopNo.trimmed()) {
        ShowMsg(QStringLiteral("卡号【") + cardNumber + QStringLiteral("】建卡分店非本店，不允许售卡！"));
        return false;
    }
    SaleOpening o;
    o.memberId = m->memberId;
    o.cardNumber = m->cardNumber;
    o.gradeId = m->gradeId;
    o.cardFee = m->cardFee;
    o.enableStorage = m->enableStorage;
    if (o.enableStorage != 1) {
        // Only when EnableStorage is not 1: a grade recharge of 500 against a cash balance of 200
        // requires at least 300, and a balance at or above the recharge gives 0.
        const Fixed2 missing = m->rechargeMoney - m->accountCash;
        o.minimumRecharge = missing > Fixed2() ? missing : Fixed2();
    }
    if (!saleDialogOpener()(o))
        return false;
    if (CustomerSendCardPrint == QLatin1String("0"))
        PrintCustomerCardVoucher(o.memberId, 0, 0);
    return true;
}

} // namespace

SaleDialogOpener &saleDialogOpener()
{
    // A function-local static, so replacing it through the returned reference affects every later
    // sale.
    static SaleDialogOpener opener = [](const SaleOpening &o) { return openSaleDialog(o); };
    return opener;
}

bool SellCardIfNotSold(const QString &cardNumber)
{
    const QString number = cardNumber.trimmed();
    if (number.isEmpty())
        return false;
    bool usable = false;
    // A database failure leaves usable false, so the card is refused.
    GuardDatabase(QStringLiteral("SellCardIfNotSold"), [&] { usable = sellCard(number); });
    return usable;
}

bool CheckOfflineMemberOperation(int, int, int, const QString &)
{
    // Any nonzero OffNetWorkAlarm skips the check.
    if (OffNetWorkAlarm != 0)
        return true;
    const QString last = shopLastConnectTime();
    const QDateTime lastContact = db::toDateTime(last);
    // Counts whole minutes since the last contact by the server clock, so 29 minutes 59 seconds
    // counts as 29; an unparsable time refuses the operation.
    if (lastContact.isValid() && lastContact.secsTo(db::serverNow(acnRAZCharge())) / 60 < ShopConnectTimeOut)
        return true;
    ShowMsg(QStringLiteral("当前系统未与总店联网，该功能暂停使用。"));
    return false;
}

int GetMemberCardToolType(int memberId)
{
    int tool = memberCardToolType(memberId);
    if (tool < 0)
        tool = 0;
    if (tool != kRewritableTool)
        return tool;
    // For a rewritable card outside VisualCardType 2, tool 8 replaces it when this machine has
    // tool 8. With type 2, tool 5 wins over 3, and 3 is used only when 5 is not set up.
    if (VisualCardType != 2)
        return hasMachineMemberCardTool(8) ? 8 : tool;
    if (hasMachineMemberCardTool(3))
        tool = 3;
    if (hasMachineMemberCardTool(kRewritableTool))
        tool = kRewritableTool;
    return tool;
}

void installCardSale()
{
    sellCardIfNotSold() = [](const QString &cardNumber) { return SellCardIfNotSold(cardNumber); };
    // Card validation has just made this member from an app account: sell
    // his card; the card issue voucher was printed by the sale itself.
    cards::cardValidationFollowUps().sellNewMemberCard = [](const QString &cardNumber, int) {
        return SellCardIfNotSold(cardNumber);
    };
}

} // namespace dc::members
