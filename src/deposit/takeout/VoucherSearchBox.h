#pragma once

#include "deposit/takeout/TakeOutSearchFilter.h"

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;

namespace dc {
class TComboBoxCode;
class TDictionaryExEdit;
}

namespace dc::deposit {

// The deposit search of both take-out windows: voucher, the deposit's staff
// and waiter, state, depositor, telephone and source, between the window's
// own filters, with the search and reset buttons in the last column. Built
// in the order the fields take focus: the window's filters before, the
// shared ones, the window's filters after, then `finish`.
class VoucherSearchBox : public QGroupBox {
public:
    VoucherSearchBox(const QString &title, QWidget *parent);

    // A filter of the window's own, created with this box as its parent.
    void addFilter(const QString &caption, QWidget *field);
    // The shared filters; `refuseApostrophe` for the depositor and telephone.
    void addDepositFilters(const QString &voucherCaption, bool refuseApostrophe);
    // Lays the filters out `perRow` to a row; the reset button above the
    // search button when `resetAbove`.
    void finish(int perRow, bool resetAbove);

    // The lookups of voucher, staff and waiter.
    void setupLookups(const QSqlDatabase &db);
    void clearLookups();
    // Every shared filter back to "全部" or blank.
    void reset();
    void readInto(TakeOutSearchFilter &f) const;

    TDictionaryExEdit *gaedit_VoucherCode = nullptr;
    TDictionaryExEdit *gaedit_Staff = nullptr;
    TDictionaryExEdit *gaedit_ServeMan = nullptr;
    TComboBoxCode *cb_WM_Sign = nullptr;
    QLineEdit *Edit_ClientName = nullptr;
    QLineEdit *Edit_ClientTelephone = nullptr;
    TComboBoxCode *cb_OrderType = nullptr;
    QPushButton *btn_Search = nullptr;
    QPushButton *btn_ShowAll = nullptr;

private:
    QList<QPair<QString, QWidget *>> m_filters;
};

} // namespace dc::deposit
