/*
 * Builds the worksheet layout for an export from a grid snapshot, and decides how each value
 * becomes a typed cell. of() cleans the title and derives the first sheet's name. It records, for
 * each column, whether it keeps text and how many decimals it shows. It then places the title row
 * on row 0 and the TitleLayout levels one row below, either as merges or as single centred cells,
 * so data starts after them. cellOf() and footerCellOf() type the values as they are written, and
 * sheetCount() with sheetNameAt() spread a long list over further sheets.
 */
#include "core/grid/SheetPlan.h"

#include "core/grid/GridSnapshot.h"
#include "core/grid/TitleLayout.h"

#include <QRegularExpression>

#include <algorithm>

namespace dc {

namespace {

// Matched whole and case-sensitively against the column's title as it comes, with any spaces still
// in it.
const QStringList kTextTitles = {
    QStringLiteral("联系电话"), QStringLiteral("邮寄电话"), QStringLiteral("会员编号"),
    QStringLiteral("会员卡号"), QStringLiteral("编码"),     QStringLiteral("条形码"),
    QStringLiteral("订单号"),   QStringLiteral("买家动态ID"), QStringLiteral("在线超市订单号"),
};

// Matched against the field name upper-cased, so "orderNo" matches "ORDERNO".
const QStringList kTextFields = {
    QStringLiteral("PAPERNUMBER"),     QStringLiteral("RELATIONPHONE"),   QStringLiteral("DESTINERELATION"),
    QStringLiteral("MANUFACTURERLINKPHONE"), QStringLiteral("CLIENTTELEPHONE"), QStringLiteral("GUESTTEL"),
    QStringLiteral("CLIENTTEL"),       QStringLiteral("EXPRESSTELPHONE"), QStringLiteral("CARDNUM"),
    QStringLiteral("CARDNUMBER"),      QStringLiteral("CUSTOMERID"),      QStringLiteral("STAFFCARD"),
    QStringLiteral("STAFFCODE"),       QStringLiteral("MATERIALCODE"),    QStringLiteral("MATERIALBARCODE"),
    QStringLiteral("CODE"),            QStringLiteral("DEALWITHCODE"),    QStringLiteral("ORDERNO"),
    QStringLiteral("BUYERID"),         QStringLiteral("SUPERORDERNO"),
};

// "-12", "3.25": digits with an optional sign and decimals, blanks around
// them allowed, as a spreadsheet reads a typed number.
bool isPlainNumber(QStringView text)
{
    // Traces: "-12" and " 3.25 " pass; "+5", ".5", "3.", "1e5", "1.2.3" and an empty text fail.
    text = text.trimmed();
    // Only a leading minus is taken; a plus sign makes the text fail.
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            ++i;
        // True only when at least one digit was consumed, so a lone "-" fails.
        return i > from;
    };
    if (!digits())
        return false;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        // A point must be followed by digits: "3." is text.
        if (!digits())
            return false;
    }
    // Anything left over, such as an exponent or a second point, keeps the value as text.
    return i == text.size();
}

} // namespace

int SheetPlan::sheetCount(qint64 lines) const
{
    // Ceiling division. With firstDataRow 2, linesPerSheet is 1048574, so 1048575 lines take 2
    // sheets. Zero lines give 0, which max lifts to 1.
    return int(std::max<qint64>(1, (lines + linesPerSheet() - 1) / linesPerSheet()));
}

QString SheetPlan::sheetNameAt(int sheet) const
{
    // Index 0 is the first sheet and keeps the bare name; index 1 gets "(2)".
    if (sheet == 0)
        return sheetName;
    const QString suffix = QStringLiteral("(%1)").arg(sheet + 1);
    // The count is in code points, so a character outside the BMP is not cut in half. The suffix
    // is ASCII, so its size in code units is its length.
    const QList<uint> codePoints = sheetName.toUcs4();
    // A name of 31 characters with "(2)" keeps its first 28 characters, so the result is again 31.
    const qsizetype room = 31 - suffix.size();
    const QString base = codePoints.size() > room
                             ? QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), room)
                             : sheetName;
    return base + suffix;
}

