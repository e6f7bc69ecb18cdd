/*
 * Runs the deposit parameter page. The builder lays out the alarm-days field, the option groups
 * with their inline number fields, and the default online cabinet and storage pickers.
 * loadParameters copies DepositSettings::load into these controls, and Btn_SaveClick reads them
 * back into DepositSettingsValues, checks them and saves them in one call. Number fields accept
 * digits only. Two of the groups are hidden but still loaded and saved like the others.
 */
#include "deposit/cabinets/TfrmBaseSet.h"

#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/failures/DatabaseFailure.h"
#include "deposit/cabinets/DepositSettings.h"
#include "deposit/cabinets/RadioGroup.h"
#include "deposit/registration/CabinetLookup.h"
#include "deposit/stock/StockQueries.h"
#include "deposit/takeout/TakeOutWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace dc::deposit {

namespace {

QLineEdit *digitsField(int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    // The pattern also accepts an empty text, so a field can be left blank; the alarm field turns
    // blank into "0" when editing finishes.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // Sizes the field for maxLength + 2 zero digits plus 8 pixels: maxLength 2 gives room for four
    // digits.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxLength + 2) + 8);
    return edit;
}

// A radio option with a number field standing in its blank.
QWidget *optionWithField(QRadioButton *option, QLineEdit *field, const QString &after)
{
    // The row shares the option's parent, so it sits inside the same group box.
    auto *row = new QWidget(option->parentWidget());
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(option);
    l->addWidget(field);
    l->addWidget(new QLabel(after, row));
    l->addStretch();
    return row;
}

const QStringList kOnOff = {QStringLiteral("启用"), QStringLiteral("停用")};

} // namespace

QWidget *TfrmBaseSet::buildParameterPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    auto *alarm = new QWidget(page);
    auto *al = new QHBoxLayout(alarm);
    edt_AlarmDate = digitsField(2, alarm);
    al->addWidget(new QLabel(QStringLiteral("寄存预过期提前"), alarm));
    al->addWidget(edt_AlarmDate);
    al->addWidget(new QLabel(QStringLiteral("天提示，设为‘0’表示不提示。"), alarm));
    al->addStretch();
    grid->addWidget(alarm, 0, 0, 1, 2);

    rg_EndDateEditType = new RadioGroup(QStringLiteral("寄存过期期限录入方式"), 1, page);
    rg_EndDateEditType->setItems({QStringLiteral("按寄存单录入.默认过期天数"),
                                  QStringLiteral("按寄存物品录入(读取物品编码过期天数)")});
    edt_Consignation_TypeDay = digitsField(5, rg_EndDateEditType);
    // The row takes option 0's place at cell (0,0), with the day field after the button.
    static_cast<QGridLayout *>(rg_EndDateEditType->layout())
        ->addWidget(optionWithField(rg_EndDateEditType->item(0), edt_Consignation_TypeDay, QStringLiteral("天")), 0, 0);
    grid->addWidget(rg_EndDateEditType, 1, 0, 1, 2);

    RG_StaffCard = new RadioGroup(QStringLiteral("寄存卡类型"), 3, page);
    RG_UserCard = new RadioGroup(QStringLiteral("启用刷卡"), 2, page);
    RG_Print = new RadioGroup(QStringLiteral("启用打印寄存单"), 2, page);
    // Kept for the stored values only: the switches have no use at this counter.
    Rg_StpPOP = new RadioGroup(QStringLiteral("启用前台支取"), 2, page);
    RG_UruRegist = new RadioGroup(QStringLiteral("启用指纹"), 2, page);
    Rg_StpPOP->hide();
    RG_StaffCard->setItems({QStringLiteral("IC卡(明华)"), QStringLiteral("REC磁卡"), QStringLiteral("射频卡"),
                            QStringLiteral("盈佳M1IC卡"), QStringLiteral("M1卡(明华)"), QStringLiteral("无卡")});
    // Each of these groups gets two options, so position 0 means enabled and 1 means disabled.
    for (RadioGroup *g : {RG_UserCard, RG_UruRegist, RG_Print, Rg_StpPOP})
        g->setItems(kOnOff);
    RG_UruRegist->hide();
    grid->addWidget(RG_StaffCard, 2, 0, 1, 2);
    grid->addWidget(RG_UserCard, 3, 0);
    grid->addWidget(RG_Print, 3, 1);

    rg_QBcycleNote = new RadioGroup(QStringLiteral("是否循环提醒线上寄存单"), 4, page);
    rg_QBcycleNote->setItems({QStringLiteral("否"), QStringLiteral("循环时间")});
    edt_QBcycleNoteTime = digitsField(9, rg_QBcycleNote);
    static_cast<QGridLayout *>(rg_QBcycleNote->layout())
        ->addWidget(optionWithField(rg_QBcycleNote->item(1), edt_QBcycleNoteTime, QStringLiteral("(分钟)")), 0, 1);
    grid->addWidget(rg_QBcycleNote, 4, 0, 1, 2);

    rg_AutoConfirm = new RadioGroup(QStringLiteral("线上寄存是否要自动确认"), 2, page);
    rg_AutoConfirm->setItems({QStringLiteral("否"), QStringLiteral("是")});
    grid->addWidget(rg_AutoConfirm, 5, 0, 1, 2);

    auto *online = new QWidget(page);
    auto *ol = new QHBoxLayout(online);
    ConsignCabinetName = new TDictionaryExEdit(online);
    ConsignCabinetName->setConnection(m_db);
    SetUpOpenCabinetLookup(ConsignCabinetName);
    cbb_ConsignStorage = new TComboBoxCode(online);
    cbb_ConsignStorage->setConnection(m_db);
    ol->addWidget(new QLabel(QStringLiteral("线上寄存默认存柜"), online));
    ol->addWidget(ConsignCabinetName, 1);
    ol->addWidget(new QLabel(QStringLiteral("线上寄存默认仓库"), online));
    ol->addWidget(cbb_ConsignStorage, 1);
    grid->addWidget(online, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);

    auto *buttons = new QHBoxLayout;
    Btn_Save = button(QStringLiteral("保存[F4]"), page);
    Btn_Exit = button(QStringLiteral("退出[Esc]"), page);
    buttons->addStretch();
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Exit);
    grid->addLayout(buttons, 8, 0, 1, 2);

    connect(edt_AlarmDate, &QLineEdit::editingFinished, this, [this] {
        // An emptied alarm field becomes "0", the value meaning no reminder.
        if (edt_AlarmDate->text().trimmed().isEmpty())
            edt_AlarmDate->setText(QStringLiteral("0"));
    });
    connect(rg_QBcycleNote, &RadioGroup::itemChosen, this, [this](int option) {
        // The minutes field is editable only while the repeating option is chosen; choosing it
        // moves focus there for typing.
        edt_QBcycleNoteTime->setEnabled(option == 1);
        if (option == 1)
            edt_QBcycleNoteTime->setFocus();
    });
    // Typing in the cabinet field drops the id picked earlier, so a typed name without a fresh
    // pick is saved with an empty id.
    connect(ConsignCabinetName, &QLineEdit::textEdited, this, [this] { ConsignCabinetName->SelectedValue.clear(); });
    connect(Btn_Save, &QPushButton::clicked, this, &TfrmBaseSet::Btn_SaveClick);
    return page;
}

