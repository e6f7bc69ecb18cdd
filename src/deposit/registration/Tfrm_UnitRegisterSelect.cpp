/*
 * Builds the dialog that collects one deposit line (quantity, cabinet, end date, whole or part
 * bottle, detail type, remark) or, in take-out mode, only a quantity, with an on-screen number
 * pad. Digits from the pad or from keys reaching the dialog go through the UnitRegisterSelect text
 * rules into nedt_insum. Enter walks the visible fields and, past the last one, runs confirm,
 * which hands the widget state to UnitRegisterSelect::check and closes with mrOk only when nothing
 * is refused. The cabinet and end-date fields are also checked as they lose focus, deferred
 * through a zero-delay timer. showEvent resets the quantity, reloads the detail types and applies
 * the take-out layout on each non-spontaneous show, so PopMode has to be set before exec.
 */
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"

#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "database/engine/Sql.h"
#include "deposit/registration/CabinetLookup.h"
#include "deposit/registration/EndDateField.h"
#include "deposit/registration/RegistrationQueries.h"
#include "deposit/registration/UnitRegisterSelectLogic.h"
#include "database/engine/ServerClock.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

// Length at which eventFilter drops further typed digits; pad digits and keys reaching the dialog
// go through withDigit instead and skip this check.
constexpr int kTypedQuantityLength = 5;

// Today by the server's clock; used for the default end date and for every not-before-today check,
// so they all compare against the same source.
QDate serverToday()
{
    return db::serverNow().date();
}

} // namespace

