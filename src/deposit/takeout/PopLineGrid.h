#pragma once

#include "deposit/takeout/TakeOutBasket.h"

#include <QDateTime>
#include <QTableWidget>

namespace dc::deposit {

// One column of a line list: a field of the line's view row, or the line's
// quantity when the field is empty.
struct PopLineColumn {
    QString title;
    QString field;
    bool visible = true;
};

// The string grid of deposit lines and of the take-out list: row select,
// read only, banded rows, each row coloured by its line's state and end date.
class PopLineGrid : public QTableWidget {
    Q_OBJECT
public:
    PopLineGrid(const QList<PopLineColumn> &columns, QWidget *parent = nullptr);

    // Colours rows by state (true) or leaves them banded (the take-out list).
    void setShading(bool on, int alarmDays, const QDateTime &serverNow);
    // Colours only lines near their end date and expired ones.
    void setShadeExpiredOnly(bool on) { m_expiredOnly = on; }
    void setLines(const QList<PopLine> &lines);
    int selectedIndex() const;
    void selectIndex(int index);

private:
    QList<PopLineColumn> m_columns;
    bool m_shading = false;
    bool m_expiredOnly = false;
    int m_alarmDays = 0;
    QDateTime m_now;
};

} // namespace dc::deposit
