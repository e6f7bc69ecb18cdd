#include "database/engine/SeekingBatch.h"

#include "database/engine/Dialect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <optional>

namespace dc::db {

namespace {

// One row's place in the order: its sort value, then its keys.
struct Position {
    QVariant value;
    QVariantList keys;
};

// The positions of one part's next rows, read along the sort field's index.
class PartPositions {
public:
    PartPositions(const QSqlDatabase &db, const SeekPart &part, const BatchOrder &order, qint64 limit)
        : m_db(db), m_part(part), m_order(order), m_limit(limit)
    {
        m_fields = m_order.sortField + QStringLiteral(" AS dc_value");
        for (int i = 0; i < m_order.keyFields.size(); ++i)
            m_fields += QStringLiteral(", %1 AS dc_key%2").arg(m_order.keyFields.at(i), QString::number(i));
    }

    // The positions after `after` (a sort value and keys; empty: from the
    // first row), at most the limit, in order.
    QList<Position> read(const QVariantList &after)
    {
        const bool ascending = m_order.order == Qt::AscendingOrder;
        const bool fromStart = after.isEmpty();
        const bool lastIsNull = !fromStart && after.first().isNull();
        const QVariantList afterKeys = fromStart ? QVariantList{} : after.mid(1);
        if (m_part.nulls == PartNulls::Every) {
            // Every row sorts where the nulls do, by its keys: going up
            // before every value, going down after them all.
            if (!ascending || fromStart || lastIsNull)
                readAlongKeys(lastIsNull ? afterKeys : QVariantList{});
            return m_positions;
        }
        const bool nulls = m_part.nulls == PartNulls::Some;
        if (ascending) {
            if (fromStart || lastIsNull) {
                if (nulls)
                    readGroup(QVariant(), afterKeys);
                readValues({});
            } else {
                readGroup(after.first(), afterKeys);
                readValues(after.first());
            }
            return m_positions;
        }
        if (fromStart) {
            readValues({});
        } else if (!lastIsNull) {
            readGroup(after.first(), afterKeys);
            readValues(after.first());
        }
        if (nulls)
            readGroup(QVariant(), lastIsNull ? afterKeys : QVariantList{});
        return m_positions;
    }

private:
    qint64 left() const { return m_limit - m_positions.size(); }
    bool ascending() const { return m_order.order == Qt::AscendingOrder; }
    const QString &field() const { return m_order.sortField; }
    // " >" going up, " <" going down: the values that come later.
    QString later() const { return ascending() ? QStringLiteral(" > ?") : QStringLiteral(" < ?"); }
    QString earlier() const { return ascending() ? QStringLiteral(" < ?") : QStringLiteral(" > ?"); }
    QString fromPart() const { return QStringLiteral(" FROM (") + m_part.rows.sql + QStringLiteral(") batched"); }
    // The order, its keys named as an inner statement's places dc_key0...
    BatchOrder byPlaces() const
    {
        BatchOrder places = m_order;
        places.keyFields.clear();
        for (int i = 0; i < m_order.keyFields.size(); ++i)
            places.keyFields << QStringLiteral("dc_key%1").arg(i);
        return places;
    }

    // Runs `sql` over the part: `before` binds the placeholders ahead of the
    // part's own, `args` those after them.
    QSqlQuery run(const QString &sql, const QVariantList &args, const QVariantList &before = {}) const
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        execOn(q, sql, before + m_part.rows.args + args);
        return q;
    }

    static Position positionOf(const QSqlQuery &q, int keys)
    {
        Position p{q.value(0), {}};
        for (int i = 1; i <= keys; ++i)
            p.keys << q.value(i);
        return p;
    }

    // Reads `q`'s rows into the positions, as far as there is room.
    void take(QSqlQuery &q)
    {
        while (left() > 0 && q.next())
            m_positions << positionOf(q, int(m_order.keyFields.size()));
    }

