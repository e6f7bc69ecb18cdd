#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace dc {
class DataGrid;
} // namespace dc

namespace dc::deposit {

// What the balance and the summary report share: a period chosen in the
// period dialog and shown as a caption above the grid, and the buttons
// "打印报表", "退出", "刷新", "导出Excel" and "查询条件".
class PeriodReportWindow : public QDialog {
    Q_OBJECT
public:
    int PeriodKind = 1;          // 0 year, 1 month, 2 day, 3 range
    QString PeriodBegin;         // "yyyy-MM-dd hh:mm:ss"
    QString PeriodEnd;

    QLabel *pnlShowMonthTime = nullptr;
    QPushButton *btn_Print = nullptr;
    QPushButton *btn_Exit = nullptr;
    QPushButton *btn_Refresh = nullptr;
    QPushButton *Btn_ExportExcel = nullptr;
    QPushButton *btnMonthQuery = nullptr;

    // "查询条件": the period dialog; the query runs only when it is confirmed.
    void btnMonthQueryClick();
    void btn_PrintClick();
    void Btn_ExportExcelClick();

    ~PeriodReportWindow() override;

protected:
    PeriodReportWindow(const QString &name, const QString &title, int right, QWidget *parent);
    // Lays out the caption row (with `extra` beside the caption), the grid
    // and the buttons.
    void layOut(DataGrid *grid, QHBoxLayout *extra = nullptr);
    // Runs the report over the period and writes the caption; false when the
    // operator cancelled it (rows and caption as they were).
    virtual bool query() = 0;
    void writeCaption();
    void showEvent(QShowEvent *event) override;

    DataGrid *m_grid = nullptr;
    QString m_title;
    int m_right = 0;
    bool m_shown = false;
};

} // namespace dc::deposit
