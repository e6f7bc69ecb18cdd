#include "core/grid/GridReads.h"

#include "database/engine/ResultRows.h"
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

FieldKind kindFromValues(FieldKind driverKind, const QVector<QVector<QVariant>> &rows, int field)
{
    if (driverKind != FieldKind::Text && driverKind != FieldKind::Other)
        return driverKind;
    bool any = false;
    bool fraction = false;
    for (const QVector<QVariant> &row : rows) {
        const QVariant &v = row.at(field);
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

GridFields readFields(const QSqlQuery &query, const QHash<QString, FieldKind> &declared)
{
    const QSqlRecord rec = query.record();
    GridFields fields;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        fields.names << name;
        fields.kinds << declared.value(name.toLower(), kindOfType(rec.field(i).metaType().id()));
    }
    return fields;
}

void settleKinds(GridFields &fields, const QHash<QString, FieldKind> &declared, const QVector<QVector<QVariant>> &rows)
{
    for (int i = 0; i < fields.kinds.size(); ++i)
        if (!declared.contains(fields.names.at(i).toLower()))
            fields.kinds[i] = kindFromValues(fields.kinds.at(i), rows, i);
}

GridRows readGridRows(QSqlQuery &query, const GridFields &fields, const QVector<int> &keyColumns, db::ReadJob &job,
                      qint64 doneBefore)
{
    // The bar moves, and a cancel is looked at, every so many rows.
    constexpr int kStep = 1000;
    const qsizetype count = fields.names.size();
    GridRows read;
    db::SharedTexts shared(count);
    while (query.next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i) {
            QVariant v = query.value(i);
            if (fields.kinds.at(i) == FieldKind::DateTime && !v.isNull())
                v = db::toDateTime(v);
            shared.share(i, v);
            row[i] = std::move(v);
        }
        read.rows.append(std::move(row));
        if (read.rows.size() % kStep == 0) {
            job.setDone(doneBefore + read.rows.size());
            job.checkCancelled();
        }
        if (!keyColumns.isEmpty()) {
            read.lastKey.clear();
            for (const int c : keyColumns)
                read.lastKey << query.value(c);
        }
    }
    db::requireWholeRead(query);
    job.setDone(doneBefore + read.rows.size());
    return read;
}

} // namespace dc
