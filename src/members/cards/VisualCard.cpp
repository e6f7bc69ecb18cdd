/*
 * Drives the workstation's rewritable-card printer. Each public function first checks
 * visualCardPrinterReachable, then picks the printer class from the family that VisualCardType
 * maps to, building a fresh printer object over the shared printer station on each call. Printing
 * normalises the print type and the list, reads the member's card number and UID, prints, and only
 * after a successful print records the swipe, the reader and the UID binding. Reading takes the
 * card number through the family's reader and then calls ResetVisualCard to give the card back and
 * release the device.
 */
#include "members/cards/VisualCard.h"

#include "members/cards/CardQueries.h"
#include "core/devices/DeviceRegistration.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/services/CardService.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardValidation.h"
#include "members/printers/Abs1231Printer.h"
#include "members/printers/NatecPrinter.h"
#include "members/printers/PrinterStation.h"
#include "members/printers/StarPrinter.h"
#include "members/printers/TrwPrinter.h"
#include "members/printers/VisualCardContent.h"

namespace dc::cards {

namespace {

using printers::PrinterFamily;

// Looked up on each call, so every switch below uses the current VisualCardType.
PrinterFamily family()
{
    return printers::printerFamily(VisualCardType);
}

printers::StarPrinter starPrinter()
{
    printers::PrinterStation &s = printers::printerStation();
    // Each helper builds a new printer over the one printer station, sharing its device handle and
    // steps; the Star printer also gets the station's opened flag.
    return printers::StarPrinter(s.star, *s.steps, VisualCardType, s.starOpened);
}

printers::TrwPrinter trwPrinter()
{
    printers::PrinterStation &s = printers::printerStation();
    return printers::TrwPrinter(s.trw, *s.steps, VisualCardType);
}

printers::Abs1231Printer absPrinter()
{
    printers::PrinterStation &s = printers::printerStation();
    return printers::Abs1231Printer(s.abs, *s.steps);
}

printers::NatecPrinter natecPrinter()
{
    printers::PrinterStation &s = printers::printerStation();
    return printers::NatecPrinter(s.natec, *s.steps, VisualCardType);
}

} // namespace

bool visualCardPrinterReachable()
{
    // Logged only: a workstation whose setting cannot be read is offered no printer.
    bool reachable = false;
    // A failure is only logged, and reachable then stays false.
    GuardDatabaseQuietly(QStringLiteral("visualCardPrinterReachable"),
                         [&] { reachable = cardDrivers().backend() == drivers::DeviceBackend::Simulator; });
    return reachable;
}

bool visualCardPrintsDepositList()
{
    return visualCardPrinterReachable() && printers::printsDepositList(family());
}

bool PrintVisualCard(int memberId, const QString &accountChangeIdList, int printType, bool promptCard,
                     bool writeNumber, bool verifyCard)
{
    if (!visualCardPrinterReachable()) {
        ShowMsg(drivers::noDriverMessage(kVisualCardTool));
        return false;
    }
    // 98 and 99 are remapped before the empty-list check below, so an empty list still ends as
    // type 0 whichever of them was passed.
    if (printType == 98)
        printType = 0;
    else if (printType == 99)
        printType = 3;
    QString list = accountChangeIdList.trimmed();
    QString cardNum;
    QString uid;
    // A database failure here ends the print before any printer is touched.
    if (!GuardDatabase(QStringLiteral("PrintVisualCard"), [&] {
            cardNum = memberCardNum(memberId);
            // For VisualCardType 6 the UID is read separately; for every other type the card
            // number serves as the UID.
            uid = VisualCardType == 6 ? memberCardNumUid(memberId) : cardNum;
        }))
        return false;
    if (list.isEmpty() || list == QLatin1String("0"))
        printType = 0;
    // Only one trailing comma is dropped, so "12,34," becomes "12,34".
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);

