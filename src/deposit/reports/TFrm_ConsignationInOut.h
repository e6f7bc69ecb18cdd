#pragma once

#include "database/deposit/reports/DepositReports.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// "寄存进出查询": per goods item (and storage unit) what was held when the
// period began, deposited, taken out and transferred in it, and held at its end.
class TFrm_ConsignationInOut : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ConsignationInOut(QWidget *parent = nullptr);
    ~TFrm_ConsignationInOut() override;

    QDateEdit *DTP_Begin = nullptr;
    QDateEdit *DTP_End = nullptr;
    TComboBoxCode *ComboBoxCode1 = nullptr;
    TDictionaryExEdit *Dee_Sort = nullptr;
    TDictionaryExEdit *dedtMaterName = nullptr;
    QCheckBox *schckbx_Collect = nullptr;
    QCheckBox *schckbx_ShowAllMaterial = nullptr;
    QPushButton *Btn_Found = nullptr;
    QPushButton *Btn_FoundAll = nullptr;
    DataGrid *DBGE_ConsignationInOut = nullptr;
    QPushButton *Btn_Detail = nullptr;
    QPushButton *Btn_Exit = nullptr;
    QPushButton *Btn_Excel = nullptr;
    QPushButton *btnMonthFilter = nullptr;
    QPushButton *Btn_CheckOutDetail = nullptr;
    QPushButton *btn_Print_Normal = nullptr;
    QPushButton *btn_Print_List = nullptr;

    void Btn_FoundClick();
    void Btn_FoundAllClick();
    void Btn_CheckOutDetailClick();
    void btnMonthFilterClick();
    void Btn_DetailClick();
    void btn_Print_NormalClick();
    void btn_Print_ListClick();
    void Btn_ExcelClick();
    // The print's condition line: the period's dates as yyyy-MM-dd, the
    // storage unit and the goods category.
    QString conditionText() const;

protected:
    // Enter moves on to the next field, except in the look-ups (they move on themselves).
    void keyPressEvent(QKeyEvent *event) override;

private:
    void sortChosen();
    db::ConsignationInOutQuery query() const;
};

} // namespace dc::deposit
