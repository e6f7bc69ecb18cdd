#pragma once

#include "core/controls/FilterCombination.h"

#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;

namespace dc {

class DataGrid;

// The filter builder "过滤查询": one condition per visible column of a grid
// (a value for text, a value or range for numbers, a date-and-time range for
// dates), all of which must hold.
class Tfrm_FiltrateCombination : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_FiltrateCombination(const DataGrid &grid, QWidget *parent = nullptr);

    const FilterCombination &combination() const { return m_combination; }
    void selectField(int row);

    QTableWidget *LV_HavingField;
    QLabel *Lab_FieldValue;
    QTabWidget *suiPC_Query;
    QLineEdit *edt_FieldValue;
    QPushButton *btn_FieldValue;
    QGroupBox *suiRG_Query;
    QRadioButton *exactItem;
    QRadioButton *prefixItem;
    QLineEdit *edt_StarBound;
    QLineEdit *edt_EndBound;
    QPushButton *btn_StarBound;
    QPushButton *btn_EndBound;
    QDateEdit *DTP_Star;
    QTimeEdit *DTP_StarTime;
    QDateEdit *DTP_End;
    QTimeEdit *DTP_EndTime;
    QPushButton *btn_ensure;
    QPushButton *btn_filtrate;
    QPushButton *btn_Close;

private:
    const FilterCombination::Field *currentField() const;
    // The field list, the by-value and by-range pages, their signals.
    QWidget *buildFieldList();
    QWidget *buildValuePage();
    QWidget *buildRangePage();
    void connectEditors();
    void loadEditor();
    void resetEditors();
    void valueChanged();
    void numberRangeChanged();
    void dateChanged(bool startSide);
    void clearStart();
    void showConditions();
    void confirm();
    void updateClearButtons();

    FilterCombination m_combination;
    int m_row = -1;
    bool m_loading = false;
};

// The conditions dialog "过滤条件": lists the conditions; its pop-up item
// "删除" removes one after asking.
class TFrm_Filtrate : public QDialog {
    Q_OBJECT
public:
    TFrm_Filtrate(FilterCombination &combination, QWidget *parent = nullptr);
    QTableWidget *Grid_Provision;
    QPushButton *btn_ensure;
    // The pop-up item "删除" on a row.
    void deleteRow(int row);

private:
    void fill();
    FilterCombination &m_combination;
};

// Opens the builder over the grid; true with the chosen filter when the
// operator confirms, false (and `filter` untouched) otherwise. The caller
// then puts it on the grid: grid->setFilter(filter).
bool SelectFilterCombination(const DataGrid &grid, GridFilter &filter);

} // namespace dc
