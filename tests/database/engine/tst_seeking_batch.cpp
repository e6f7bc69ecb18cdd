#include "database/engine/BatchStatements.h"
#include "database/engine/SeekingBatch.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

namespace {

// 300 rows. Name: a value of 150 rows spread over the table (more than a
// group read through the index holds at a batch of 3), one of 30, five of a
// few rows each, one-row values, and nulls. Qty: a value of 210 rows, a
// few rows of 2 and 3, and one-row values. K, the first key, repeats.
void fill(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("CREATE TABLE t_seek (ID INTEGER PRIMARY KEY, K VARCHAR(4) NOT NULL, Name VARCHAR(20), "
                               "Qty INTEGER NOT NULL)"));
    for (int id = 1; id <= 300; ++id) {
        const int kind = id % 10;
        QVariant name;
        if (kind >= 1 && kind <= 5)
            name = QStringLiteral("中g");
        else if (kind == 6)
            name = QStringLiteral("b%1").arg(id % 5);
        else if (kind == 7)
            name = QStringLiteral("a");
        else if (kind == 8)
            name = QStringLiteral("z%1").arg(id);
        else if (kind == 9 && id > 100)
            name = QStringLiteral("m");
        const int qty = kind <= 7 && kind != 0 ? 1 : kind == 8 ? id : kind == 9 ? 2 : 3;
        db::exec(d, QStringLiteral("INSERT INTO t_seek VALUES (?, ?, ?, ?)"),
                 {id, QStringLiteral("k%1").arg(id % 4), name.isNull() ? QVariant(QMetaType::fromType<QString>()) : name, qty});
    }
}

// 400 rows whose groups lie unevenly along the keys (K, then ID): "early"
// on most rows of IDs up to 200, "late" on every row after 200 (none where
// a walk along the keys starts, then a group larger than a batch holds
// through the index), "rare" on one row in ten up to 200, and nulls.
void fillUneven(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("CREATE TABLE t_uneven (ID INTEGER PRIMARY KEY, K VARCHAR(4) NOT NULL, Name VARCHAR(20), "
                               "Qty INTEGER NOT NULL)"));
    for (int id = 1; id <= 400; ++id) {
        QVariant name(QMetaType::fromType<QString>());
        if (id > 200)
            name = QStringLiteral("late");
        else if (id % 10 == 0)
            name = QStringLiteral("rare");
        else if (id % 10 != 5)
            name = QStringLiteral("early");
        db::exec(d, QStringLiteral("INSERT INTO t_uneven VALUES (?, ?, ?, ?)"),
                 {id, QStringLiteral("k%1").arg(id % 4), name, id > 200 ? 1 : 2});
    }
}

// 300 rows naming a staff member by key, as the search's rows do: most by
// a key of the staff, one in ten by no key, one in ten by a key that names
// nobody in t_staff_some (a member removed) but somebody in t_staff_all.
void fillStaffKeys(const QSqlDatabase &d)
{
    for (const QString &table : {QStringLiteral("t_staff_some"), QStringLiteral("t_staff_all")}) {
        db::exec(d, QStringLiteral("CREATE TABLE %1 (StaffID VARCHAR(10) NOT NULL PRIMARY KEY, StaffName VARCHAR(20) NOT NULL)")
                        .arg(table));
        QStringList keys{QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")};
        if (table == QLatin1String("t_staff_all"))
            keys << QStringLiteral("X1") << QStringLiteral("X2");
        for (const QString &key : keys)
            db::exec(d, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table), {key, QStringLiteral("n") + key});
    }
    db::exec(d, QStringLiteral("CREATE TABLE t_staffed (ID INTEGER PRIMARY KEY, K VARCHAR(4) NOT NULL, StaffKey VARCHAR(10))"));
    db::exec(d, QStringLiteral("CREATE INDEX IX_Staffed_Key ON t_staffed (StaffKey)"));
    for (int id = 1; id <= 300; ++id) {
        QVariant key(QMetaType::fromType<QString>());
        if (id % 10 == 5)
            key = QStringLiteral("X%1").arg(id % 3 == 0 ? 1 : 2);
        else if (id % 10 != 0)
            key = QStringLiteral("S%1").arg(id % 3);
        db::exec(d, QStringLiteral("INSERT INTO t_staffed VALUES (?, ?, ?)"), {id, QStringLiteral("k%1").arg(id % 4), key});
    }
}

