#include "core/grid/GridReads.h"

#include "database/engine/Sql.h"

#include <QSqlField>
#include <QSqlRecord>

#include <array>
#include <cmath>

namespace dc {

namespace {

FieldKind kindOfType(int metaType)
{
    switch (metaType) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Number;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return FieldKind::DateTime;
    case QMetaType::QString:
        return FieldKind::Text;
    default:
        return FieldKind::Other;
    }
}

FieldKind kindFromValues(FieldKind driverKind, const PackedRows &rows, int field)
{
    // SQLite types a field by its first row's value: a whole number there
    // says nothing of the rows after it (1 bottle, then 0.5).
    if (driverKind != FieldKind::Text && driverKind != FieldKind::Other && driverKind != FieldKind::Integer)
        return driverKind;
    bool any = false;
    bool fraction = false;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QVariant v = rows.value(r, field);
        if (v.isNull())
            continue;
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            fraction = true;
            break;
        default:
            return driverKind == FieldKind::Other && v.metaType().id() == QMetaType::QString ? FieldKind::Text
                                                                                            : driverKind;
        }
        any = true;
    }
    if (!any)
        return driverKind;
    return fraction ? FieldKind::Number : FieldKind::Integer;
}

// The figures a grid shows are two-decimal quantities and amounts, their
// sums and their products with prices: at most four decimals, and no more
// than the fifteen significant digits a double keeps, so fewer decimals
// from 1e11 up and none from 1e14.
constexpr int kMostDecimals = 4;
constexpr std::array<double, kMostDecimals + 1> kPowersOfTen{1, 10, 100, 1000, 10000};
constexpr double kFewerDecimalsFrom = 1e11;

// A figure worked out in binary floating point (SQLite's arithmetic on
// NUMERIC columns) as the decimal it stands for: what lies past its digits
// is the arithmetic's error (0.7 - 0.2 gives 0.49999999999999994, read as
// 0.5; a balance taken out to nothing 5.6e-17, read as 0). From 1e15 up it
// is left as it is.
double decimalFigure(double value)
{
    if (!std::isfinite(value))
        return value;
    int decimals = kMostDecimals;
    for (double from = kFewerDecimalsFrom; std::fabs(value) >= from; from *= 10)
        if (--decimals < 0)
            return value;
    const double scale = kPowersOfTen.at(decimals);
    // The quotient of two whole numbers a double holds exactly is the double
    // nearest their decimal; + 0.0 shows a figure rounded to nothing as 0, not -0.
    return std::round(value * scale) / scale + 0.0;
}

} // namespace

int GridFields::indexOf(const QString &name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

GridFields readFields(const QSqlRecord &rec, const QHash<QString, FieldKind> &declared)
{
    GridFields fields;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        fields.names << name;
        fields.kinds << declared.value(name.toLower(), kindOfType(rec.field(i).metaType().id()));
    }
    return fields;
}

QVariant heldValue(const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return value;
    if (kind == FieldKind::DateTime)
        return db::toDateTime(value);
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalFigure(value.toDouble());
    case QMetaType::QString:
        if (kind == FieldKind::Number) {
            bool ok = false;
            const double number = value.toString().toDouble(&ok);
            if (ok)
                return number;
        }
        break;
    default:
        break;
    }
    return value;
}

void settleKinds(GridFields &fields, const QHash<QString, FieldKind> &declared, const PackedRows &rows)
{
    for (int i = 0; i < fields.kinds.size(); ++i)
        if (!declared.contains(fields.names.at(i).toLower()))
            fields.kinds[i] = kindFromValues(fields.kinds.at(i), rows, i);
}

qsizetype readGridRows(QSqlQuery &query, const GridFields &fields, const QVector<int> &keyColumns, db::ReadJob &job,
                       GridRows &into, qint64 doneBefore)
{
    // The bar moves, and a cancel is looked at, every so many rows.
    constexpr int kStep = 1000;
    const qsizetype count = fields.names.size();
    if (into.rows.isEmpty())
        into.rows = PackedRows(int(count));
    QVector<QVariant> row(count);
    qsizetype read = 0;
    while (query.next()) {
        for (int i = 0; i < count; ++i)
            row[i] = heldValue(query.value(i), fields.kinds.at(i));
        into.rows.append(row);
        if (++read % kStep == 0) {
            job.setDone(doneBefore + read);
            job.checkCancelled();
        }
        if (!keyColumns.isEmpty()) {
            into.lastKey.clear();
            for (const int c : keyColumns)
                into.lastKey << query.value(c);
        }
    }
    db::requireWholeRead(query);
    job.setDone(doneBefore + read);
    return read;
}

} // namespace dc
