/*
 * Turns the registration window into the confirmation of the online order numbered OnlineBillID.
 * showOnlineOrder first locks the header and hides goods entry, then fills the header from the
 * order inside GuardDatabase, and loads the order's lines last. loadOnlineLines runs again each
 * time the cabinet field is left, so the lines always carry the cabinet shown there. Lookups are
 * filled with text and SelectedValue together, which is what the leaving checks and the save read.
 */
#include "deposit/registration/TFrm_Register_Register.h"

#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/controls/LookupEdit.h"
#include "deposit/registration/EndDateField.h"
#include "deposit/registration/RegistrationQueries.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

// The online mode of the registration window: one online order confirmed.
namespace dc::deposit {

namespace {

const QString kSource = QStringLiteral("TFrm_Register_Register");

void setLookup(TDictionaryExEdit *edit, const QString &text, const QString &value)
{
    // Both are set, so checkLookupLeft and the save's staff check accept the field.
    edit->setText(text);
    edit->SelectedValue = value;
}

} // namespace

void TFrm_Register_Register::lockOnlineFields()
{
    // The order's texts are kept whole: these fields are not typed into here.
    suiEdit1->setMaxLength(16);
    edt_Telephone->setMaxLength(30);
    edt_CustomerID->setMaxLength(30);
    edt_OnlineBillNo->setMaxLength(50);
    edt_orderSource->setMaxLength(50);
    // Every lookup but the cabinet is disabled; the cabinet stays editable because the lines take
    // it from there.
    for (QWidget *w : std::initializer_list<QWidget *>{
             edt_vouchercode, suiEdit1, edt_Telephone, dtp_date, gaedit_Name1, gaedit_Name2, edtSalesManager, Cmb_RoomName,
             edt_remark, dtp_Material, btnCustomValue, SpeedButton1, btnSvrName, btnSalesManager, edt_OnlineBillNo,
             edt_orderSource})
        w->setEnabled(false);
    // Only the lines grid is left showing, without its add and remove buttons.
    for (QWidget *w : m_goodsPanes)
        w->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{suiButton1, suiButton2, suiButton3, Btn_AddWineOrder, Edit_MaterName})
        w->setVisible(false);
    for (QWidget *w : m_onlineRow)
        w->setVisible(true);
    // The order's lines are not removed one by one.
    disconnect(Grid_DataFrom, &QTableWidget::cellDoubleClicked, this, &TFrm_Register_Register::removeCurrentLine);
    setWindowTitle(QStringLiteral("在线寄存确认"));
    btn_save->setText(QStringLiteral("确认寄存"));
}

void TFrm_Register_Register::showOnlineOrder()
{
    lockOnlineFields();
    GuardDatabase(kSource, [this] {
        const OnlineOrder o = RegisterRegister::onlineOrder(OnlineBillID);
        // An order not found leaves the fields as they were; only the default client name and the
        // staff fallback below still apply.
        if (o.found) {
            edt_OnlineBillNo->setText(o.billNo);
            suiEdit1->setText(o.clientName);
            edt_Telephone->setText(o.mobile);
            // An invalid order time keeps the date field's value.
            if (o.orderTime.isValid())
                dtp_date->setDateTime(o.orderTime);
            setLookup(gaedit_Name1, o.operatorName, o.operatorId);
            setLookup(gaedit_Name2, o.serviceStaff, o.staffId);
            setLookup(Cmb_RoomName, o.roomName, o.roomId);
            edt_remark->setText(o.remark);
            // The depositor comes from the order, so afterSave treats it as member or not
            // accordingly.
            m_depositor = {o.memberId, o.cardNum};
            edt_CustomerID->setText(o.cardNum);
            edt_orderSource->setText(o.orderSource);
            setLookup(edtSalesManager, o.sellManagerName, o.salerId);
        }
        // A blank client name takes the configured default.
        if (suiEdit1->text().trimmed().isEmpty())
            suiEdit1->setText(m_settings.wxOnlineBillClientName);
        const bool noStaff = RegisterRegister::isMissingStaffId(gaedit_Name1->SelectedValue);
        const bool noWaiter = RegisterRegister::isMissingStaffId(gaedit_Name2->SelectedValue);
        // Missing handling staff and waiter both get the same server staff, each only where
        // missing; an empty id from onlineOrderServer leaves them as they are.
        if (noStaff || noWaiter) {
            const auto [id, name] = RegisterRegister::onlineOrderServer();
            if (!id.isEmpty()) {
                if (noStaff)
                    setLookup(gaedit_Name1, name, id);
                if (noWaiter)
                    setLookup(gaedit_Name2, name, id);
            }
        }
    });
    loadOnlineLines();
}

void TFrm_Register_Register::loadOnlineLines()
{
    // Lines are cleared first, so leaving the cabinet again replaces the lines instead of adding
    // them twice.
    clearLines();
    GuardDatabase(kSource, [this] {
        // Read once: all lines get the same cabinet; a cabinet with no value gives id 0 through
        // toInt.
        const QString cabinetName = ConsignCabinetName->text();
        const int cabinetId = ConsignCabinetName->SelectedValue.toInt();
        // Each line's end date comes from the date field, the settings and that line's keepDays.
        for (const OnlineOrderLine &l : RegisterRegister::onlineOrderLines(OnlineBillID))
            appendLine({l.materialCode, l.materialName, l.quantity, cabinetName,
                        RegisterRegister::lineEndDate(shownEndDate(dtp_Material), m_settings, l.keepDays), l.wineMaterialId,
                        cabinetId, l.typeName, l.remark});
    });
}

} // namespace dc::deposit
