#pragma once

#include "members/printers/VisualCardLayout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dc::printers {

class DeviceSteps;

// The card data written to a member's card and the registered card number:
// the member's card number (or CustomerID when WriteCardNumOrCardID is 1)
// with the suffix of its next write when EnableWriteCardEncrypt is 0.
// Throws db::SqlFailure.
bool GetMemberCardNum(int memberId, QString &cardData, QString &cardNum);

// The lines the server composed for a print and their geometry.
struct PrintInfo {
    QStringList lines;
    int topMargin = 0;
    int leftMargin = 0;
    int rowHeight = 20;  // at least 20
};
// nullopt after a message when the server refused or failed.
std::optional<PrintInfo> GetVisualCardPrintInfo(int memberId, const QString &changeIdList, int printType);

// The member's print layout: runs BL_HV_VisualCardGetPrintMode and keeps
// its title, top margin and custom text in VisualCardTitle,
// VisualCardTopMargin and VisualCardCustomInfo. Throws.
void GetVisualCardPrintMode(int memberId);

// The member's deposit lines as the family prints them. Throws.
QStringList memberDepositLines(int memberId, bool narrow, bool cutTo22);

// The printer layout switch: -1 when it is not set. Throws.
int natecPrintMode();

// True when the member's print layout lists deposits and the member has one
// in keeping. Throws.
bool GetVisualCardFields(int memberId);

// The key of the cards' RFID and M1 blocks (a setting; the published
// transport key by default).
QByteArray visualCardKey();

// The TRW and Star check that the inserted card is the member's: up to five
// tries. `read` gives the card's number, or nullopt when the read failed
// (after its own message); `failedReadGivesBack` tells whether such a read
// also gives the card back and asks again. `giveBack` returns the card.
// `pauseMs` is waited between tries, and before the first with `pauseFirst`.
bool checkMemberCard(const QString &registeredCardNum, const std::function<std::optional<QString>()> &read,
                     const std::function<void()> &giveBack, bool failedReadGivesBack, DeviceSteps &steps,
                     int pauseMs, bool pauseFirst);

// False after "会员信息不能为空！" for a member id of 0 or less.
bool memberIdGiven(int memberId);

// The layout of a print: the server lines by the family's rule, then the
// deposit list where the family prints one and the member has deposits.
// Throws.
FaceLayout layoutCardFace(PrinterFamily family, int natecMode, int memberId, const PrintInfo &info);

} // namespace dc::printers
