#include "core/grid/GridReads.h"

#include "database/engine/Sql.h"

#include <QSqlField>
#include <QSqlRecord>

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
    if (driverKind != FieldKind::Text && driverKind != FieldKind::Other)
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
    if (kind == FieldKind::Number && value.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok)
            return number;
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
