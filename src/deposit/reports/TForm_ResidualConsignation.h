#pragma once

#include "deposit/reports/PeriodReportWindow.h"

#include <QColor>

class QMenu;

namespace dc::deposit {

// The background of a balance line (black text on it): red for an expired
// line, light blue for a line about to expire (Flag 1); none for others.
QColor BalanceRowBackground(const QString &ifTimeOut, int flag);

// "存酒结存报表": every line deposited in the period with what is left of
// it and each of its take-outs and transfers.
class TForm_ResidualConsignation : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TForm_ResidualConsignation(QWidget *parent = nullptr);

    DataGrid *DBGridEh1 = nullptr;
    QMenu *popupMenu = nullptr;

    void btn_RefreshClick();

protected:
    bool query() override;
};

// Opens the balance report modally.
void ShowResidualConsignation(QWidget *parent = nullptr);

} // namespace dc::deposit