const QString kColumns = QStringLiteral("ID, K, Name, Qty");

// The parts a result is read in: the whole table; its odd and even IDs;
// the odd ones and the even ones as a part that lacks Name.
QList<db::SeekPart> partsOf(const QString &layout, const QString &field, db::PartNulls nulls,
                            const QString &table = QStringLiteral("t_seek"))
{
    const QString all = QStringLiteral("SELECT %1 FROM %2").arg(kColumns, table);
    const QString odd = QStringLiteral("SELECT %1 FROM %2 WHERE ID % 2 = 1").arg(kColumns, table);
    const QString even = QStringLiteral("SELECT %1 FROM %2 WHERE ID % 2 = 0").arg(kColumns, table);
    if (layout == QLatin1String("one"))
        return {{{all, {}}, nulls}};
    if (layout == QLatin1String("two"))
        return {{{odd, {}}, nulls}, {{even, {}}, nulls}};
    const QString lacking =
        QStringLiteral("SELECT ID, K, CAST(NULL AS VARCHAR(20)) AS Name, Qty FROM %1 WHERE ID % 2 = 0").arg(table);
    return {{{odd, {}}, nulls}, {{lacking, {}}, field == QLatin1String("Name") ? db::PartNulls::Every : nulls}};
}

// Every row of `parts`, sorted by the database in one statement.
QList<int> sortedAtOnce(const QSqlDatabase &d, const QList<db::SeekPart> &parts, const db::BatchOrder &order)
{
    QStringList arms;
    for (const db::SeekPart &p : parts)
        arms << p.rows.sql;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT ID FROM (%1) u").arg(arms.join(QStringLiteral(" UNION ALL ")))
                                  + db::batchOrderBy(order));
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Every row of `parts` in `order`, read batch by batch of `limit` rows,
// each batch on from the last row of the one before.
QList<int> readInBatches(const QSqlDatabase &d, const QList<db::SeekPart> &parts, const db::BatchOrder &order, int limit)
{
    const db::SeekingBatch seeking(parts, order, QStringLiteral("ID"));
    QList<int> read;
    QVariantList after;
    for (;;) {
        db::BatchReadTransaction transaction(d, db::BatchReadTransaction::Plan::SeekingSortField);
        const db::BoundSql batch = seeking.read(d, after, limit);
        QSqlQuery q = db::exec(d, batch.sql, batch.args);
        int rows = 0;
        while (q.next()) {
            ++rows;
            read << q.value(QStringLiteral("ID")).toInt();
            after = {q.value(order.sortField), q.value(QStringLiteral("K")), q.value(QStringLiteral("ID"))};
        }
        transaction.commit();
        if (rows > limit)
            return {-1}; // never equal to a sorted result
        if (rows < limit)
            return read;
    }
}

} // namespace

