#pragma once

#include "core/services/GuestSearch.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dc {

class DataGrid;

// "客人信息": finds a guest or member by name, phone, kind and card number
// and hands the chosen row back through its public fields, which stay empty
// (MemberID 0) when it closes without a choice.
class TFrmCustomerInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCustomerInfo(QWidget *parent = nullptr);

    int SearchPage = 0;             // 0 = guests and members
    bool OnlyActiveRows = false;    // only rows with status 0

    int MemberID = 0;
    QString ClientName;
    QString RelationPhone;
    QString Sex;

    QLineEdit *edt_Name;
    QLineEdit *edt_Phone;
    QComboBox *cmb_Kind;            // "所有", "会员", "普客"
    QLineEdit *edt_CardNum;
    QPushButton *btn_Search;        // "查询[F3]"
    QPushButton *btn_All;           // "全部[F4]"
    QPushButton *btn_OK;            // "确定[Enter]"
    QPushButton *btn_Cancel;        // "取消[Esc]"
    DataGrid *dbg_Client;

    // Runs the search with the filters as they are; false when nothing was found.
    bool search();
    void showAll();
    void confirm();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resetFilters();

    bool m_activated = false;
};

// The search as the members subsystem offers it to the other windows.
class CustomerInfoSearchService : public services::GuestSearchService {
public:
    services::GuestChoice searchGuest(int searchPage, bool onlyActiveRows) override;
};

} // namespace dc