    // The sort value of the row `offset` rows on (0: the next one) among the
    // values later than `beyond`, or from the first value; none when there
    // are not so many rows. The rows up to it are read along the field's
    // index by a statement of its own: asked for one row past an offset,
    // SQLite may read and sort every row of the part instead.
    std::optional<QVariant> valueAt(const std::optional<QVariant> &beyond, qint64 offset) const
    {
        QVariantList args;
        QString where;
        if (beyond) {
            where = field() + later();
            args << *beyond;
        } else {
            where = dialect(m_db).holdsValue(field());
        }
        QSqlQuery q = run(QStringLiteral("SELECT dc_value FROM (SELECT %1 AS dc_value%2 WHERE %3 ORDER BY %1%4 LIMIT ?) sought "
                                         "ORDER BY dc_value%4 LIMIT 1 OFFSET ?")
                              .arg(field(), fromPart(), where, ascending() ? QStringLiteral(" ASC") : QStringLiteral(" DESC")),
                          args << offset + 1 << offset);
        if (!q.next())
            return std::nullopt;
        return q.value(0);
    }

    // The rows whose values are later than `beyond` (or from `first` on)
    // and earlier than `before`, each bound that is given, sorted: fewer than
    // the rows left to read, which the callers make sure of. They are read
    // in the order of the field alone, which its index gives, and then
    // sorted by their keys: asked for both orders at once, SQLite may read
    // and sort every row of the part instead.
    void readRange(const std::optional<QVariant> &beyond, const std::optional<QVariant> &first,
                   const std::optional<QVariant> &before)
    {
        QStringList terms;
        QVariantList args;
        if (beyond) {
            terms << field() + later();
            args << *beyond;
        }
        if (first) {
            terms << field() + (ascending() ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
            args << *first;
        }
        if (before) {
            terms << field() + earlier();
            args << *before;
        }
        Q_ASSERT(!terms.isEmpty());
        const QString direction = ascending() ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        QSqlQuery q = run(QStringLiteral("SELECT * FROM (SELECT %1%2 WHERE %3 ORDER BY %4%5 LIMIT ?) ranged "
                                         "ORDER BY dc_value%5, %6")
                              .arg(m_fields, fromPart(), terms.join(QStringLiteral(" AND ")), field(), direction,
                                   keyOrderTerms(byPlaces())),
                          args << left());
        take(q);
    }

    // The values from the first one (or later than `beyond`), as far as
    // there is room. The value the room ends at, found along the index, may
    // be one of many rows; the values before it are fewer rows than the
    // room and are read sorted, that value's rows as one group.
    void readValues(const std::optional<QVariant> &beyond)
    {
        if (left() <= 0)
            return;
        const std::optional<QVariant> last = valueAt(beyond, left() - 1);
        if (last) {
            readRange(beyond, {}, last);
            readGroup(*last, {});
            return;
        }
        // Fewer rows than the room.
        if (beyond) {
            readRange(beyond, {}, {});
            return;
        }
        if (const std::optional<QVariant> first = valueAt({}, 0))
            readRange({}, first, {});
    }

    // The rows holding `value` (null: the nulls), with its arguments.
    QString holding(const QVariant &value, QVariantList &args) const
    {
        if (value.isNull())
            return field() + QStringLiteral(" IS NULL");
        args << value;
        return field() + QStringLiteral(" = ?");
    }

    // The same as a range of the field's index: SQLite, knowing only how
    // many rows a value has on average, reads a field of a few values (a
    // state) along another table for "= ?", every row of it when the value
    // is rare; a range it reads along the field's own index.
    QString holdingInIndex(const QVariant &value, QVariantList &args)
    {
        if (value.isNull())
            return m_part.nullsByKey ? nullsThroughKey(args) : holding(value, args);
        args << value << value;
        return QStringLiteral("%1 >= ? AND %1 <= ?").arg(field());
    }

    // The nulls of a name joined by a key (NullsByKey), as conditions on
    // the key its index reads.
    QString nullsThroughKey(QVariantList &args)
    {
        const NullsByKey &byKey = *m_part.nullsByKey;
        if (!m_unnamedKeys) {
            m_unnamedKeys = QVariantList{};
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            execOn(q, byKey.unnamedKeys.sql, byKey.unnamedKeys.args);
            while (q.next())
                *m_unnamedKeys << q.value(0);
            requireWholeRead(q);
        }
        QString condition = byKey.keyField + QStringLiteral(" IS NULL");
        if (!m_unnamedKeys->isEmpty()) {
            condition = QStringLiteral("(%1 OR %2 IN (%3))")
                            .arg(condition, byKey.keyField, placeholders(m_unnamedKeys->size(), QStringLiteral("?")));
            args << *m_unnamedKeys;
        }
        return condition;
    }

    // The rows holding `value` (null: the nulls) after the keys `afterKeys`
    // (empty: from the first), in the order of the keys, as far as there is
    // room. A group of a few rows is read through the field's index and
    // sorted. A larger one is walked along the keys, the list's own order,
    // while its rows come often enough there to fill the room within the
    // walk's budget (one of a few areas or states): reading a large group
    // through the field's index costs a look-up of each of its rows, walking
    // the keys a fraction of that per row. A group too sparse for the walk
    // is read through the field's index, and when it holds groupCap rows or
    // more, walked along the keys all the same.
    void readGroup(const QVariant &value, const QVariantList &afterKeys)
    {
        if (left() <= 0 || readSmallGroup(value, afterKeys, SeekingBatch::probeCap(m_limit)))
            return;
        const qsizetype before = m_positions.size();
        if (walkGroup(value, afterKeys, WalkFor::WhileDense))
            return;
        // The few rows walked come again below: read from where the walk
        // started, the group is found through the field's index alone (a
        // range of the keys beside it could lead the planner to read the
        // rows in the keys' order instead).
        m_positions.resize(before);
        if (!readSmallGroup(value, afterKeys, SeekingBatch::groupCap(m_limit)))
            walkGroup(value, afterKeys, WalkFor::ToTheEnd);
    }

    // The rows holding `value` after the keys `afterKeys`, read through the
    // field's index and sorted, when there are fewer than `cap` of them
    // there: then true. False, with nothing read, when there are more.
    bool readSmallGroup(const QVariant &value, const QVariantList &afterKeys, qint64 cap)
    {
        QVariantList args;
        QStringList terms{holdingInIndex(value, args)};
        if (!afterKeys.isEmpty())
            terms << keysAfterCondition(m_order, afterKeys, args);
        const BatchOrder places = byPlaces();
        // The window counts the rows the inner statement read, at most the cap.
        QSqlQuery q = run(QStringLiteral("SELECT dc_value, %1, COUNT(*) OVER () AS dc_group FROM (SELECT %2%3 WHERE %4 "
                                         "LIMIT ?) grouped ORDER BY %5 LIMIT ?")
                              .arg(places.keyFields.join(QStringLiteral(", ")), m_fields, fromPart(),
                                   terms.join(QStringLiteral(" AND ")), keyOrderTerms(places)),
                          args << cap << left());
        if (!q.next())
            return true;
        const int keys = int(m_order.keyFields.size());
        if (q.value(keys + 1).toLongLong() >= cap)
            return false;
        do
            m_positions << positionOf(q, keys);
        while (left() > 0 && q.next());
        return true;
    }

    enum class WalkFor { WhileDense, ToTheEnd };

    // Walks the part in the order of its keys after `afterKeys`, a statement
    // at a time, keeping the rows that hold `value`, until the room is full
    // or the part ends: then true. Walking while dense, it stops sooner, and
    // answers false, once the rows held so far say that filling the room
    // would walk more than the budget.
    bool walkGroup(const QVariant &value, QVariantList afterKeys, WalkFor walk)
    {
        // A first short statement tells a dense group from a sparse one cheaply.
        qint64 rows = walk == WalkFor::WhileDense ? SeekingBatch::firstWalkRows(m_limit) : SeekingBatch::walkRows(m_limit);
        qint64 walked = 0;
        qint64 held = 0;
        const int keys = int(m_order.keyFields.size());
        for (;;) {
            QVariantList heldArgs;
            const QString holds = holding(value, heldArgs);
            QVariantList args;
            const QString after = afterKeys.isEmpty() ? QString()
                                                      : QStringLiteral(" WHERE ") + keysAfterCondition(m_order, afterKeys, args);
            QSqlQuery q = run(QStringLiteral("SELECT %1, CASE WHEN %2 THEN 1 ELSE 0 END AS dc_held%3%4 ORDER BY %5 LIMIT ?")
                                  .arg(m_fields, holds, fromPart(), after, keyOrderTerms(m_order)),
                              args << rows, heldArgs);
            qint64 read = 0;
            while (q.next()) {
                ++read;
                const Position p = positionOf(q, keys);
                if (q.value(keys + 1).toInt() == 1) {
                    ++held;
                    m_positions << p;
                    if (left() <= 0)
                        return true;
                }
                afterKeys = p.keys;
            }
            if (read < rows)
                return true;
            walked += read;
            // At the density seen so far, the rows still to walk: left * walked / held.
            if (walk == WalkFor::WhileDense && left() * walked > held * SeekingBatch::walkBudget(m_limit))
                return false;
            rows = SeekingBatch::walkRows(m_limit);
        }
    }

    // The rows after the keys `afterKeys` (empty: from the first), in the
    // order of the keys, as far as there is room.
    void readAlongKeys(const QVariantList &afterKeys)
    {
        QVariantList args;
        const QString after = afterKeys.isEmpty() ? QString()
                                                  : QStringLiteral(" WHERE ") + keysAfterCondition(m_order, afterKeys, args);
        QSqlQuery q = run(QStringLiteral("SELECT %1%2%3 ORDER BY %4 LIMIT ?").arg(m_fields, fromPart(), after, keyOrderTerms(m_order)),
                          args << left());
        take(q);
    }

    const QSqlDatabase &m_db;
    const SeekPart &m_part;
    const BatchOrder &m_order;
    const qint64 m_limit;
    QString m_fields; // the sort value and the keys, as dc_value, dc_key0...
    QList<Position> m_positions;
    std::optional<QVariantList> m_unnamedKeys; // read once, at the first null group
};

// On PostgreSQL, the statements of the positions are planned with every
// join of the view open to reordering: the planner then starts from the
// sort field's table. Their few joins plan in milliseconds; the rows' own
// statement, with every join, would take seconds to plan so.
class OpenJoinOrder {
public:
    explicit OpenJoinOrder(const QSqlDatabase &db)
        : m_db(db), m_postgres(dialectOf(db) == Dialect::Postgres)
    {
        if (m_postgres)
            exec(m_db, QStringLiteral("SET LOCAL join_collapse_limit = 20; SET LOCAL from_collapse_limit = 20"));
    }
    // Back to the session's planning, for the rows' statement.
    void close()
    {
        if (m_postgres)
            exec(m_db, QStringLiteral("SET LOCAL join_collapse_limit TO DEFAULT; SET LOCAL from_collapse_limit TO DEFAULT"));
    }

private:
    const QSqlDatabase &m_db;
    const bool m_postgres;
};

} // namespace

SeekingBatch::SeekingBatch(QList<SeekPart> parts, BatchOrder order, QString rowKeyField)
    : m_parts(std::move(parts)), m_order(std::move(order)), m_rowKeyField(std::move(rowKeyField))
{
    Q_ASSERT(!m_parts.isEmpty() && IsPlainIdentifier(m_order.sortField) && m_order.keyFields.contains(m_rowKeyField));
}

BoundSql SeekingBatch::read(const QSqlDatabase &db, const QVariantList &after, qint64 limit) const
{
    const int rowKey = int(m_order.keyFields.indexOf(m_rowKeyField));
    QList<QJsonArray> rowKeys;
    OpenJoinOrder planning(db);
    for (const SeekPart &part : m_parts) {
        QJsonArray keys;
        for (const Position &p : PartPositions(db, part, m_order, limit).read(after))
            keys << p.keys.at(rowKey).toLongLong();
        rowKeys << keys;
    }
    planning.close();
    // Every part, each by its rows' keys (none: no rows), so that the
    // statement is the same text for every batch and has the result's fields
    // even when no row is left.
    const QString picked = dialect(db).inJsonIntegers(m_rowKeyField);
    BoundSql rows{QStringLiteral("SELECT * FROM ("), {}};
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        rows.sql += (i == 0 ? QString() : QStringLiteral(" UNION ALL "))
                    + QStringLiteral("SELECT * FROM (%1) part%2 WHERE %3").arg(m_parts.at(i).rows.sql, QString::number(i), picked);
        rows.args << m_parts.at(i).rows.args
                  << QString::fromUtf8(QJsonDocument(rowKeys.at(i)).toJson(QJsonDocument::Compact));
    }
    rows.sql += QStringLiteral(") merged") + batchOrderBy(m_order) + QStringLiteral(" LIMIT ?");
    rows.args << limit;
    return rows;
}

} // namespace dc::db