// Batches read along the sort field's index list the rows the database
// lists sorting the whole result at once, on both databases.
class TstSeekingBatch : public QObject {
    Q_OBJECT
    test::TestDatabase m_db;

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        fill(m_db.db());
        fillUneven(m_db.db());
        fillStaffKeys(m_db.db());
    }

    // Both ways, at batch sizes that end batches inside groups of ties, a
    // group read through the index and one read along the keys, the nulls
    // (first going up, last going down), and a part that lacks the field.
    void batchesListTheWholeSortedResult_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("limit");
        for (const char *layout : {"one", "two", "lacking"})
            for (const char *field : {"Name", "Qty"})
                for (const int limit : {3, 7})
                    QTest::addRow("%s, %s, %d a batch", field, layout, limit)
                        << QString::fromLatin1(field) << QString::fromLatin1(layout) << limit;
    }
    void batchesListTheWholeSortedResult()
    {
        QFETCH(QString, field);
        QFETCH(QString, layout);
        QFETCH(int, limit);
        const QSqlDatabase d = m_db.db();
        const db::PartNulls nulls = field == QLatin1String("Qty") ? db::PartNulls::None : db::PartNulls::Some;
        const QList<db::SeekPart> parts = partsOf(layout, field, nulls);
        for (const Qt::SortOrder direction : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            const db::BatchOrder order{field, direction, {QStringLiteral("K"), QStringLiteral("ID")}, Qt::AscendingOrder};
            QCOMPARE(readInBatches(d, parts, order, limit), sortedAtOnce(d, parts, order));
        }
    }

    // Groups that are dense along the keys in one place and absent in
    // another: a group the walk along the keys meets too seldom where it
    // starts and then reads through the index (a small one) or walks on
    // (one larger than the batch holds there), each spanning several
    // batches, both ways, with nulls, in one part or two.
    void unevenGroupsListTheWholeSortedResult_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("limit");
        for (const char *layout : {"one", "two", "lacking"})
            for (const int limit : {3, 7})
                QTest::addRow("%s, %d a batch", layout, limit) << QString::fromLatin1(layout) << limit;
    }
    void unevenGroupsListTheWholeSortedResult()
    {
        QFETCH(QString, layout);
        QFETCH(int, limit);
        const QSqlDatabase d = m_db.db();
        const QString field = QStringLiteral("Name");
        const QList<db::SeekPart> parts = partsOf(layout, field, db::PartNulls::Some, QStringLiteral("t_uneven"));
        for (const Qt::SortOrder direction : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            const db::BatchOrder order{field, direction, {QStringLiteral("K"), QStringLiteral("ID")}, Qt::AscendingOrder};
            QCOMPARE(readInBatches(d, parts, order, limit), sortedAtOnce(d, parts, order));
        }
    }

    // A staff name's nulls found through its key (no key, or one naming
    // nobody; with every key naming somebody, no key alone), in batches
    // that end inside the nulls, both ways, in one part or two.
    void staffNamesByKeyListTheWholeSortedResult_data()
    {
        QTest::addColumn<QString>("staff");
        QTest::addColumn<bool>("twoParts");
        QTest::addColumn<int>("limit");
        for (const char *staff : {"t_staff_some", "t_staff_all"})
            for (const bool twoParts : {false, true})
                for (const int limit : {3, 7})
                    QTest::addRow("%s, %s, %d a batch", staff, twoParts ? "two parts" : "one part", limit)
                        << QString::fromLatin1(staff) << twoParts << limit;
    }
    void staffNamesByKeyListTheWholeSortedResult()
    {
        QFETCH(QString, staff);
        QFETCH(bool, twoParts);
        QFETCH(int, limit);
        const QSqlDatabase d = m_db.db();
        const QString rows = QStringLiteral("SELECT r.ID, r.K, r.StaffKey, s.StaffName AS Name FROM t_staffed r "
                                            "LEFT JOIN %1 s ON s.StaffID = r.StaffKey")
                                 .arg(staff);
        const db::NullsByKey byKey{
            QStringLiteral("StaffKey"),
            {QStringLiteral("SELECT DISTINCT StaffKey FROM t_staffed r WHERE StaffKey IS NOT NULL "
                            "AND NOT EXISTS (SELECT 1 FROM %1 s WHERE s.StaffID = r.StaffKey)")
                 .arg(staff),
             {}}};
        QList<db::SeekPart> parts{{{rows, {}}, db::PartNulls::Some, byKey}};
        if (twoParts)
            parts = {{{rows + QStringLiteral(" WHERE r.ID % 2 = 1"), {}}, db::PartNulls::Some, byKey},
                     {{rows + QStringLiteral(" WHERE r.ID % 2 = 0"), {}}, db::PartNulls::Some, byKey}};
        for (const Qt::SortOrder direction : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            const db::BatchOrder order{QStringLiteral("Name"), direction, {QStringLiteral("K"), QStringLiteral("ID")},
                                       Qt::AscendingOrder};
            QCOMPARE(readInBatches(d, parts, order, limit), sortedAtOnce(d, parts, order));
        }
    }
};

QTEST_GUILESS_MAIN(TstSeekingBatch)
#include "tst_seeking_batch.moc"