    bool printed = false;
    switch (family()) {
    case PrinterFamily::Trw:
    case PrinterFamily::TrwSerial: {
        printers::TrwPrinter p = trwPrinter();
        p.UID = uid;
        printed = p.PrintCard(memberId, list, printType, promptCard, writeNumber, verifyCard);
        // The Trw printer may hold a different UID after printing, and that value is the one bound
        // below.
        if (printed)
            uid = p.UID;
        break;
    }
    case PrinterFamily::Star:
        printed = starPrinter().StarPrintVisualCard(memberId, list, printType, promptCard, writeNumber, verifyCard);
        break;
    case PrinterFamily::Abs1231:
        printed = absPrinter().ABSPrintVisualCard(memberId, list, printType, writeNumber);
        // On the Abs1231 path the card is given back and the printer closed after every print,
        // whether or not it succeeded.
        ResetVisualCard();
        break;
    case PrinterFamily::Natec:
        printed = natecPrinter().NatecPrintVisualCard(memberId, list, printType, writeNumber);
        break;
    }
    if (!printed)
        return false;
    // The card is printed: a failure here only leaves its record missing.
    GuardDatabaseQuietly(QStringLiteral("PrintVisualCard"), [&] {
        RecordCardSwipe(QString::number(memberId));
        UploadCardReaderInfo(VisualCardType);
        // With ISCheckCardUID 1 an empty UID is bound; otherwise the bound value is the UID from
        // the print.
        QString bound = ISCheckCardUID == 1 ? QString() : uid;
        OperateCardUID(bound, cardNum, kMemberCardSort, 1);
    });
    return true;
}

bool ResetVisualCard()
{
    if (!visualCardPrinterReachable())
        return true;
    switch (family()) {
    case PrinterFamily::Trw:
    case PrinterFamily::TrwSerial:
        trwPrinter().ResetPrinter();
        return true;
    case PrinterFamily::Star:
        return starPrinter().StarReset();
    case PrinterFamily::Abs1231: {
        printers::Abs1231Printer p = absPrinter();
        // Discharge runs first and close runs regardless of its result, so a failed discharge
        // still closes the printer; a failure in either step returns false.
        const bool discharged = p.ABSDischarge();
        return p.ABSClose() && discharged;
    }
    case PrinterFamily::Natec:
        // The Natec printer gives the card back and disconnects at the end
        // of each read and print: nothing is left to release.
        return true;
    }
    // Reached only for a family value outside the cases above.
    return true;
}

drivers::CardRead ReadVisualCard()
{
    drivers::CardRead read;
    if (!visualCardPrinterReachable()) {
        read.message = drivers::noDriverMessage(kVisualCardTool);
        return read;
    }
    switch (family()) {
    case PrinterFamily::Trw:
    case PrinterFamily::TrwSerial: {
        printers::TrwPrinter p = trwPrinter();
        // Only a successful Trw read carries a UID; a failed read returns empty data and an empty
        // uid.
        if (p.ReadCardNo(read.data))
            read.uid = p.UID;
        else
            read.data.clear();
        break;
    }
    case PrinterFamily::Star:
        if (!starPrinter().StarReadCardNumber(read.data))
            read.data.clear();
        break;
    case PrinterFamily::Abs1231:
        if (!absPrinter().ABSReadCardNumber(read.data))
            read.data.clear();
        break;
    case PrinterFamily::Natec:
        if (!natecPrinter().NatecReadCardNumber(read.data))
            read.data.clear();
        break;
    }
    // Runs after every read, successful or not, so the card is given back each time.
    ResetVisualCard();
    return read;
}

bool GetVisualCardFields(int memberId)
{
    // Logged only: the caller goes on as for a member without fields.
    bool got = false;
    // The printer-side GetVisualCardFields runs the query; this wrapper only turns a database
    // failure into false.
    GuardDatabaseQuietly(QStringLiteral("GetVisualCardFields"), [&] { got = printers::GetVisualCardFields(memberId); });
    return got;
}

} // namespace dc::cards
