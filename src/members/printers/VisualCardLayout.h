#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dc::printers {

// The machine families of rewritable member cards, chosen by VisualCardType.
enum class PrinterFamily { Abs1231, Natec, Trw, TrwSerial, Star };

PrinterFamily printerFamily(int visualCardType);
// The families that print the member's deposits after the lines.
bool printsDepositList(PrinterFamily family);

// Text as the machines take it: GBK bytes.
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);

// A row height from the server; anything up to 20 gives 20.
int rowHeightFloor(int rowHeight);

// One line at its place on the card, in the machine's units. `direction` is
// what the machine is sent with it: TRW direction 0 or 1, Star mode 2,
// Natec angle 0 or 2700.
struct PlacedLine {
    int x = 0;
    int y = 0;
    int direction = 0;
    QString text;
    bool operator==(const PlacedLine &) const = default;
};

// How a family lays out numbered rows.
struct RowRule {
    PrinterFamily family = PrinterFamily::Star;
    int natecPrintMode = -1;
    int topMargin = 0;
    int leftMargin = 0;
    int rowHeight = 20;
    int firstRow = 1;
    int rowLimit = 0;           // rows while r <= rowLimit
    bool emptyTakesPlace = true;
    int direction = 0;

    // The place of row `row`; `printed` counts the lines already printed
    // (Natec stacks printed lines only).
    PlacedLine place(int row, int printed, const QString &text) const;
};

RowRule rowRule(PrinterFamily family, int natecPrintMode, int topMargin, int leftMargin, int rowHeight);

// The server lines placed by the rule, and the row after the last one.
struct FaceLayout {
    QList<PlacedLine> lines;
    int nextRow = 1;
};
FaceLayout layoutServerLines(const RowRule &rule, const QStringList &printInfo);

// One deposit line: one piece per column (name, value) joined by a blank.
// `narrow` is TRW mode 1 and Star (10-byte other columns); TRW mode 1 cuts
// the line to 22 bytes.
QString depositListLine(const QList<std::pair<QString, QVariant>> &columns, bool narrow, bool cutTo22);

// The deposit lines after the server lines, under the same row limit: TRW at
// x = 0, Star at the left margin skipping blank lines (their row still
// counts). Other families print no list.
void appendDepositLines(FaceLayout &face, const RowRule &rule, const QStringList &lines);

// The 34-byte print line of the ABS1231 machine: ESC "s11" and 30 bytes of
// text, cut before a character that would pass them, padded with blanks.
QByteArray absPrintLine(const QString &text);

// A line of the ABS1231 machine with its last-line flag ('0' last, '1' not).
struct AbsLine {
    QString text;
    char lastFlag = '1';
};
// The margin lines, the field lines and the custom pieces, the last line
// sent flagged as the last.
QList<AbsLine> absLines(int topMargin, const QStringList &fieldLines, const QStringList &customPieces);

} // namespace dc::printers
