#pragma once

#include <QList>
#include <QString>
#include <Qt>

namespace dc {

// What one footer cell of a column shows.
struct GridFooter {
    enum Kind { None, StaticText, Sum, Count };
    Kind kind = None;
    QString text;       // StaticText only
};

// The title's sort marker, numbered as the layout file stores it.
enum class SortMarker { None = 0, Descending = 1, Ascending = 2 };

// One column of a DataGrid. `title` may hold several levels separated by
// "|" (top level first): neighbouring columns whose upper levels are equal
// share one title cell over them.
struct GridColumn {
    QString fieldName;              // the query's field; empty = unbound column
    QString title;
    int width = 80;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int decimals = -1;              // numbers shown with this many decimals; -1 as they come
    QList<GridFooter> footers;      // one per footer row of the grid
    SortMarker marker = SortMarker::None;
    bool sortable = true;           // a click on the title sorts by the column

    static GridColumn make(const QString &field, const QString &title, int width = 80)
    {
        GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.width = width;
        return c;
    }
};

} // namespace dc
