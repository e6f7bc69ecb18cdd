/*
 * Filters the key presses and focus losses of the registration window's fields. eventFilter hands
 * each key press to handleKey first, for the window-wide keys: F2 saves, Esc returns, Enter moves
 * on and Up/Down steps the goods list. It then drops characters a field may not hold. A focus loss
 * not caused by a popup or a window switch queues a check through checkWhenSettled. The queue runs
 * on the next event-loop turn, one check after another, and the first failing check shows a
 * message, resets its field, takes focus back and discards the rest.
 */
#include "deposit/registration/TFrm_Register_Register.h"

#include "core/MessageBox.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "database/engine/ServerClock.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

// The keys and the leaving checks of the registration window.
namespace dc::deposit {

namespace {

// Keys a goods code may hold.
bool isCodeKey(const QKeyEvent *e)
{
    // Qt gives letters one key code whatever the case, so lower-case letters pass too; digits,
    // editing and focus keys pass as well.
    const int k = e->key();
    return k == Qt::Key_Backspace || k == Qt::Key_Space || k == Qt::Key_Minus || (k >= Qt::Key_0 && k <= Qt::Key_9)
        || (k >= Qt::Key_A && k <= Qt::Key_Z) || k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Delete
        || k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_Tab || k == Qt::Key_Backtab;
}

} // namespace

bool TFrm_Register_Register::checkLookupLeft(TDictionaryExEdit *field, const QString &message)
{
    // Passes when the window is hidden, when the lookup holds a chosen value, or when its text is
    // blank; only typed text that matched no entry is refused.
    if (!isVisible() || !field->SelectedValue.isEmpty() || field->text().trimmed().isEmpty())
        return true;
    ShowMsg(message, 1);
    // Text and SelectedValue are both emptied, so the save sees an empty field rather than a name
    // with no value.
    field->clear();
    field->SelectedValue.clear();
    field->setFocus();
    return false;
}

bool TFrm_Register_Register::checkEndDateLeft()
{
    // Compared with the server's date, not the workstation's clock; today's date is allowed.
    if (!isVisible() || dtp_Material->date() >= db::serverNow().date())
        return true;
    ShowMsg(QStringLiteral("过期期限不可以小于当前时间"), 1);
    dtp_Material->setDate(db::serverNow().date());
    dtp_Material->setFocus();
    return false;
}

void TFrm_Register_Register::checkWhenSettled(std::function<bool()> check)
{
    // The zero-delay timer runs the check after focus has settled on the next widget; focus losses
    // in quick succession queue in order.
    m_leaveChecks << std::move(check);
    QTimer::singleShot(0, this, [this] { runLeaveChecks(); });
}

bool TFrm_Register_Register::runLeaveChecks()
{
    // A check's message runs the window's events: the checks added meanwhile
    // wait for this one.
    if (m_checkingLeft)
        return true;
    // The rollback resets the flag on every return, the early false included.
    const QScopedValueRollback checking(m_checkingLeft, true);
    while (!m_leaveChecks.isEmpty()) {
        // The queue is dropped on the first failure, so only one message shows and focus stays on
        // the refused field.
        if (!m_leaveChecks.takeFirst()()) {
            m_leaveChecks.clear();
            return false;
        }
    }
    return true;
}

bool TFrm_Register_Register::handleKey(QObject *watched, int key)
{
    // An open drop-down takes its own Enter and Esc.
    if (const auto *lookup = qobject_cast<TDictionaryExEdit *>(watched); lookup && lookup->isDroppedDown()
        && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter))
        return false;
    if (key == Qt::Key_F2) {
        btn_save->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        btn_return->click();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A lookup with focus keeps Enter for itself, to choose its entry.
        for (QWidget *lookup : std::initializer_list<QWidget *>{Cmb_RoomName, gaedit_Name1, gaedit_Name2, ConsignCabinetName})
            if (lookup->hasFocus())
                return false;
        if (watched == edt_remark) {
            ConsignCabinetName->setFocus();
            return true;
        }
        // Enter on the goods-lines grid does nothing.
        if (watched == Grid_DataFrom || watched == Grid_DataFrom->viewport())
            return true;
        // The goods list and the two buttons take Enter themselves.
        if (watched == DBG_CanOrderMaterial->view() || watched == btn_save || watched == btn_return)
            return false;
        focusNextChild();
        return true;
    }
    if (watched == Edit_MaterCode && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // With row 0 current, Up gives -1 and is ignored; the key is taken either way, so the code
        // field's cursor never moves.
        const int r = DBG_CanOrderMaterial->currentRow() + (key == Qt::Key_Up ? -1 : 1);
        if (r >= 0 && r < DBG_CanOrderMaterial->rowCount())
            DBG_CanOrderMaterial->setCurrentRow(r);
        return true;
    }
    return false;
}

bool TFrm_Register_Register::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handleKey(watched, key->key()))
            return true;
        // Keys outside isCodeKey are dropped from the code field.
        if (watched == Edit_MaterCode && !isCodeKey(key))
            return true;
        // The single quote is never accepted in the name or the remark.
        if ((watched == suiEdit1 || watched == edt_remark) && key->text() == QLatin1String("'"))
            return true;
        // Only printable characters are checked, so Backspace and arrows still reach the telephone
        // field; digits, space and hyphen are accepted.
        if (watched == edt_Telephone && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            const QChar c = key->text().at(0);
            if (!(c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('-')))
                return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a drop-down or switching to another window runs no check.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == edt_Telephone)
                checkWhenSettled([this] {
                    lookUpPhone();
                    return true;
                });
            else if (watched == Cmb_RoomName)
                checkWhenSettled([this] { return checkLookupLeft(Cmb_RoomName, QStringLiteral("录入包厢不存在,请从新录入")); });
            else if (watched == gaedit_Name1)
                checkWhenSettled([this] { return checkLookupLeft(gaedit_Name1, QStringLiteral("录入经办人不存在,请从新录入")); });
            else if (watched == gaedit_Name2)
                checkWhenSettled([this] { return checkLookupLeft(gaedit_Name2, QStringLiteral("录入服务员不存在,请从新录入")); });
            else if (watched == ConsignCabinetName)
                checkWhenSettled([this] {
                    // An order's lines all go to the cabinet chosen.
                    if (!checkLookupLeft(ConsignCabinetName, QStringLiteral("录入存柜不存在,请从新录入")))
                        return false;
                    // In online mode a newly chosen cabinet reloads the order's lines, so every
                    // line carries it.
                    if (OnlineMode == 1 && isVisible())
                        loadOnlineLines();
                    return true;
                });
            else if (watched == dtp_Material)
                checkWhenSettled([this] { return checkEndDateLeft(); });
        }
    }
    // Events handled above but not consumed still reach the base filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace dc::deposit