SheetCell SheetPlan::cellOf(int row, int column, const QVariant &value) const
{
    // A column past the end of keptAsText reads as false and goes on to typing by value.
    if (keptAsText.value(column))
        return {row, column, SheetCell::TextFormat, value.toString(), false};
    // Date-times and integer or double values are written natively; every other type goes through
    // its string.
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return {row, column, SheetCell::DateTime, value, false};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return {row, column, SheetCell::Number, value.toDouble(), false};
    default:
        break;
    }
    const QString text = value.toString();
    // Text such as "00123" in a column not kept as text becomes the number 123, losing its zeros.
    // That is the reason code columns are listed as kept as text.
    if (isPlainNumber(text))
        return {row, column, SheetCell::Number, text.trimmed().toDouble(), false};
    return {row, column, SheetCell::Text, text, false};
}

SheetCell SheetPlan::footerCellOf(int row, int column, const QString &text)
{
    // No kept-as-text check here, so a footer text " 12.5 " is written as the number 12.5.
    if (isPlainNumber(text))
        return {row, column, SheetCell::Number, text.trimmed().toDouble(), false};
    return {row, column, SheetCell::Text, text, false};
}

QString SheetPlan::cleanTitle(const QString &title)
{
    // Works on a copy because remove() changes the string in place. Every bracket goes, wherever
    // it is: "[销售]清单" becomes "销售清单".
    QString t = title;
    return t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

QString SheetPlan::sheetNameOf(const QString &title)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:\\\\/?*]"));
    QString name = title;
    name.remove(forbidden);
    // Leading apostrophes go before the cut to 31 code points, and trailing ones after it. This
    // way a cut that leaves an apostrophe at the end is still cleaned.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    const QList<uint> codePoints = name.toUcs4();
    if (codePoints.size() > 31)
        name = QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), 31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name;
}

bool SheetPlan::keepsText(const QString &title, const QString &fieldName)
{
    return kTextTitles.contains(title) || kTextFields.contains(fieldName.toUpper());
}

QString SheetPlan::numberFormat(int column) const
{
    // A column with no decimals entry reads as -1 and gets no format.
    const int places = decimals.value(column, -1);
    if (places < 0)
        return {};
    // 0 places give "0", and 2 places give "0.00".
    return places == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(places, QLatin1Char('0'));
}

double SheetPlan::textWidth(const QString &text)
{
    double w = 0;
    for (const QChar ch : text)
        w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

SheetPlan SheetPlan::of(const GridSnapshot &rows, const QString &title)
{
    SheetPlan plan;
    plan.title = cleanTitle(title);
    plan.sheetName = sheetNameOf(plan.title);
    QStringList captions;
    for (const SnapshotColumn &c : rows.columns()) {
        // Spaces are removed before the caption is split into levels, so "销售 | 数量" gives the
        // levels "销售" and "数量".
        captions << QString(c.column.title).remove(QLatin1Char(' '));
        plan.keptAsText << keepsText(c.column.title, c.column.fieldName);
        plan.decimals << c.column.decimals;
    }
    // With no columns there is still one, so the title has a cell to go in.
    plan.columnCount = std::max(1, int(captions.size()));
    // Widths start at zero; only single-column title cells raise them.
    plan.titleWidths = QList<double>(plan.columnCount, 0.0);

    // The title spans row 0 over all columns. A single column gets a plain centred cell instead of
    // a merge over one cell.
    if (plan.columnCount > 1)
        plan.merges.append({0, 0, 0, plan.columnCount - 1, plan.title});
    else
        plan.titleCells.append({0, 0, SheetCell::Text, plan.title, true});

    const TitleLayout titles = TitleLayout::build(captions);
    for (const TitleCell &t : titles.cells) {
        // Title levels sit one row below the title row.
        const int row = 1 + t.row;
        const int lastRow = row + t.rowSpan - 1;
        // Only a cell spanning several rows or columns becomes a merge. Cells of one row and
        // column are written plain and centred.
        if (row != lastRow || t.firstColumn != t.lastColumn)
            plan.merges.append({row, t.firstColumn, lastRow, t.lastColumn, t.text});
        else
            plan.titleCells.append({row, t.firstColumn, SheetCell::Text, t.text, true});
        // A level shared by several columns widens none of them. A single-column caption "数量"
        // measures 4, so its column needs at least 6.
        if (t.firstColumn == t.lastColumn)
            plan.titleWidths[t.firstColumn] = std::max(plan.titleWidths.at(t.firstColumn), textWidth(t.text) + 2);
    }
    // With two levels, the titles fill rows 0 to 2 and data starts on row 3.
    plan.firstDataRow = 1 + titles.levelCount;
    return plan;
}

} // namespace dc