void TfrmBaseSet::loadParameters()
{
    // Cleared first; if the load fails the method returns here, and the other controls keep what
    // they held.
    edt_AlarmDate->clear();

    QStringList badKeys;
    DepositSettingsValues v;
    if (!guarded(QStringLiteral("loadParameters"), [&] {
            // The storage list is refilled on each load, so units added since the last show
            // appear.
            cbb_ConsignStorage->Clear();
            cbb_ConsignStorage->FillFromSQL(everyStorageUnitSql());
            v = DepositSettings::load(m_db, &badKeys);
        }))
        return;
    // Keys whose stored value is not a number are only logged; their controls stay unchosen, so a
    // later save leaves those stored values alone.
    for (const QString &key : badKeys)
        WriteErrorLog(QStringLiteral("参数[%1]的值不是数字，未载入").arg(key), QStringLiteral("TfrmBaseSet.loadParameters"));

    edt_AlarmDate->setText(v.alarmDate);
    edt_Consignation_TypeDay->setText(v.typeDay);
    // A group value of -1 chooses no option.
    rg_EndDateEditType->setItemIndex(v.endDateEditType);
    RG_StaffCard->setItemIndex(v.staffCardOption);
    RG_UserCard->setItemIndex(v.userCard);
    RG_Print->setItemIndex(v.print);
    Rg_StpPOP->setItemIndex(v.stpPop);
    RG_UruRegist->setItemIndex(v.uru);
    rg_QBcycleNote->setItemIndex(v.cycleNote);
    edt_QBcycleNoteTime->setText(v.cycleNoteTime);
    // Set directly because setItemIndex changes the checked option without a click, so itemChosen
    // is not emitted.
    edt_QBcycleNoteTime->setEnabled(v.cycleNote == 1);
    rg_AutoConfirm->setItemIndex(v.autoConfirm);
    ConsignCabinetName->setText(v.defaultCabinetName);
    ConsignCabinetName->SelectedValue = v.defaultCabinetId;
    // indexOf gives -1 when the stored id is not among the storage codes, and then no storage is
    // selected.
    cbb_ConsignStorage->setCurrentIndex(int(cbb_ConsignStorage->CodeItems.indexOf(v.defaultStorageId)));
}

void TfrmBaseSet::Btn_SaveClick()
{
    DepositSettingsValues v;
    v.alarmDate = edt_AlarmDate->text();
    v.typeDay = edt_Consignation_TypeDay->text();
    v.endDateEditType = rg_EndDateEditType->itemIndex();
    v.staffCardOption = RG_StaffCard->itemIndex();
    v.userCard = RG_UserCard->itemIndex();
    v.print = RG_Print->itemIndex();
    v.stpPop = Rg_StpPOP->itemIndex();
    v.uru = RG_UruRegist->itemIndex();
    v.cycleNote = rg_QBcycleNote->itemIndex();
    v.cycleNoteTime = edt_QBcycleNoteTime->text();
    v.autoConfirm = rg_AutoConfirm->itemIndex();
    v.defaultCabinetName = ConsignCabinetName->text();
    v.defaultCabinetId = ConsignCabinetName->SelectedValue;
    v.defaultStorageId = cbb_ConsignStorage->GetSelectedCode();

    // The check needs no database; it refuses the save before anything is written.
    const SettingsCheck check = DepositSettings::check(v);
    if (!check.ok()) {
        ShowMsg(check.message, 1);
        if (check.focus == SettingsFocus::KeepingDays)
            edt_Consignation_TypeDay->setFocus();
        // Focus moves to the minutes field only while that field is enabled.
        if (check.focus == SettingsFocus::CycleMinutes && edt_QBcycleNoteTime->isEnabled())
            edt_QBcycleNoteTime->setFocus();
        return;
    }
    // Groups with no option chosen are left out of the write, and the whole write commits or
    // nothing does.
    const db::ProcResult r = DepositSettings::save(m_db, v);
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("TfrmBaseSet.Btn_Save"));
        return;
    }
    ShowMsg(QStringLiteral("参数保存成功！重启寄存系统，使参数生效！"), 1);
}

} // namespace dc::deposit
