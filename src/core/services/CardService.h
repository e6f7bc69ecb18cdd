#pragma once

#include <QString>

namespace dc {

// The card tool chosen by the last ReadCard.
inline int CurrentCardToolID = -1;

// Card sorts the core and deposit management ask for.
inline constexpr int kMemberCardSort = 1;
inline constexpr int kStaffCardSort = 3;
inline constexpr int kDepositCardSort = 6;

} // namespace dc

namespace dc::services {

// A staff member who vouched for an action; staffId 0 when nobody did.
struct StaffIdentity {
    int staffId = 0;
    QString staffName;
};

// How ValidateStaffIdentity checks the identified staff member.
enum class IdentityMode {
    AvoidRight = 1,   // the staff flag AvoidPopedom ("免单")
    IdentityOnly = 2, // identity only
    AdjustRight = 3,  // the staff flag AdjustPopedom ("调整")
    GroupRight = 4,   // a right number of the staff member's group
};

// Card reading and writing, and staff vouching, as the members subsystem
// provides them. Every routine shows its own messages; callers test results.
class CardService {
public:
    virtual ~CardService() = default;

    // Shows the swipe dialog for `cardSort` on this workstation's tool. True
    // with the validated, trimmed number; false (number emptied when a check
    // refused it) otherwise.
    virtual bool ReadCard(int cardSort, QString &cardNumber, bool autoClose = false, bool skipValidation = false) = 0;
    // Asks, writes `cardNumber` with `cardTool`, counts the write. True when written.
    virtual bool WriteCardNumber(int cardSort, int cardTool, const QString &cardNumber) = 0;
    // The card tool this workstation uses for `cardSort`; 9 = typed by hand.
    virtual int GetCardToolID(int cardSort) = 0;
    // True when `cardNumber` may be used; it may come back replaced.
    virtual bool ValidateCard(int inputType, int cardSort, QString &cardNumber) = 0;
    // The staff identity dialog in one of its modes. `popedomId` and
    // `rightCaption` serve IdentityMode::GroupRight.
    virtual StaffIdentity ValidateStaffIdentity(IdentityMode mode, const QString &popedomId = {},
                                                const QString &rightCaption = {}) = 0;
    // The staff identity dialog without a right check (for RequirePopedom):
    // the staff id as stored, empty when nobody was identified.
    virtual void IdentifyStaff(QString &staffId, QString &staffName) = 0;

    // Rewritable member cards.
    // Whether this workstation has a card printer to print on.
    virtual bool VisualCardPrinterReachable() = 0;
    virtual bool GetVisualCardFields(int memberId) = 0;
    // Whether this workstation's card printer prints the deposit list.
    virtual bool VisualCardPrintsDepositList() = 0;
    virtual void PrintVisualCard(int memberId, const QString &fieldCodes, int printType, bool prompt, bool write,
                                 bool verify) = 0;
};

// Until the application installs a card service: no card is read or
// written, nobody is identified, and no rewritable card is printed.
class NoCardService : public CardService {
public:
    bool ReadCard(int, QString &, bool, bool) override { return false; }
    bool WriteCardNumber(int, int, const QString &) override { return false; }
    int GetCardToolID(int) override { return 9; }
    bool ValidateCard(int, int, QString &) override { return false; }
    StaffIdentity ValidateStaffIdentity(IdentityMode, const QString &, const QString &) override { return {}; }
    void IdentifyStaff(QString &, QString &) override {}
    bool VisualCardPrinterReachable() override { return false; }
    bool GetVisualCardFields(int) override { return false; }
    bool VisualCardPrintsDepositList() override { return false; }
    void PrintVisualCard(int, const QString &, int, bool, bool, bool) override {}
};

// The installed service, or the one above; never null.
CardService &cards();
void installCardService(CardService *service); // nullptr: the one above

} // namespace dc::services

namespace dc {

// Set to 1 by a rewritable-card printer whose read failed: the swipe
// dialogs then stop polling.
inline int CardReadFailed = 0;

} // namespace dc
