#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace dc {

class DataGrid;

// What the export writes into its one worksheet, worked out before anything
// is written: rows and columns count from 0; merged ranges never overlap
// (the spreadsheet library refuses overlapping merges) and carry their text.
struct SheetCell {
    enum Type {
        Text,       // a string
        TextFormat, // a string in a cell formatted as text ("@"): codes keep their zeros
        Number,
        DateTime,
    };
    int row = 0;
    int column = 0;
    Type type = Text;
    QVariant value;
    bool centred = false;
};

struct SheetMerge {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    QString text;
};

struct SheetPlan {
    QString sheetName;
    int columnCount = 0;
    int firstDataRow = 0;
    QList<SheetCell> cells;
    QList<SheetMerge> merges;
    QList<double> columnWidths;   // in characters

    const SheetCell *cellAt(int row, int column) const;

    // The title without "[" and "]", as the title cell shows it.
    static QString cleanTitle(const QString &title);
    // A sheet name may not hold : \ / ? * [ ], begin or end with an
    // apostrophe, or be longer than 31 characters.
    static QString sheetNameOf(const QString &title);
    // Whether a column keeps its values as text: phone, paper, card, member,
    // staff and goods codes, bar codes and order numbers.
    static bool keepsText(const QString &title, const QString &fieldName);

    // The grid as shown: the title row, the title levels, the rows (as sorted
    // and filtered), the footer rows. `progress` gets the number of rows done.
    static SheetPlan build(const DataGrid &grid, const QString &title,
                           const std::function<void(int)> &progress = {});
};

} // namespace dc
