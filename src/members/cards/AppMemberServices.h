#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dc::cards {

// Decodes the member app's QR codes into member card numbers.
struct QrDecodeResult {
    int errorCode = 0;   // 0 decoded; for an 18-digit code > 0: not an app code, < 0: failure
    QString message;
    QString decoded;
};
class AppQrDecoder {
public:
    virtual ~AppQrDecoder() = default;
    virtual QrDecodeResult decode(const QString &code) = 0;
};

// An outside member system that may forbid a member card.
class MemberInterface {
public:
    virtual ~MemberInterface() = default;
    virtual bool mayUseMemberCard(const QString &cardNumber) = 0;
};

// Without an app member service: 18-digit codes are no app codes (they are
// validated as they are), app codes cannot be decoded.
class NoAppQrDecoder : public AppQrDecoder {
public:
    QrDecodeResult decode(const QString &code) override;
};

// Without an outside member system every member card may be used.
class NoMemberInterface : public MemberInterface {
public:
    bool mayUseMemberCard(const QString &) override { return true; }
};

AppQrDecoder &appQrDecoder();
void setAppQrDecoder(std::shared_ptr<AppQrDecoder> decoder);   // nullptr: the default
MemberInterface &memberInterface();
void setMemberInterface(std::shared_ptr<MemberInterface> mi);  // nullptr: the default

// What validation hands to the member windows that come after it.
struct MemberToComplete {
    QString cardNumber;
    QString customerId;
    QString customerName;
};
struct CardValidationFollowUps {
    // A member registered without a grade: the grade the operator chose, or
    // nullopt when cancelled.
    std::function<std::optional<int>(const MemberToComplete &)> chooseGrade;
    // An app account without a member here: the card number of the member
    // created for it, or nullopt when cancelled.
    std::function<std::optional<QString>(const QString &appAccount)> createMemberFromApp;
    // A new member's card not sold yet: sells it (and prints its voucher);
    // true when sold.
    std::function<bool(const QString &cardNumber, int memberId)> sellNewMemberCard;
};
// Until the member windows are installed every follow-up answers "cancelled".
CardValidationFollowUps &cardValidationFollowUps();

} // namespace dc::cards
