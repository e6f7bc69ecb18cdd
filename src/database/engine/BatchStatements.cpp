#include "database/engine/BatchStatements.h"

#include "database/engine/Dialect.h"

#include <QRegularExpression>

namespace dc::db {

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

namespace {

QString up(bool ascending)
{
    return ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
}

QString keyTerms(const BatchOrder &order)
{
    QStringList terms;
    for (const QString &key : order.keyFields) {
        Q_ASSERT(IsPlainIdentifier(key));
        terms << key + up(order.keyOrder == Qt::AscendingOrder);
    }
    return terms.join(QStringLiteral(", "));
}

// "(k1, k2) > (?, ?)" (going down: "<") with the key values bound; the first
// key alone again as a range the database can seek in its index.
QString keysAfter(const BatchOrder &order, const QVariantList &values, QVariantList &args)
{
    const QStringList &keys = order.keyFields;
    const QString marks = placeholders(keys.size());
    args << values.first();
    args << values;
    const bool ascending = order.keyOrder == Qt::AscendingOrder;
    return QStringLiteral("%1 %2 ? AND (%3) %4 (%5)")
        .arg(keys.first(), ascending ? QStringLiteral(">=") : QStringLiteral("<="), keys.join(QStringLiteral(", ")),
             ascending ? QStringLiteral(">") : QStringLiteral("<"), marks);
}

BoundSql fromSource(const BoundSql &source)
{
    return {QStringLiteral("SELECT * FROM (") + source.sql + QStringLiteral(") batched"), source.args};
}

// The rows of one source after `after` in `order`, in one statement.
BoundSql sortedAfter(const BoundSql &source, const BatchOrder &order, const QVariantList &after, qint64 limit)
{
    Q_ASSERT(!order.keyFields.isEmpty());
    const bool sorted = !order.sortField.isEmpty();
    Q_ASSERT(!sorted || IsPlainIdentifier(order.sortField));

    BoundSql q = fromSource(source);
    if (!after.isEmpty()) {
        Q_ASSERT(after.size() == order.keyFields.size() + (sorted ? 1 : 0));
        const QVariantList keyValues = sorted ? after.mid(1) : after;
        QVariantList keyArgs;
        const QString keys = keysAfter(order, keyValues, keyArgs);
        if (!sorted) {
            q.sql += QStringLiteral(" WHERE ") + keys;
            q.args << keyArgs;
        } else {
            // Nulls come first going up and last going down.
            const QVariant &last = after.first();
            const bool ascending = order.order == Qt::AscendingOrder;
            const QString &s = order.sortField;
            if (last.isNull()) {
                q.sql += ascending ? QStringLiteral(" WHERE (%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(s, keys)
                                   : QStringLiteral(" WHERE %1 IS NULL AND %2").arg(s, keys);
                q.args << keyArgs;
            } else {
                q.sql += QStringLiteral(" WHERE (%1 %2 ? OR (%1 = ? AND %3)%4)")
                             .arg(s, ascending ? QStringLiteral(">") : QStringLiteral("<"), keys,
                                  ascending ? QString() : QStringLiteral(" OR %1 IS NULL").arg(s));
                q.args << last << last << keyArgs;
            }
        }
    }
    q.sql += batchOrderBy(order) + QStringLiteral(" LIMIT ?");
    q.args << limit;
    return q;
}

// The rows of one source after `after`, sorted by a field the database reads
// in order through an index: statements for the rows whose sort value is
// not null and one for those whose value is, each a range of that index in
// the index's own direction (a database gives nulls its own place in an
// index, and an order that mixes them in differently makes it sort the
// whole result). A part that can hold no more rows is left out.
QList<BoundSql> seekingAfter(const BoundSql &source, const BatchOrder &order, const QVariantList &after, qint64 limit)
{
    Q_ASSERT(!order.keyFields.isEmpty() && IsPlainIdentifier(order.sortField));
    const QString &s = order.sortField;
    const bool ascending = order.order == Qt::AscendingOrder;
    const QString byValue = QStringLiteral(" ORDER BY ") + s + up(ascending) + QStringLiteral(", ") + keyTerms(order)
                            + QStringLiteral(" LIMIT ?");
    // The nulls by the keys alone: a field that a part lacks (written there
    // as a null) is a constant in it, and SQLite sorts a whole result
    // ordered by a constant instead of walking the keys' index.
    const QString byKeys = QStringLiteral(" ORDER BY ") + keyTerms(order) + QStringLiteral(" LIMIT ?");
    const bool fromStart = after.isEmpty();
    const bool lastIsNull = !fromStart && after.first().isNull();

    QList<BoundSql> branches;
    // Going up the nulls come first, going down last.
    const bool valuesToRead = fromStart || ascending || !lastIsNull;
    const bool nullsToRead = order.sortFieldHoldsNulls && (fromStart || !ascending || lastIsNull);
    const auto branch = [&](const QString &where, const QVariantList &args, const QString &orderedBy) {
        BoundSql q = fromSource(source);
        q.sql += QStringLiteral(" WHERE ") + where + orderedBy;
        q.args << args << limit;
        branches << q;
    };
    if (valuesToRead && (fromStart || lastIsNull)) {
        // From the first value: a range of the index, as the batches after
        // it read (a planner does not walk an index for IS NOT NULL alone,
        // and sorts the whole result instead). The range leaves the nulls out
        // by itself; an IS NOT NULL beside it makes SQLite sort the whole
        // result of a field of the lines instead of walking its index.
        branch(QStringLiteral("%1 %2 (SELECT %1 FROM (%3) bound WHERE %1 IS NOT NULL ORDER BY %1%4 LIMIT 1)")
                   .arg(s, ascending ? QStringLiteral(">=") : QStringLiteral("<="), source.sql, up(ascending)),
               source.args, byValue);
    } else if (valuesToRead) {
        // The rest of the last value's ties, then the values beyond it: each
        // a range of the index on its own (a planner reads an OR of the two
        // as a set to sort whole).
        QVariantList keyArgs{after.first()};
        branch(QStringLiteral("%1 = ? AND ").arg(s) + keysAfter(order, after.mid(1), keyArgs), keyArgs, byValue);
        branch(QStringLiteral("%1 %2 ?").arg(s, ascending ? QStringLiteral(">") : QStringLiteral("<")), {after.first()},
               byValue);
    }
    if (nullsToRead) {
        QVariantList keyArgs;
        branch(lastIsNull ? QStringLiteral("%1 IS NULL AND ").arg(s) + keysAfter(order, after.mid(1), keyArgs)
                          : QStringLiteral("%1 IS NULL").arg(s),
               keyArgs, byKeys);
    }
    return branches;
}

} // namespace

QString batchOrderBy(const BatchOrder &order)
{
    QString terms;
    if (!order.sortField.isEmpty())
        terms = order.sortField
                + (order.order == Qt::AscendingOrder ? QStringLiteral(" ASC NULLS FIRST, ") : QStringLiteral(" DESC NULLS LAST, "));
    return QStringLiteral(" ORDER BY ") + terms + keyTerms(order);
}

BoundSql batchAfter(const QList<BoundSql> &sources, const BatchOrder &order, const QVariantList &after, qint64 limit,
                    bool seekSortField)
{
    QList<BoundSql> branches;
    for (const BoundSql &source : sources) {
        if (seekSortField && !order.sortField.isEmpty())
            branches << seekingAfter(source, order, after, limit);
        else
            branches << sortedAfter(source, order, after, limit);
    }
    if (branches.size() == 1)
        return branches.first();
    // The first `limit` rows of the whole are among the first `limit` of each branch.
    BoundSql merged{QStringLiteral("SELECT * FROM ("), {}};
    for (qsizetype i = 0; i < branches.size(); ++i) {
        merged.sql += (i == 0 ? QString() : QStringLiteral(" UNION ALL "))
                      + QStringLiteral("SELECT * FROM (%1) part%2").arg(branches.at(i).sql).arg(i);
        merged.args << branches.at(i).args;
    }
    merged.sql += QStringLiteral(") merged") + batchOrderBy(order) + QStringLiteral(" LIMIT ?");
    merged.args << limit;
    return merged;
}

BoundSql batchTotals(const BoundSql &source, const QStringList &sumFields)
{
    QString columns = QStringLiteral("COUNT(*)");
    for (const QString &field : sumFields) {
        Q_ASSERT(IsPlainIdentifier(field));
        columns += QStringLiteral(", SUM(%1)").arg(field);
    }
    return {QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (") + source.sql + QStringLiteral(") batched"),
            source.args};
}

BoundSql placedRows(const BoundSql &source, const BatchOrder &order, const QString &placeField)
{
    Q_ASSERT(IsPlainIdentifier(placeField));
    return {QStringLiteral("SELECT batched.*, ROW_NUMBER() OVER (%1) AS %2 FROM (")
                    .arg(batchOrderBy(order).trimmed(), placeField)
                + source.sql + QStringLiteral(") batched"),
            source.args};
}

BatchReadTransaction::BatchReadTransaction(const QSqlDatabase &db, Plan plan)
{
    if (dialectOf(db) != Dialect::Postgres)
        return;
    // One message: the settings hold until the transaction ends, whatever ends it.
    QString begin = QStringLiteral("BEGIN READ ONLY; SET LOCAL max_parallel_workers_per_gather = 0");
    if (plan != Plan::AlongKeys)
        begin += QStringLiteral("; SET LOCAL enable_hashjoin = off");
    if (plan == Plan::SummingPeriod)
        begin += QStringLiteral("; SET LOCAL jit = off");
    exec(db, begin);
    m_scope.emplace(db);
}

void BatchReadTransaction::commit()
{
    if (m_scope)
        m_scope->commit();
}

// SQLite keeps each value as it comes in a column of no declared type.
QString KeptTable::columnType(const QSqlDatabase &db, int metaType)
{
    if (dialectOf(db) != Dialect::Postgres)
        return {};
    switch (metaType) {
    case QMetaType::Bool:
        return QStringLiteral("BOOLEAN");
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        return QStringLiteral("INTEGER");
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("BIGINT");
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("NUMERIC"); // exact for NUMERIC fields, and wide enough for floating ones
    case QMetaType::QDate:
        return QStringLiteral("DATE");
    case QMetaType::QTime:
        return QStringLiteral("TIME");
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP");
    case QMetaType::QByteArray:
        return QStringLiteral("BYTEA");
    default:
        return QStringLiteral("TEXT");
    }
}

QString KeptTable::create(const QStringList &columns) const
{
    Q_ASSERT(IsPlainIdentifier(table) && IsPlainIdentifier(placeField));
    return QStringLiteral("CREATE TEMPORARY TABLE %1 (%2, %3 BIGINT)").arg(table, columns.join(QStringLiteral(", ")), placeField);
}

QString KeptTable::indexPlaces() const
{
    return QStringLiteral("CREATE INDEX %1_place ON %1 (%2)").arg(table, placeField);
}

QString KeptTable::copyTable() const
{
    Q_ASSERT(IsPlainIdentifier(table));
    return table + QStringLiteral("_copy");
}

QString KeptTable::createCopy(const QStringList &columns) const
{
    return QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(copyTable(), columns.join(QStringLiteral(", ")));
}

QString KeptTable::indexCopyKeys(const BatchOrder &order) const
{
    return QStringLiteral("CREATE INDEX %1_keys ON %1 (%2)").arg(copyTable(), order.keyFields.join(QStringLiteral(", ")));
}

BoundSql KeptTable::copyBatch(const BoundSql &batch) const
{
    return {QStringLiteral("INSERT INTO %1 SELECT * FROM (").arg(copyTable()) + batch.sql + QStringLiteral(") batch"),
            batch.args};
}

QString KeptTable::lastCopiedKey(const BatchOrder &order) const
{
    // The keys' order turned round: the last row first.
    BatchOrder backwards = order;
    backwards.sortField.clear();
    backwards.keyOrder = order.keyOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    return QStringLiteral("SELECT %1 FROM %2").arg(order.keyFields.join(QStringLiteral(", ")), copyTable())
           + batchOrderBy(backwards) + QStringLiteral(" LIMIT 1");
}

QString KeptTable::fill(const BatchOrder &order) const
{
    return QStringLiteral("INSERT INTO %1 ").arg(table)
           + placedRows({QStringLiteral("SELECT * FROM %1").arg(copyTable()), {}}, order, placeField).sql;
}

BoundSql KeptTable::batch(const QStringList &fields, qint64 after, qint64 limit) const
{
    return {QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 > ? ORDER BY %2 LIMIT ?")
                .arg(fields.join(QStringLiteral(", ")), placeField, table),
            {after, limit}};
}

QString KeptTable::drop() const
{
    return QStringLiteral("DROP TABLE IF EXISTS %1").arg(table);
}

QString KeptTable::dropCopy() const
{
    return QStringLiteral("DROP TABLE IF EXISTS %1").arg(copyTable());
}

} // namespace dc::db