// Every widget is parented to the dialog, so Qt deletes them with it; m_form gets its owner when
// m_group->setLayout takes it below.
Tfrm_UnitRegisterSelect::Tfrm_UnitRegisterSelect(QWidget *parent)
    : QDialog(parent)
    , nedt_insum(new QLineEdit(QStringLiteral("0"), this))
    , Edit_MaterName(new QLineEdit(this))
    , ConsignCabinetName(new TDictionaryExEdit(this))
    , dtp_Material(new QDateEdit(serverToday(), this))
    , RB_Whole(new QRadioButton(QStringLiteral("整瓶"), this))
    , RB_Part(new QRadioButton(QStringLiteral("非整瓶"), this))
    , RG_IsInt(new QButtonGroup(this))
    , Cbc_DetailType(new TComboBoxCode(this))
    , Edit_DetailRemark(new QLineEdit(this))
    , Btn_Back(new QPushButton(QStringLiteral("退格"), this))
    , Btn_OK(new QPushButton(QStringLiteral("确认"), this))
    , Btn_Close(new QPushButton(QStringLiteral("关闭"), this))
    , m_group(new QGroupBox(this))
    , m_form(new QFormLayout)
{
    setWindowTitle(QStringLiteral("添加"));

    nedt_insum->setStyleSheet(QStringLiteral("color: red;"));
    // Routes the edit's key presses through eventFilter, which restricts the keys and turns Enter
    // into field navigation.
    nedt_insum->installEventFilter(this);
    Edit_MaterName->setEnabled(false);
    Edit_MaterName->setStyleSheet(QStringLiteral("background-color: #C0C0C0; color: black;"));

    SetUpOpenCabinetLookup(ConsignCabinetName);
    ConsignCabinetName->NextControl = dtp_Material;
    // Filtered for FocusOut, so a typed cabinet text without a selected key is caught when the
    // field is left.
    ConsignCabinetName->installEventFilter(this);

    dtp_Material->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    dtp_Material->setCalendarPopup(true);
    allowNoEndDate(dtp_Material);
    // Filtered for FocusOut, so a date before the server's today is refused on leaving.
    dtp_Material->installEventFilter(this);

    // Ids 0 and 1 are what checkedId() is compared against: id 1 means part bottle in
    // loadDetailTypes and confirm.
    RG_IsInt->addButton(RB_Whole, 0);
    RG_IsInt->addButton(RB_Part, 1);
    RB_Whole->setChecked(true);
    auto *bottle = new QHBoxLayout;
    bottle->addWidget(RB_Whole);
    bottle->addWidget(RB_Part);
    // The detail-type SQL depends on the part-bottle flag, so switching the bottle kind reloads
    // the list.
    connect(RG_IsInt, &QButtonGroup::idClicked, this, [this] { loadDetailTypes(); });

    // Row order matters: applyPopLayout hides every row from index 1 on, leaving only this
    // quantity row.
    m_form->addRow(QStringLiteral("数    量："), nedt_insum);
    m_form->addRow(QStringLiteral("物品名称："), Edit_MaterName);
    m_form->addRow(QStringLiteral("存柜名称:"), ConsignCabinetName);
    m_form->addRow(QStringLiteral("过期期限："), dtp_Material);
    m_form->addRow(bottle);
    m_form->addRow(QStringLiteral("寄存类型:"), Cbc_DetailType);
    m_form->addRow(QStringLiteral("备    注:"), Edit_DetailRemark);
    Edit_DetailRemark->setMaxLength(500); // the line remark's column
    m_group->setLayout(m_form);

    // The pad never takes the focus, so typing and leaving fields go on as before.
    auto *pad = new QGridLayout;
    // Keypad layout: 7-9 on row 0, 4-6 on row 1, 1-3 on row 2 and 0 at row 3, column 0; e.g. d = 5
    // gives row 2 - 4/3 = 1 and column 4%3 = 1.
    for (int d = 0; d < 10; ++d) {
        Btn_Number[d] = new QPushButton(QString::number(d), this);
        Btn_Number[d]->setFocusPolicy(Qt::NoFocus);
        Btn_Number[d]->setMinimumSize(56, 44);
        connect(Btn_Number[d], &QPushButton::clicked, this,
                [this, d] { nedt_insum->setText(UnitRegisterSelect::withDigit(nedt_insum->text(), d)); });
        if (d == 0)
            pad->addWidget(Btn_Number[0], 3, 0);
        else
            pad->addWidget(Btn_Number[d], 2 - (d - 1) / 3, (d - 1) % 3);
    }
    // These buttons take no focus either, so clicking them neither moves the focus nor fires the
    // FocusOut checks of the field being edited.
    for (QPushButton *b : {Btn_Back, Btn_OK, Btn_Close}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(56, 44);
    }
    // Backspace spans columns 1-2 of row 3; OK and Close each span two rows of column 3 and expand
    // vertically to fill them.
    pad->addWidget(Btn_Back, 3, 1, 1, 2);
    pad->addWidget(Btn_OK, 0, 3, 2, 1);
    pad->addWidget(Btn_Close, 2, 3, 2, 1);
    Btn_OK->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    Btn_Close->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    connect(Btn_Back, &QPushButton::clicked, this,
            [this] { nedt_insum->setText(UnitRegisterSelect::withBackspace(nedt_insum->text())); });
    connect(Btn_OK, &QPushButton::clicked, this, &Tfrm_UnitRegisterSelect::confirm);
    // Goes through the overridden reject, so Close ends with mrCancel.
    connect(Btn_Close, &QPushButton::clicked, this, &Tfrm_UnitRegisterSelect::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(pad);
    // The fixed-size constraint makes the dialog take its layout's size hint, so it resizes with
    // the rows applyPopLayout hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Text and SelectedValue are set together because confirm and checkCabinetLeft treat a text
// without a key as an unknown cabinet.
void Tfrm_UnitRegisterSelect::setCabinet(const QString &name, const QString &cabinetId)
{
    ConsignCabinetName->setText(name);
    ConsignCabinetName->SelectedValue = cabinetId;
}

void Tfrm_UnitRegisterSelect::disableCabinet()
{
    // Clears text and key first; once the field is disabled, check skips both the cabinet and the
    // end-date rules.
    setCabinet({}, {});
    ConsignCabinetName->setEnabled(false);
    ConsignCabinetName->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
}

// Non-numeric or overflowing text makes toInt report failure, which yields 0; askTakeOutQuantity
// treats that as no quantity.
int Tfrm_UnitRegisterSelect::quantity() const
{
    bool ok = false;
    const int n = nedt_insum->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A line exists only when Fixed2::parse accepts the text and isQuantity sees only digits with a
// value above zero; "0" or "12a" give nullopt.
std::optional<RegisterLine> Tfrm_UnitRegisterSelect::line() const
{
    const QString text = nedt_insum->text().trimmed();
    bool parsed = false;
    const Fixed2 quantity = Fixed2::parse(text, &parsed);
    if (!parsed || !UnitRegisterSelect::isQuantity(text))
        return std::nullopt;
    RegisterLine l;
    l.quantity = quantity;
    l.cabinetName = ConsignCabinetName->text();
    l.cabinetId = ConsignCabinetName->SelectedValue.toInt();
    l.endDate = shownEndDate(dtp_Material);
    l.detailType = Cbc_DetailType->currentText();
    l.detailRemark = Edit_DetailRemark->text();
    return l;
}

// Escape (through QDialog's key handling) and the Close button both land here, so every cancel
// ends with mrCancel.
void Tfrm_UnitRegisterSelect::reject()
{
    done(mrCancel);
}

void Tfrm_UnitRegisterSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, keep what was entered; only the
    // show started by the program resets the fields.
    if (event->spontaneous())
        return;
    nedt_insum->setText(QStringLiteral("0"));
    loadDetailTypes();
    if (PopMode)
        applyPopLayout();
    nedt_insum->setFocus();
}

void Tfrm_UnitRegisterSelect::applyPopLayout()
{
    setWindowTitle(QStringLiteral("支取"));
    for (int row = 1; row < m_form->rowCount(); ++row)
        m_form->setRowVisible(row, false);
    // Only the quantity is left: the dialog closes up instead of keeping the space of the hidden rows.
    layout()->activate();
    adjustSize();
}

// When the guarded fill reports failure the combo is emptied. The first item is selected whenever
// there is one, so an empty part-bottle list leaves currentText empty and confirm refuses with
// PartBottleType.
void Tfrm_UnitRegisterSelect::loadDetailTypes()
{
    const bool filled = GuardDatabase(QStringLiteral("Tfrm_UnitRegisterSelect"), [this] {
        Cbc_DetailType->FillFromSQL(UnitRegisterSelect::detailTypeSql(RG_IsInt->checkedId() == 1));
    });
    if (!filled)
        Cbc_DetailType->Clear();
    if (Cbc_DetailType->count() > 0)
        Cbc_DetailType->setCurrentIndex(0);
}

void Tfrm_UnitRegisterSelect::confirm()
{
    UnitRegisterSelect::LineInput line;
    line.quantity = nedt_insum->text();
    line.cabinetEnabled = ConsignCabinetName->isEnabled();
    line.cabinetText = ConsignCabinetName->text();
    line.cabinetValue = ConsignCabinetName->SelectedValue;
    line.endDate = shownEndDate(dtp_Material);
    // Read once so that the EndDate reset below uses the same date the check compared against.
    line.today = serverToday();
    line.partBottle = RG_IsInt->checkedId() == 1;
    line.detailType = Cbc_DetailType->currentText();

    const UnitRegisterSelect::Refusal refusal = UnitRegisterSelect::check(line);
    if (refusal == UnitRegisterSelect::Refusal::None) {
        done(mrOk);
        return;
    }
    // Each refusal shows its message; the cases below reset and focus the field it concerns.
    ShowMsg(UnitRegisterSelect::message(refusal), 1);
    switch (refusal) {
    case UnitRegisterSelect::Refusal::Quantity:
        nedt_insum->setFocus();
        break;
    case UnitRegisterSelect::Refusal::Cabinet:
        // Both text and key are cleared, so a cabinet has to be chosen again.
        setCabinet({}, {});
        ConsignCabinetName->setFocus();
        break;
    case UnitRegisterSelect::Refusal::EndDate:
        dtp_Material->setDate(line.today);
        dtp_Material->setFocus();
        break;
    // Nothing is reset or focused here: the refusal only reports an empty detail type for a part
    // bottle.
    case UnitRegisterSelect::Refusal::PartBottleType:
    case UnitRegisterSelect::Refusal::None:
        break;
    }
}

// Runs from the zero-delay timer after the cabinet field loses focus. A non-empty text without a
// selected key counts as unknown and is cleared; an empty text or a selected key passes. Nothing
// is checked while the dialog is hidden or the field is disabled (take-out mode).
void Tfrm_UnitRegisterSelect::checkCabinetLeft()
{
    if (!isVisible() || !ConsignCabinetName->isEnabled())
        return;
    if (!ConsignCabinetName->SelectedValue.isEmpty() || ConsignCabinetName->text().trimmed().isEmpty())
        return;
    ShowMsg(QStringLiteral("录入存柜不存在,请从新录入"), 1);
    setCabinet({}, {});
    ConsignCabinetName->setFocus();
}

// Same deferred check for the end date: a date before the server's today is reset to today and
// refocused.
void Tfrm_UnitRegisterSelect::checkEndDateLeft()
{
    if (!isVisible() || dtp_Material->date() >= serverToday())
        return;
    ShowMsg(QStringLiteral("过期期限不可以小于当前时间"), 1);
    dtp_Material->setDate(serverToday());
    dtp_Material->setFocus();
}

// Gets only the keys no focused child consumed. Digits and Backspace edit the quantity by the
// pad's rules, Enter advances as in enterPressed, and every other key, Escape included, goes to
// QDialog.
void Tfrm_UnitRegisterSelect::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        nedt_insum->setText(UnitRegisterSelect::withDigit(nedt_insum->text(), key - Qt::Key_0));
        return;
    }
    if (key == Qt::Key_Backspace) {
        nedt_insum->setText(UnitRegisterSelect::withBackspace(nedt_insum->text()));
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enterPressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_UnitRegisterSelect::enterPressed()
{
    // Enter walks the shown fields in order; past the last one it confirms.
    const QList<QWidget *> fields = {nedt_insum, ConsignCabinetName, dtp_Material, RG_IsInt->checkedButton(),
                                     Cbc_DetailType, Edit_DetailRemark};
    // at becomes the last field that is or contains the focus widget; it stays -1 when none
    // matches, so the walk starts at the quantity.
    QWidget *focus = focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i] && focus && (fields[i] == focus || fields[i]->isAncestorOf(focus)))
            at = i;
    for (qsizetype i = at + 1; i < fields.size(); ++i) {
        // Hidden rows and the disabled cabinet are skipped, so in take-out mode Enter from the
        // quantity confirms straight away.
        if (fields[i] && fields[i]->isVisible() && fields[i]->isEnabled()) {
            fields[i]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    confirm();
}

bool Tfrm_UnitRegisterSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nedt_insum && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape passes through so the dialog still cancels.
        if (key == Qt::Key_Escape)
            return false;
        // Letters, punctuation and every other key outside the accepted set are swallowed.
        if (!UnitRegisterSelect::quantityKeyAccepted(key))
            return true;
        // Typing stops at five characters; the pad may add a sixth.
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        // Only the text outside the selection counts: with "12345" fully selected, a typed digit
        // still goes in and replaces it.
        if (digit && nedt_insum->text().size() - nedt_insum->selectedText().size() >= kTypedQuantityLength)
            return true;
        // Consumed here, so Enter moves through the fields instead of reaching the edit or the
        // dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterPressed();
            return true;
        }
        return false;
    }
    // Checked once the field has finished losing the focus (the lookup may
    // still take its current row then).
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to a popup, such as the date edit's calendar, or to another window does not
        // count as leaving the field.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(watched, event);
        if (watched == ConsignCabinetName)
            QTimer::singleShot(0, this, &Tfrm_UnitRegisterSelect::checkCabinetLeft);
        else if (watched == dtp_Material)
            QTimer::singleShot(0, this, &Tfrm_UnitRegisterSelect::checkEndDateLeft);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog modally for one goods item: the cabinet is cleared and disabled so check skips
// the cabinet and end-date rules, and PopMode is set before exec so showEvent hides all but the
// quantity. quantity is written on every path, 0 on cancel or unparsable text, and the result is
// true only for a count above zero.
bool askTakeOutQuantity(QWidget *parent, const QString &goodsName, int &quantity)
{
    Tfrm_UnitRegisterSelect dialog(parent);
    dialog.Edit_MaterName->setText(goodsName);
    dialog.disableCabinet();
    dialog.PopMode = true;
    quantity = dialog.exec() == mrOk ? dialog.quantity() : 0;
    return quantity > 0;
}

} // namespace dc::deposit
