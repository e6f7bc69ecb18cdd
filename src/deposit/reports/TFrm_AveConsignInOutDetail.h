#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
} // namespace dc

namespace dc::deposit {

// "寄存物品流通对帐单": one row per movement of deposited goods over a period.
class TFrm_AveConsignInOutDetail : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AveConsignInOutDetail(QWidget *parent = nullptr);
    ~TFrm_AveConsignInOutDetail() override;

    QDateEdit *dtp_BeginDate = nullptr;
    QTimeEdit *dtp_begintime_CreateTime = nullptr;
    QDateEdit *dtp_EndDate = nullptr;
    QTimeEdit *dtp_endtime_CreateTime = nullptr;
    TComboBoxCode *CB_InOutType = nullptr;
    QComboBox *CB_IsInt = nullptr;
    TDictionaryExEdit *Dee_Sort = nullptr;
    TDictionaryExEdit *Dee_Material = nullptr;
    TComboBoxCode *cbb_ConsignStorage2 = nullptr;
    TComboBoxCode *cbb_ToStorage = nullptr;
    QPushButton *Btn_Found = nullptr;
    DataGrid *DBGE_ConsigInOutDetail = nullptr;
    QPushButton *Btn_Exit = nullptr;
    QPushButton *Btn_Print = nullptr;
    QPushButton *btn_ExportExcel = nullptr;

    // The storage unit of the query ("全部" = all) and the last query's period.
    QString StorageIDText = QStringLiteral("全部");
    QString BeginText;
    QString EndText;
    int Flag = 0;

    void Btn_FoundClick();
    void Btn_PrintClick();
    void btn_ExportExcelClick();

private:
    void sortLeft();
};

// Opens the statement preset for one storage unit (its id as text, empty
// for all, kUnbookedStorage for none), period and goods item, runs it and
// shows it modally.
void ShowAveConsignInOutDetail(const QString &storageId, const QString &beginText, const QString &endText, int flag,
                               const QString &sortName, const QString &sortId, const QString &goodsName,
                               const QString &goodsId);

} // namespace dc::deposit
