/*
 * Fills in the depositor from a member card, a phone number or the guest search, and saves the
 * deposit. Each of these paths first clears the chosen member, so a failed lookup leaves none.
 * save checks the fields with RegisterRegister::checkSave, builds a db::ConsignationInput from
 * them and calls RegisterRegister::save. On success afterSave refreshes the board, reports a
 * changed voucher number, writes the card, prints, and then closes (online) or clears the window
 * for the next deposit. m_saving blocks a second save while one runs.
 */
#include "deposit/registration/TFrm_Register_Register.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/LookupEdit.h"
#include "deposit/registration/RegistrationQueries.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

// The depositor and the save of the registration window.
namespace dc::deposit {

namespace {

const QString kSource = QStringLiteral("TFrm_Register_Register");

} // namespace

void TFrm_Register_Register::setMember(const FoundMember &member)
{
    // Member id and card go to m_depositor; only the card is shown here, the name and phone are
    // left to the callers.
    m_depositor = {member.memberId, member.cardNum};
    edt_CustomerID->setText(member.cardNum);
}

void TFrm_Register_Register::readMemberCard()
{
    QString card;
    // An unset service, a cancelled read, a blank card or text searchable refuses leaves the
    // current member as it is.
    if (!m_services.readMemberCard || !m_services.readMemberCard(card) || card.trimmed().isEmpty()
        || !searchable({db::memberCardText(card.trimmed())}))
        return;
    // Cleared before the lookup, so a card with no member leaves none chosen.
    setMember({});
    const FoundMember m = RegisterRegister::memberByCard(card.trimmed());
    if (m.memberId <= 0) {
        ShowMsg(QStringLiteral("该会员不存在，请重新读卡！"), 1);
        return;
    }
    setMember(m);
    suiEdit1->setText(m.customerName);
    edt_Telephone->setText(m.relationPhone);
}

void TFrm_Register_Register::lookUpPhone()
{
    // Cleared on every leave, even with an empty phone, so an edited phone never keeps the earlier
    // member; the typed name stays.
    setMember({});
    const QString phone = edt_Telephone->text().trimmed();
    if (phone.isEmpty() || !searchable({RegisterRegister::depositorPhoneText(phone)}))
        return;
    GuardDatabase(kSource, [&] {
        const FoundMember m = RegisterRegister::memberByPhone(phone);
        // No match keeps the name the operator typed.
        if (m.memberId > 0) {
            setMember(m);
            suiEdit1->setText(m.customerName);
        }
    });
}

void TFrm_Register_Register::searchGuest()
{
    services::GuestChoice choice;
    // With no service the default choice clears name and phone.
    if (m_services.searchGuest)
        choice = m_services.searchGuest();
    suiEdit1->setText(choice.clientName);
    edt_Telephone->setText(choice.relationPhone);
    // No member stays chosen when the card read below fails.
    setMember({});
    if (choice.memberId > 0)
        setMember({choice.memberId, RegisterRegister::activeMemberCard(choice.memberId), choice.clientName,
                   choice.relationPhone});
}

void TFrm_Register_Register::identifyInto(TDictionaryExEdit *field)
{
    // Cleared first, so a cancelled identification or a blank id leaves the field empty; the id is
    // stored trimmed.
    field->clear();
    field->SelectedValue.clear();
    if (!m_services.identifyStaff)
        return;
    const auto [id, name] = m_services.identifyStaff();
    if (id.trimmed().isEmpty())
        return;
    field->setText(name);
    field->SelectedValue = id.trimmed();
}

db::ConsignationInput TFrm_Register_Register::consignationInput() const
{
    const bool online = OnlineMode == 1;
    db::ConsignationInput in;
    in.ip = MachineIP;
    // The number shown as proposed is only likely: the save settles the
    // deposit's own. One the operator typed is saved as typed.
    if (const QString shown = edt_vouchercode->text().trimmed(); shown != m_proposedVoucher)
        in.voucher = shown;
    in.clientName = suiEdit1->text();
    in.clientTelephone = edt_Telephone->text().trimmed();
    in.dealWithPerson = gaedit_Name1->SelectedValue;
    in.serveManId = gaedit_Name2->SelectedValue;
    in.roomId = Cmb_RoomName->SelectedValue.trimmed();
    in.detail = edt_remark->text().trimmed();
    in.memberId = m_depositor.memberId;
    // The member id serves as both member and client id, 0 with no member.
    in.clientId = m_depositor.memberId;
    in.isqb = online ? 1 : 0;
    in.onlineBillId = online ? OnlineBillID : 0;
    // The confirming staff is sent only for online orders.
    in.sureId = online ? CurrentStaffID : QString();
    in.sellManagerId = edtSalesManager->SelectedValue;
    return in;
}

void TFrm_Register_Register::save()
{
    if (m_saving)
        return;
    // Further clicks and F2 do nothing until this save ends, however it ends.
    m_saving = true;
    // The guard resets the flag on every return path.
    const auto saved = qScopeGuard([this] { m_saving = false; });

    RegisterRegister::SaveInput check;
    check.onlineMode = OnlineMode == 1;
    check.hasOnlineRight = check.onlineMode && HasPopedom(1216, CurrentStaffID);
    check.lineCount = int(m_lines.size());
    check.depositorName = suiEdit1->text();
    check.handlingStaffText = gaedit_Name1->text();
    check.handlingStaffValue = gaedit_Name1->SelectedValue;
    check.waiterText = gaedit_Name2->text();
    check.waiterValue = gaedit_Name2->SelectedValue;
    const RegisterRegister::Refusal refusal = RegisterRegister::checkSave(check);
    if (!refusal.message.isEmpty()) {
        ShowMsg(refusal.message, 1);
        // The order fixes these fields: the operator cannot enter them again.
        if (OnlineMode == 1)
            return;
        // A staff refusal empties that lookup and focuses it; a name refusal only focuses the
        // name.
        TDictionaryExEdit *emptied = refusal.field == RegisterRegister::Refusal::HandlingStaff ? gaedit_Name1
                                     : refusal.field == RegisterRegister::Refusal::Waiter      ? gaedit_Name2
                                                                                             : nullptr;
        if (emptied) {
            emptied->clear();
            emptied->SelectedValue.clear();
            emptied->setFocus();
        } else if (refusal.field == RegisterRegister::Refusal::DepositorName) {
            suiEdit1->setFocus();
        }
        return;
    }

    // Taken before the save so afterSave can compare it with the number the procedure returns.
    const QString shown = edt_vouchercode->text().trimmed();
    const db::ProcResult r = RegisterRegister::save(m_lines, consignationInput());
    if (!r.ok()) {
        showRefusal(r, kSource);
        // A taken voucher number gets a fresh proposal, ready for the operator to save again.
        if (r.ErrorCode == db::kVoucherTaken)
            proposeVoucher();
        return;
    }
    const QString voucher = r.outputs.value(QStringLiteral("ConsignationVoucher")).toString();
    edt_vouchercode->setText(voucher);
    afterSave(voucher, shown);
}

void TFrm_Register_Register::afterSave(const QString &voucher, const QString &shown)
{
    // The board shows the deposit's boxes before the card and the voucher are dealt with.
    if (m_services.refreshBoard)
        m_services.refreshBoard();
    // Another workstation saved the number shown meanwhile, or the day
    // changed: the operator learns the deposit's own before its card and voucher.
    if (voucher != shown)
        ShowMsg(QStringLiteral("寄存单号已改为：") + voucher, 1);
    // An online order's guest has no card at the counter.
    if (OnlineMode != 1 && !m_depositor.isMember() && m_settings.userCardSort == 0) {
        if (m_settings.staffCardSort == -99)
            ShowMsg(QStringLiteral("卡设置无卡,若要写卡请修改基础设置"), 1);
        else if (m_services.writeDepositCard)
            m_services.writeDepositCard(m_settings.staffCardSort, voucher);
    }
    // The voucher prints only when the print setting is 0.
    if (m_settings.print == 0 && m_services.printVoucher)
        m_services.printVoucher(voucher);
    // Only where this workstation's card printer prints the deposit list.
    if (m_depositor.isMember() && m_services.visualCardPrintsDepositList && m_services.visualCardPrintsDepositList()) {
        // If the quiet query fails toolType stays -1, and no visual card is offered.
        int toolType = -1;
        GuardDatabaseQuietly(kSource, [&] {
            toolType = RegisterRegister::memberCardToolType(m_depositor.memberId);
        });
        if (toolType == 5 && m_services.visualCardHasFields && m_services.visualCardHasFields(m_depositor.memberId)
            && ShowMsg(QStringLiteral("是否要打印视窗卡"), 2) == mrYes && m_services.printVisualCard)
            m_services.printVisualCard(m_depositor.memberId);
    }
    // An online order closes the dialog with mrOk; at the counter the window is cleared for the
    // next deposit.
    if (OnlineMode == 1) {
        done(mrOk);
        return;
    }
    clearWindow();
}

} // namespace dc::deposit
