#pragma once

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QWidget;

namespace dc::deposit {

// The period dialog of the balance and summary reports: a year, a month, a
// day or a free range, aligned to the business day.
class TForm_Search : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Search(const QString &title, QWidget *parent = nullptr);

    QLabel *Lab_Title = nullptr;
    QRadioButton *Rg_Date = nullptr;
    QRadioButton *Rg_Yearh = nullptr;
    QRadioButton *Rg_Month = nullptr;
    QRadioButton *Rg_Day = nullptr;
    QComboBox *Cmb_Year = nullptr;
    QComboBox *Cmb_SearchYear = nullptr;
    QComboBox *Cmb_SearchMonth = nullptr;
    QDateEdit *Dt_SearchDay = nullptr;
    QDateEdit *Dt_BeginDate = nullptr;
    QTimeEdit *DT_BeginTime = nullptr;
    QDateEdit *Dt_EndDate = nullptr;
    QTimeEdit *Dt_EndTime = nullptr;
    QPushButton *Btn_Search = nullptr;
    QPushButton *Btn_Close = nullptr;

    // The chosen kind (0 year, 1 month, 2 day, 3 range) and period, once confirmed.
    int Kind = 3;
    QDateTime BeginDateTime;
    QDateTime EndDateTime;

    void Btn_SearchClick();

private:
    void choose(int kind);

    QWidget *m_panels[4] = {};
};

// Shows the dialog with `title`; when the operator confirms, writes the
// kind and the period as "yyyy-MM-dd hh:mm:ss" and returns true. Otherwise
// returns false and leaves the three values untouched.
bool ShowDateSearch(const QString &title, int *kind, QString *begin, QString *end);

} // namespace dc::deposit
