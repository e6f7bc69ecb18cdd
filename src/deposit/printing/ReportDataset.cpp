/*
 * Holds rows from a query, or rows the code composes, as a plain table with lower-cased field
 * names, read by row and field name. fromQuery copies the remaining rows of an executed query,
 * optionally filtered, and fromRows builds its columns from every key seen.
 */
#include "deposit/printing/ReportDataset.h"

namespace dc::deposit {

ReportDataset ReportDataset::fromQuery(QSqlQuery &query, const std::function<bool(const QSqlRecord &)> &keep)
{
    ReportDataset d;
    const QSqlRecord header = query.record();
    for (int i = 0; i < header.count(); ++i)
        d.m_fields << header.fieldName(i).toLower();
    while (query.next()) {
        // The filter sees the whole record, and rejected rows are skipped rather than stored.
        if (keep && !keep(query.record()))
            continue;
        QVariantList row;
        row.reserve(d.m_fields.size());
        for (int i = 0; i < d.m_fields.size(); ++i)
            row << query.value(i);
        d.m_rows << row;
    }
    return d;
}

ReportDataset ReportDataset::fromRows(const QList<QVariantMap> &rows)
{
    ReportDataset d;
    for (const QVariantMap &r : rows) {
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            if (!d.m_fields.contains(it.key().toLower()))
                d.m_fields << it.key().toLower();
        }
    }
    for (const QVariantMap &r : rows) {
        // Columns are the union of all rows' keys, and a key that a row lacks stays an invalid
        // QVariant. Example: {A:1} and {b:2} give fields a and b, and the first row is [1,
        // invalid].
        QVariantList row(d.m_fields.size());
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            row[d.m_fields.indexOf(it.key().toLower())] = it.value();
        d.m_rows << row;
    }
    return d;
}

int ReportDataset::fieldIndex(const QString &field) const
{
    return static_cast<int>(m_fields.indexOf(field.toLower()));
}

QVariant ReportDataset::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    // An out-of-range row or an unknown field gives an invalid QVariant.
    if (row < 0 || row >= m_rows.size() || i < 0)
        return {};
    return m_rows[row][i];
}

} // namespace dc::deposit
