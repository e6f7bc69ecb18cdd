#include "core/grid/GridBatchQuery.h"

#include <QRegularExpression>

namespace dc {

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

db::BoundSql GridBatchQuery::batch(const QString &sortField, Qt::SortOrder order, qint64 offset, qint64 limit) const
{
    QStringList terms;
    if (!sortField.isEmpty()) {
        Q_ASSERT(IsPlainIdentifier(sortField));
        terms << sortField
                     + (order == Qt::AscendingOrder ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST"));
    }
    for (const QString &key : keyFields) {
        Q_ASSERT(IsPlainIdentifier(key));
        terms << key + QStringLiteral(" ASC NULLS FIRST");
    }
    db::BoundSql q{sql + QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ? OFFSET ?"),
               args};
    q.args << limit << offset;
    return q;
}

db::BoundSql GridBatchQuery::count() const
{
    return {QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(") batched"), args};
}

} // namespace dc
