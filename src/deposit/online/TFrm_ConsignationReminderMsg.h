#pragma once

#include "deposit/online/OnlineConfirmation.h"

#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace dc {
class DataGrid;
class TGroupBoxOther;
} // namespace dc

namespace dc::deposit {

// "订单提醒": the pending online deposit orders this workstation has not been
// told of yet, at the bottom right of the main window. Closing it
// acknowledges the orders shown and only hides it; it comes again when
// there are new reminders. A double click confirms the order.
class TFrm_ConsignationReminderMsg : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_ConsignationReminderMsg(QWidget *parent = nullptr);

    // The cabinet proposed for confirmations, fixed when the window is made.
    QString DefaultCabinetID;
    QString DefaultCabinetName;
    // Shows the board what a confirmation saved.
    std::function<void()> refreshBoard;

    TGroupBoxOther *GroupBoxOther = nullptr;
    QLabel *lbl_Close = nullptr;
    QLabel *lbl_Hint = nullptr;
    DataGrid *dbg_rememberMsg = nullptr;
    QTimer tim_Refresh;

    void setConfirmationRunner(RunConfirmation run) { m_runConfirmation = std::move(run); }

    void loadReminders();
    void closeReminder();
    void confirmCurrentOrder();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<int> shownOrders() const;

    RunConfirmation m_runConfirmation;
};

} // namespace dc::deposit
