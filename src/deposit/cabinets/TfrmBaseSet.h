/*
 * Declares the settings dialog, its widgets as public pointers set by the page builders, and the
 * state its pages share. The area and cabinet pages follow one cycle. A mode switch toggles browse
 * and edit controls, and a row change copies the current grid row into the form. An add, modify or
 * delete click sets DealSign, and a save checks the edit against the database and calls a stored
 * procedure before the grid reloads. DealSign and CabinetChanged are shared by those pages, and
 * CabinetChanged decides the restart notice on close.
 */
#pragma once

#include "deposit/cabinets/BaseSetRules.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace dc {
class DataGrid;
class TComboBoxCode;
class TDictionaryExEdit;
}

namespace dc::deposit {

class RadioGroup;

// "基础设置": the venue's cabinet areas, cabinets, deposit parameters and
// deposit detail types, one page each. Area and cabinet changes take effect
// for the other workstations at their next start, so closing after one asks
// for a restart.
class TfrmBaseSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBaseSet(const QSqlDatabase &db, QWidget *parent = nullptr);
    ~TfrmBaseSet() override;

    // Run when the window closes (the main window reloads its board).
    std::function<void()> onClosed;

    // Page order is fixed at 0 areas, 1 cabinets, 2 parameters, 3 types; the shortcut tables in
    // the constructor index by it.
    QTabWidget *suiPageControl1 = nullptr;

    // Page 0: areas.
    DataGrid *dbg_Area = nullptr;
    QLineEdit *edt_AreaName = nullptr;
    QLineEdit *edt_AreaExplain = nullptr;
    QComboBox *cbox_dealeruse = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnExit = nullptr;

    // Page 1: cabinets.
    QLineEdit *edt_searchname = nullptr;
    QPushButton *Cabinet_Qry = nullptr;
    QPushButton *Btn_All = nullptr;
    DataGrid *dbg_Cabine = nullptr;
    QLineEdit *edt_CabinetName = nullptr;
    QComboBox *cb_Area = nullptr;
    QComboBox *cb_State = nullptr;
    QPushButton *Cabinet_Add = nullptr;
    QPushButton *Cabinet_Edit = nullptr;
    QPushButton *Cabinet_Del = nullptr;
    QPushButton *Cabinet_Save = nullptr;
    QPushButton *Cabinet_Cal = nullptr;
    QPushButton *Cabinet_Close = nullptr;
    QPushButton *Cabinet_AddBatch = nullptr;
    // Parallel to cb_Area's entries: entry i is the area id of combo item i, and it turns the
    // chosen area into an id when an edit is built.
    QList<int> AreaIDList;

    // Page 2: deposit parameters.
    QLineEdit *edt_AlarmDate = nullptr;
    RadioGroup *rg_EndDateEditType = nullptr;
    QLineEdit *edt_Consignation_TypeDay = nullptr;
    RadioGroup *RG_StaffCard = nullptr;
    RadioGroup *RG_UserCard = nullptr;
    RadioGroup *RG_Print = nullptr;
    RadioGroup *Rg_StpPOP = nullptr;
    RadioGroup *RG_UruRegist = nullptr;
    RadioGroup *rg_QBcycleNote = nullptr;
    QLineEdit *edt_QBcycleNoteTime = nullptr;
    RadioGroup *rg_AutoConfirm = nullptr;
    TDictionaryExEdit *ConsignCabinetName = nullptr;
    TComboBoxCode *cbb_ConsignStorage = nullptr;
    QPushButton *Btn_Save = nullptr;
    QPushButton *Btn_Exit = nullptr;

    // Page 3: detail types.
    DataGrid *DBGridEh1 = nullptr;
    QWidget *typeFields = nullptr;
    QLineEdit *Edit_DetailType = nullptr;
    QComboBox *cmbIsUser = nullptr;
    QComboBox *cmbIsInt = nullptr;
    QPushButton *btnTypeAdd = nullptr;
    QPushButton *btnTypeModify = nullptr;
    QPushButton *btnTypeDelete = nullptr;
    QPushButton *btnTypeSave = nullptr;
    QPushButton *btnTypeCancel = nullptr;
    QPushButton *btnTypeClose = nullptr;

    // The operation in progress on the area or cabinet page (db::DealAdd, DealModify or
    // DealDelete), set by the click that starts it and copied into the edit that the save checks.
    int DealSign = 0;
    int TypeDealSign = 0;
    // Set to 1 after a successful area or cabinet save or delete, and reset to 0 on each show;
    // done then asks for a restart.
    int CabinetChanged = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildAreaPage();
    QWidget *buildCabinetPage();
    QWidget *buildParameterPage();
    QWidget *buildTypePage();
    void pageChanged(int page);
    void initialise();
    // Returns the result of GuardDatabase for the work; the save paths stop when it is false.
    bool guarded(const QString &source, const std::function<void()> &work);

    // Areas.
    void areaMode(int mode);
    void reloadAreas();
    void areaRowChanged();
    AreaEdit areaEdit() const;
    void btnAddClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnSaveClick();
    bool saveArea();

    // Cabinets.
    void cabinetMode(int mode);
    void reloadCabinets();
    void cabinetRowChanged();
    CabinetEdit cabinetEdit() const;
    void Cabinet_AddClick();
    void Cabinet_EditClick();
    void Cabinet_DelClick();
    void Cabinet_SaveClick();
    bool saveCabinet();
    void Cabinet_QryClick();
    void Cabinet_AddBatchClick();

    // Parameters.
    void loadParameters();
    void Btn_SaveClick();

    // Detail types.
    void typeMode(int mode);
    void reloadTypes();
    void typeRowChanged();
    void btnTypeAddClick();
    void btnTypeModifyClick();
    void btnTypeDeleteClick();
    void btnTypeSaveClick();
    bool saveType();

    QSqlDatabase m_db;
    // Set by the first done after a show so that later done calls do nothing.
    bool m_closed = false;
};

} // namespace dc::deposit
