#pragma once

#include <QDialog>
#include <QVariant>

class QPushButton;

namespace dc {
class DataGrid;
} // namespace dc

namespace dc::deposit {

// "酒水寄存明细": the movements behind one row of the summary.
class TFrm_WineResidualConsignationDetail : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_WineResidualConsignationDetail(QWidget *parent = nullptr);
    ~TFrm_WineResidualConsignationDetail() override;

    QString DetailBegin;
    QString DetailEnd;
    int DetailMaterialID = 0;
    QVariant DetailStorageID;   // null: the deposits kept in no storage unit

    DataGrid *dbg_VoucherList = nullptr;
    QPushButton *Btn_Close = nullptr;
    QPushButton *suiButton1 = nullptr;
    QPushButton *Btn_ExportExcel = nullptr;

    void load();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};

} // namespace dc::deposit
