/*
 * Turns server-composed text into positioned print lines for each visual card printer family, and
 * converts text to and from GBK for the devices. rowRule fixes a family's first row, row limit and
 * direction from the margins and NatecPrintMode. layoutServerLines places the server lines from
 * that first row and records the next free row, from which appendDepositLines continues.
 * depositListLine formats one deposit row into fixed GBK-width columns, while absPrintLine and
 * absLines build fixed-width lines for the ABS printer.
 */
#include "members/printers/VisualCardLayout.h"

#include "core/text/TextRoutines.h"

#include <QDate>
#include <QStringDecoder>
#include <QStringEncoder>

namespace dc::printers {

namespace {

// `text` cut with CopyGBKSafe and padded with blanks to `bytes` GBK bytes.
QString piece(const QString &text, int bytes)
{
    // Widths count GBK bytes, so a Chinese character takes two. For example, "AB" with 4 bytes
    // becomes "AB" followed by two blanks.
    QString p = CopyGBKSafe(text, bytes);
    const int width = gbkLength(p);
    if (width < bytes)
        p += QString(bytes - width, QLatin1Char(' '));
    return p;
}

QDate dateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    // Text is read from its first ten characters as yyyy-MM-dd, so a trailing time is ignored.
    // Anything else gives an invalid date, which formats as an empty string.
    const QString text = v.toString();
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

PrinterFamily printerFamily(int visualCardType)
{
    // Types 3 and 4 share Natec, and 5 and 6 share Trw. Every unlisted type, including 0 and 2,
    // falls to Star.
    switch (visualCardType) {
    case 1: return PrinterFamily::Abs1231;
    case 3:
    case 4: return PrinterFamily::Natec;
    case 5:
    case 6: return PrinterFamily::Trw;
    case 7: return PrinterFamily::TrwSerial;
    default: return PrinterFamily::Star;
    }
}

bool printsDepositList(PrinterFamily family)
{
    return family == PrinterFamily::Trw || family == PrinterFamily::TrwSerial || family == PrinterFamily::Star;
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int rowHeightFloor(int rowHeight)
{
    return rowHeight <= 20 ? 20 : rowHeight;
}

PlacedLine RowRule::place(int row, int printed, const QString &text) const
{
    // Natec positions lines by the count already printed, so empty server lines leave no gap. The
    // TRW families and Star position by row, so empty lines do leave a gap.
    switch (family) {
    case PrinterFamily::Natec:
        if (natecPrintMode == 1)
            return {leftMargin, topMargin + printed * rowHeight, 0, text};
        return {304 - topMargin - printed * rowHeight, leftMargin, 2700, text};
    case PrinterFamily::Trw:
    case PrinterFamily::TrwSerial:
        if (natecPrintMode == 1)
            return {leftMargin, topMargin + (row - 1) * rowHeight, 0, text};
        // For example, leftMargin 10, rowHeight 20 and row 3 give x 10 and y 10 + 60 = 70, with
        // direction 1.
        return {leftMargin, leftMargin + row * rowHeight, 1, text};
    case PrinterFamily::Star:
    case PrinterFamily::Abs1231:
        break;
    }
    return {leftMargin, topMargin + (row - 1) * rowHeight, 2, text};
}

RowRule rowRule(PrinterFamily family, int natecPrintMode, int topMargin, int leftMargin, int rowHeight)
{
    RowRule r;
    r.family = family;
    r.natecPrintMode = natecPrintMode;
    r.topMargin = topMargin;
    r.leftMargin = leftMargin;
    r.rowHeight = rowHeightFloor(rowHeight);
    const int h = r.rowHeight;
    switch (family) {
    case PrinterFamily::Natec:
        r.firstRow = 1;
        r.emptyTakesPlace = false;
        // The limit is the last row that fits. For example, Natec mode 1 with topMargin 19 and
        // rowHeight 20 gives (459 - 19) / 20 = 22.
        r.rowLimit = natecPrintMode == 1 ? (459 - topMargin) / h : (304 - topMargin) / h;
        r.direction = natecPrintMode == 1 ? 0 : 2700;
        break;
    case PrinterFamily::Trw:
    case PrinterFamily::TrwSerial:
        // Where firstRow is 2, place uses (row - 1) * rowHeight, so the first line sits one row
        // height below topMargin.
        r.firstRow = natecPrintMode == 1 ? 2 : 1;
        r.rowLimit = natecPrintMode == 1 ? (479 - topMargin) / h : (319 - leftMargin) / h;
        r.direction = natecPrintMode == 1 ? 0 : 1;
        break;
    case PrinterFamily::Star:
    case PrinterFamily::Abs1231:
        r.firstRow = 2;
        r.rowLimit = (479 - topMargin) / h;
        r.direction = 2;
        break;
    }
    return r;
}

FaceLayout layoutServerLines(const RowRule &rule, const QStringList &printInfo)
{
    FaceLayout face;
    int row = rule.firstRow;
    for (const QString &line : printInfo) {
        // Lines past rowLimit are dropped; an empty line is not placed but still uses up its row.
        if (row > rule.rowLimit)
            break;
        if (!line.isEmpty())
            face.lines << rule.place(row, int(face.lines.size()), line);
        ++row;
    }
    face.nextRow = row;
    return face;
}

// Columns are matched by lower-cased name: WineMaterialName gets 12 bytes, OperationNumber and
// MaterialUnit get 2, EndDate is written as yyMMdd, and any other column gets 10 bytes (narrow) or
// 20. Pieces are joined by single blanks.
QString depositListLine(const QList<std::pair<QString, QVariant>> &columns, bool narrow, bool cutTo22)
{
    QStringList pieces;
    for (const auto &[name, value] : columns) {
        const QString column = name.toLower();
        if (column == QLatin1String("winematerialname"))
            pieces << piece(value.toString(), 12);
        else if (column == QLatin1String("operationnumber") || column == QLatin1String("materialunit"))
            pieces << piece(value.toString(), 2);
        else if (column == QLatin1String("enddate"))
            pieces << dateOf(value).toString(QStringLiteral("yyMMdd"));
        else
            pieces << piece(value.toString(), narrow ? 10 : 20);
    }
    const QString line = pieces.join(QLatin1Char(' '));
    return cutTo22 ? CopyGBKSafe(line, 22) : line;
}

void appendDepositLines(FaceLayout &face, const RowRule &rule, const QStringList &lines)
{
    // Only the TRW families and Star take deposit lines; other families leave the face and nextRow
    // unchanged.
    const bool trw = rule.family == PrinterFamily::Trw || rule.family == PrinterFamily::TrwSerial;
    if (!trw && rule.family != PrinterFamily::Star)
        return;
    int row = face.nextRow;
    for (const QString &line : lines) {
        if (row > rule.rowLimit)
            break;
        // TRW deposit lines are forced to x 0 and are placed even when blank. Star skips blank
        // lines but still advances the row.
        if (trw) {
            PlacedLine p = rule.place(row, 0, line);
            p.x = 0;
            face.lines << p;
        } else if (!line.trimmed().isEmpty()) {
            face.lines << rule.place(row, 0, line);
        }
        ++row;
    }
    face.nextRow = row;
}

QByteArray absPrintLine(const QString &text)
{
    // A fixed command prefix is followed by exactly 30 bytes. Whole GBK characters are added until
    // the next would pass 30, so a two-byte character is never split, and blanks pad the rest.
    QByteArray line("\x1bs11");
    QByteArray body;
    for (const char32_t c : text.toUcs4()) {
        const QByteArray bytes = toGbk(QString::fromUcs4(&c, 1));
        if (body.size() + bytes.size() > 30)
            break;
        body += bytes;
    }
    line += body.leftJustified(30, ' ');
    return line;
}

QList<AbsLine> absLines(int topMargin, const QStringList &fieldLines, const QStringList &customPieces)
{
    QList<AbsLine> lines;
    // topMargin empty lines come first, then the field lines and custom pieces. The last line,
    // whichever it is, gets lastFlag '0', and a topMargin of zero or less adds no empty lines.
    for (int i = 0; i < topMargin; ++i)
        lines << AbsLine{};
    for (const QString &l : fieldLines + customPieces)
        lines << AbsLine{l};
    if (!lines.isEmpty())
        lines.last().lastFlag = '0';
    return lines;
}

} // namespace dc::printers
