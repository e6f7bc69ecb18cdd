/*
 * Builds the SQL for the report windows' look-up lists and for the two reports read in batches.
 * The goods look-ups all start from one shared SELECT and append their own WHERE. Some are fixed
 * strings built once. Others are BoundSql pairs whose placeholder and argument are added together.
 * The batch builders wrap a statement from the database layer into a GridBatchQuery with a batch
 * size.
 */
#include "deposit/reports/ReportQueries.h"

#include "core/SqlRoutines.h"

namespace dc::deposit {

namespace {

// Deliberately has no WHERE, so every builder below appends its own clause starting with " WHERE".
const QString kGoods =
    QStringLiteral("SELECT WineMaterialID, MaterialCode, MaterName, MaterialSpellCode FROM BL_TBL_MaterialCode");

} // namespace

QString storageUnitName(int storageUnitId)
{
    return GetSQLString(QStringLiteral("SELECT StorageName FROM BL_TBL_StorageUnit WHERE StorageUnitId = ?"),
                        {storageUnitId});
}

const QString &goodsSortLookupSql()
{
    // Function-local static: built on the first call and returned by reference, so callers must
    // not modify it.
    static const QString sql = QStringLiteral("SELECT MaterialSortID, MaterialSortCode, MaterialSortName, MaterialSortPy "
                                              "FROM BL_TBL_Material_Sort WHERE SortStatus <> 2");
    return sql;
}

const QString &goodsInUseLookupSql()
{
    static const QString sql = QStringLiteral("SELECT WineMaterialID, MaterialSpellCode, MaterName, MaterialUnit "
                                              "FROM BL_TBL_MaterialCode WHERE MaterialCodeStatus = 0");
    return sql;
}

const QString &stockGoodsLookupSql()
{
    // Appended to kGoods once, on the first call.
    static const QString sql = kGoods + QStringLiteral(" WHERE IsParticipateStorage = 0 AND MaterialCodeStatus <> 2");
    return sql;
}

db::BoundSql goodsOfSortLookup(std::optional<int> sortId)
{
    // The "?" and its argument are added in the same branch, so the placeholder count always
    // matches args. For example, sortId 7 gives "... WHERE MaterialCodeStatus <> 2 AND
    // MaterialSortID = ?" with args [7].
    db::BoundSql q{kGoods + QStringLiteral(" WHERE MaterialCodeStatus <> 2"), {}};
    if (sortId) {
        q.sql += QStringLiteral(" AND MaterialSortID = ?");
        q.args << *sortId;
    }
    return q;
}

db::BoundSql movementGoodsLookup(std::optional<int> sortId)
{
    // Unlike goodsOfSortLookup, no category means no WHERE at all, so deleted goods (status 2) are
    // listed too.
    if (!sortId)
        return {kGoods, {}};
    return {kGoods + QStringLiteral(" WHERE MaterialCodeStatus <> 2 AND MaterialSortID = ?"), {*sortId}};
}

GridBatchQuery circulationBatches(const db::ConsignCirculateQuery &query, int batchSize)
{
    // The statement and the parts passed last both come from the same query, so they agree on its
    // filters.
    const db::BoundSql statement = db::ConsignCirculateStatement(query);
    return {statement.sql,
            statement.args,
            {QStringLiteral("OperationDatetime"), QStringLiteral("ConsignationDetailID"), QStringLiteral("EntryKey")},
            batchSize,
            db::ConsignCirculateParts(query)};
}

GridBatchQuery residualBatches(const QDateTime &begin, const QDateTime &end, int batchSize)
{
    // acnRAZCharge() is passed in with the period; both reads come from one call, so they share
    // the same period.
    const db::ResidualConsignationReads reads = db::ResidualConsignationStatements(acnRAZCharge(), begin, end);
    GridBatchQuery q{reads.whole.sql,
                     reads.whole.args,
                     {QStringLiteral("HappenDate"), QStringLiteral("ConsignationVoucher"), QStringLiteral("ConsignationDetailID"),
                      QStringLiteral("DrawKey")},
                     batchSize};
    // Set after construction because the brace initializer above stops at batchSize.
    q.rowsFrom = reads.from;
    return q;
}

} // namespace dc::deposit
