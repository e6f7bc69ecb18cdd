#pragma once

#include "core/services/CardService.h"
#include "members/readcard/CardReaderAccess.h"

#include <functional>
#include <memory>

namespace dc::members {

// The card service the core and deposit management call: the swipe dialog,
// the card layer's routines and the staff identity dialog.
class MemberCardService : public services::CardService {
public:
    using AccessFactory = std::function<std::unique_ptr<CardReaderAccess>()>;
    // Without a factory the dialogs use this workstation's card layer.
    explicit MemberCardService(AccessFactory accessFactory = {});

    bool ReadCard(int cardSort, QString &cardNumber, bool autoClose = false, bool skipValidation = false) override;
    bool WriteCardNumber(int cardSort, int cardTool, const QString &cardNumber) override;
    int GetCardToolID(int cardSort) override;
    bool ValidateCard(int inputType, int cardSort, QString &cardNumber) override;
    services::StaffIdentity ValidateStaffIdentity(services::IdentityMode mode, const QString &popedomId = {},
                                                  const QString &rightCaption = {}) override;
    void IdentifyStaff(QString &staffId, QString &staffName) override;
    bool VisualCardPrinterReachable() override;
    bool GetVisualCardFields(int memberId) override;
    bool VisualCardPrintsDepositList() override;
    void PrintVisualCard(int memberId, const QString &fieldCodes, int printType, bool prompt, bool write,
                         bool verify) override;

private:
    // Shows the staff identity dialog with a right check; true when a staff
    // member was accepted.
    bool showIdentityDialog(const QString &rightColumn, const QString &rightCaption, const QString &popedomId,
                            QString &staffId, QString &staffName);
    bool uidCheckPasses(int cardTool, int cardSort, const QString &cardUID, const QString &cardNumber);

    AccessFactory m_accessFactory;
};

// The sale of a member card met registered but not yet sold; the card sale
// installs itself here (installCardSale), before that every card counts as sold.
std::function<bool(const QString &cardNumber)> &sellCardIfNotSold();

} // namespace dc::members
