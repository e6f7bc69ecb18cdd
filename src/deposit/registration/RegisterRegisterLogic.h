#pragma once

#include "database/deposit/registration/Registration.h"
#include "database/engine/Fixed2.h"
#include "database/shared/TextParam.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace dc::deposit {

// The deposit settings the registration window reads when it shows; a
// missing row leaves 0 (text: empty). The default keeping days are never
// guessed: a value that is missing or not a whole number above 0 leaves
// none, with one error-log entry per load.
struct RegisterSettings {
    int staffCardSort = 0;      // Consignation_Staff_CardSort: deposit card tool, -99 = none
    int userCardSort = 0;       // Consignation_User_CardSort: 0 = write deposit cards
    int print = 0;              // Consignation_Print: 0 = print the voucher
    std::optional<int> typeDay; // Consignation_TypeDay: default keeping days
    int endDateEditType = 0;    // Consignation_EndDateEditType: 1 = per goods
    QString wxOnlineBillClientName;

    static RegisterSettings load();
};

// One goods line of a deposit being registered; the window's grid shows them.
struct RegisterLine {
    QString materialCode;
    QString materName;
    Fixed2 quantity;
    QString cabinetName;
    QDate endDate;
    int wineMaterialId = 0;
    int cabinetId = 0;
    QString detailType;
    QString detailRemark;
};

// Who leaves the goods. The member card, the phone and the guest search all
// set it as one: a member (memberId and card) or nobody, so the deposit's
// member and depositor's member number always name the same person.
struct Depositor {
    int memberId = 0;
    QString cardNum;
    bool isMember() const { return memberId > 0; }
};

// A member found by card or phone.
struct FoundMember {
    int memberId = 0;
    QString cardNum;
    QString customerName;
    QString relationPhone;
};

// An online deposit order as its confirmation shows it.
struct OnlineOrder {
    bool found = false;
    QString billNo;
    QString clientName;
    QString mobile;
    QDateTime orderTime;
    QString operatorName, operatorId;       // handling staff
    QString serviceStaff, staffId;          // waiter
    QString roomName, roomId;
    QString remark;
    int memberId = 0;
    QString cardNum;
    QString orderSource;
    QString sellManagerName, salerId;
};

// One line of an online order, with the goods' keeping days.
struct OnlineOrderLine {
    QString materialCode;
    QString materialName;
    Fixed2 quantity;
    int wineMaterialId = 0;
    QString typeName;
    QString remark;
    int keepDays = 0;
};

namespace RegisterRegister {

// The end date the entry row proposes for new lines; invalid (none
// proposed) when the default keeping days are not set.
QDateTime proposedEndDate(const QDateTime &now, const RegisterSettings &s);
// The end date of a new line of goods with `keepDays` (0 or less = none):
// the entry row's date, or with per-goods dates that date moved by the goods'
// keeping days, by the default keeping days for goods without their own
// (invalid when those are not set either).
QDate lineEndDate(const QDate &entryDate, const RegisterSettings &s, int keepDays);

// The first active member with the phone; memberId 0 when there is none
// (also for a phone longer than a member's can be).
FoundMember memberByPhone(const QString &phone);
// The phone the look-up takes from the operator, with the column of the
// deposit's phone, for the look-up's edge.
db::OutsideText depositorPhoneText(const QString &phone);

// The checks of "保存" before anything is written, in order; empty when the
// deposit may be saved. `field` names what takes the focus afterwards.
struct Refusal {
    QString message;
    enum Field { None, DepositorName, HandlingStaff, Waiter } field = None;
};
struct SaveInput {
    bool onlineMode = false;
    bool hasOnlineRight = false;
    int lineCount = 0;
    QString depositorName;
    QString handlingStaffText;
    QString handlingStaffValue;
    QString waiterText;
    QString waiterValue;
};
Refusal checkSave(const SaveInput &in);

// A staff id the order left out: anything but a positive whole number (blank,
// 0 or less, a fraction, letters).
bool isMissingStaffId(const QString &id);

QList<db::PendingLine> pendingLines(const QList<RegisterLine> &lines);

// Saves the lines and the deposit: ErrorCode 0 with the voucher used,
// 999 for a taken voucher number, anything else refused. A refusal of the
// deposit itself marks the online order as failed while it is still pending.
db::ProcResult save(const QList<RegisterLine> &lines, const db::ConsignationInput &in);

} // namespace RegisterRegister

} // namespace dc::deposit
