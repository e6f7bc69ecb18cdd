/*
 * Installs the two callbacks of the shared card-validation follow-ups. chooseGrade asks for a
 * grade in TfrmClientToVipCheck. createMemberFromApp reads an app account's record and opens
 * Tfrm_CustomerEdit filled from it. Each callback returns nullopt when the operator cancels or
 * nothing usable comes back.
 */
#include "members/records/MemberRecordWindows.h"

#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "members/cards/AppMemberServices.h"
#include "members/records/MemberRecordQueries.h"
#include "members/records/TfrmClientToVipCheck.h"

#include <QLineEdit>
#include <QPointer>
#include <QSqlRecord>

namespace dc::records {

void installMemberRecordWindows(QWidget *parent, CustomerEditServices services)
{
    // The callbacks run later, so they hold a QPointer: if the parent window has been destroyed by
    // then, the dialogs open with a null parent.
    QPointer<QWidget> owner(parent);
    cards::CardValidationFollowUps &f = cards::cardValidationFollowUps();
    f.chooseGrade = [owner](const cards::MemberToComplete &m) -> std::optional<int> {
        TfrmClientToVipCheck dialog(m.cardNumber, m.customerName, owner);
        // A grade below zero counts as no choice, even after OK.
        if (dialog.exec() != QDialog::Accepted || dialog.chosenGrade() < 0)
            return std::nullopt;
        return dialog.chosenGrade();
    };
    f.createMemberFromApp = [owner, services](const QString &appAccount) -> std::optional<QString> {
        QSqlRecord appMember;
        // If the read fails or the record comes back empty, the form never opens.
        const bool read = GuardDatabase(QStringLiteral("createMemberFromApp"), [&] {
            appMember = appMemberRecord(appAccount);
        });
        if (!read || appMember.isEmpty())
            return std::nullopt;
        Tfrm_CustomerEdit form(services, owner);
        form.fillFromAppMember(appMember);
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        // The caller gets back the card number as it stands in the form when it is accepted,
        // trimmed.
        return form.edt_CardNum->text().trimmed();
    };
}

} // namespace dc::records
