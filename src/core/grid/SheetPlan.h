#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace dc {

class GridSnapshot;

// A cell of an exported worksheet; rows and columns count from 0.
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

// How the export lays a grid out in a workbook, known before a row is read
// or written: on top of every sheet the title row and the title levels,
// then the rows as shown (sorted and filtered), then the footer rows after
// the last row. A list longer than a sheet holds goes on in further sheets
// of the same workbook. Merged ranges never overlap (the spreadsheet
// library refuses overlapping merges) and carry their text.
struct SheetPlan {
    // The rows a worksheet holds.
    static constexpr int kSheetRows = 1048576;

    QString title;                  // the title cell: the title without "[" and "]"
    QString sheetName;              // of the first sheet
    int columnCount = 0;
    int firstDataRow = 0;
    QList<SheetCell> titleCells;    // the title rows' cells of one column and row
    QList<SheetMerge> merges;       // and those over several
    QList<bool> keptAsText;         // by column: keepsText()
    QList<int> decimals;            // by column: the decimals its figures show, -1 as they come
    QList<double> titleWidths;      // by column: what its titles need, in characters

    // Rows and footer rows a sheet holds under its titles.
    int linesPerSheet() const { return kSheetRows - firstDataRow; }
    // The sheets `lines` rows and footer rows take; one at least.
    int sheetCount(qint64 lines) const;
    // The first sheet's name, then the same with "(2)", "(3)", ..., each
    // within a sheet name's 31 characters.
    QString sheetNameAt(int sheet) const;
    // A value of a column of the rows as written: a column kept as text
    // writes it as text; any other writes a number, a date-time, or text
    // that reads as a plain number as that number, as a spreadsheet would.
    SheetCell cellOf(int row, int column, const QVariant &value) const;
    // A footer cell: as cellOf() in a column not kept as text.
    static SheetCell footerCellOf(int row, int column, const QString &text);

    // The title without "[" and "]", as the title cell shows it.
    static QString cleanTitle(const QString &title);
    // A sheet name may not hold : \ / ? * [ ], begin or end with an
    // apostrophe, or be longer than 31 characters.
    static QString sheetNameOf(const QString &title);
    // Whether a column keeps its values as text: phone, paper, card, member,
    // staff and goods codes, bar codes and order numbers.
    static bool keepsText(const QString &title, const QString &fieldName);
    // The number format of a column's figures: "0.00" for two decimals;
    // empty, the spreadsheet's own, for a column that sets none.
    QString numberFormat(int column) const;
    // Width of a text in spreadsheet characters: wide (CJK) characters take two.
    static double textWidth(const QString &text);

    // The plan of the snapshot's shown columns under `title`.
    static SheetPlan of(const GridSnapshot &rows, const QString &title);
};

} // namespace dc
