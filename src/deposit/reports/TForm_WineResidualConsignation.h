#pragma once

#include "deposit/reports/PeriodReportWindow.h"

namespace dc {
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// "寄存汇总报表": per goods item and storage unit what was deposited, taken
// out and transferred to stock in the period, and the balance of these.
class TForm_WineResidualConsignation : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TForm_WineResidualConsignation(QWidget *parent = nullptr);

    TDictionaryExEdit *edt_Material = nullptr;
    TComboBoxCode *cbb_ConsignStorage = nullptr;
    DataGrid *DBGridEh1 = nullptr;

    // The goods filter over the rows already loaded.
    void filterGoods();
    void btn_RefreshClick();
    // Opens the detail of the current row.
    void DBGridEh1DblClick();

protected:
    bool query() override;
};

// Opens the summary report modally.
void ShowWineResidualConsignation(QWidget *parent = nullptr);

} // namespace dc::deposit
