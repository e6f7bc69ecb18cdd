#include "core/grid/SheetPlan.h"

#include "core/grid/DataGrid.h"
#include "core/grid/TitleLayout.h"

#include <QRegularExpression>

#include <algorithm>

namespace dc {

namespace {

const QStringList kTextTitles = {
    QStringLiteral("联系电话"), QStringLiteral("邮寄电话"), QStringLiteral("会员编号"),
    QStringLiteral("会员卡号"), QStringLiteral("编码"),     QStringLiteral("条形码"),
    QStringLiteral("订单号"),   QStringLiteral("买家动态ID"), QStringLiteral("在线超市订单号"),
};

const QStringList kTextFields = {
    QStringLiteral("PAPERNUMBER"),     QStringLiteral("RELATIONPHONE"),   QStringLiteral("DESTINERELATION"),
    QStringLiteral("MANUFACTURERLINKPHONE"), QStringLiteral("CLIENTTELEPHONE"), QStringLiteral("GUESTTEL"),
    QStringLiteral("CLIENTTEL"),       QStringLiteral("EXPRESSTELPHONE"), QStringLiteral("CARDNUM"),
    QStringLiteral("CARDNUMBER"),      QStringLiteral("CUSTOMERID"),      QStringLiteral("STAFFCARD"),
    QStringLiteral("STAFFCODE"),       QStringLiteral("MATERIALCODE"),    QStringLiteral("MATERIALBARCODE"),
    QStringLiteral("CODE"),            QStringLiteral("DEALWITHCODE"),    QStringLiteral("ORDERNO"),
    QStringLiteral("BUYERID"),         QStringLiteral("SUPERORDERNO"),
};

// A spreadsheet turns text that reads as a plain decimal number into a
// number; the export does the same for every column not kept as text.
SheetCell valueCell(int row, int column, const QVariant &v)
{
    static const QRegularExpression plainNumber(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    SheetCell cell{row, column, SheetCell::Text, v.toString(), false};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        cell.type = SheetCell::DateTime;
        cell.value = v;
        return cell;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        cell.type = SheetCell::Number;
        cell.value = v.toDouble();
        return cell;
    default:
        break;
    }
    const QString text = v.toString().trimmed();
    if (plainNumber.match(text).hasMatch()) {
        cell.type = SheetCell::Number;
        cell.value = text.toDouble();
    }
    return cell;
}

// Width of a text in spreadsheet characters: wide (CJK) characters take two.
double textWidth(const QString &text)
{
    double w = 0;
    for (const QChar ch : text)
        w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

} // namespace

const SheetCell *SheetPlan::cellAt(int row, int column) const
{
    for (const SheetCell &c : cells) {
        if (c.row == row && c.column == column)
            return &c;
    }
    return nullptr;
}

QString SheetPlan::cleanTitle(const QString &title)
{
    QString t = title;
    return t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

QString SheetPlan::sheetNameOf(const QString &title)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:\\\\/?*]"));
    QString name = title;
    name.remove(forbidden);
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

SheetPlan SheetPlan::build(const DataGrid &grid, const QString &title, const std::function<void(int)> &progress)
{
    SheetPlan plan;
    const QString cleaned = cleanTitle(title);
    plan.sheetName = sheetNameOf(cleaned);

    QList<int> shown;
    QStringList captions;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (!grid.columns().at(c).visible)
            continue;
        shown << c;
        captions << QString(grid.columns().at(c).title).remove(QLatin1Char(' '));
    }
    plan.columnCount = std::max(1, int(shown.size()));
    plan.columnWidths = QList<double>(plan.columnCount, 0.0);
    const auto widen = [&plan](int column, const QString &text) {
        plan.columnWidths[column] = std::max(plan.columnWidths.at(column), textWidth(text) + 2);
    };

    if (plan.columnCount > 1)
        plan.merges.append({0, 0, 0, plan.columnCount - 1, cleaned});
    else
        plan.cells.append({0, 0, SheetCell::Text, cleaned, true});

    const TitleLayout titles = TitleLayout::build(captions);
    for (const TitleCell &t : titles.cells) {
        const int row = 1 + t.row;
        const int lastRow = row + t.rowSpan - 1;
        if (row != lastRow || t.firstColumn != t.lastColumn)
            plan.merges.append({row, t.firstColumn, lastRow, t.lastColumn, t.text});
        else
            plan.cells.append({row, t.firstColumn, SheetCell::Text, t.text, true});
        if (t.firstColumn == t.lastColumn)
            widen(t.firstColumn, t.text);
    }

    plan.firstDataRow = 1 + titles.levelCount;
    int row = plan.firstDataRow;
    for (int r = 0; r < grid.rowCount(); ++r, ++row) {
        for (int i = 0; i < shown.size(); ++i) {
            const GridColumn &col = grid.columns().at(shown.at(i));
            const QVariant v = grid.value(r, shown.at(i));
            if (col.fieldName.isEmpty() || v.isNull())
                continue;
            SheetCell cell = keepsText(col.title, col.fieldName)
                                 ? SheetCell{row, i, SheetCell::TextFormat, v.toString(), false}
                                 : valueCell(row, i, v);
            widen(i, grid.text(r, shown.at(i)));
            plan.cells.append(cell);
        }
        if (progress)
            progress(r + 1);
    }
    for (int f = 0; f < grid.footerRowCount(); ++f, ++row) {
        for (int i = 0; i < shown.size(); ++i) {
            const QString text = grid.footerText(f, shown.at(i));
            if (text.isEmpty())
                continue;
            plan.cells.append(valueCell(row, i, text));
            widen(i, text);
        }
    }
    return plan;
}

} // namespace dc
