#pragma once

#include <QList>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace dc::deposit {

// The rows a template sees under one name. Field names are matched without
// regard to case: PostgreSQL gives unquoted column names in lower case.
class ReportDataset {
public:
    ReportDataset() = default;
    // Reads the rows of an executed query that `keep` accepts (every row
    // when it is empty).
    static ReportDataset fromQuery(QSqlQuery &query,
                                   const std::function<bool(const QSqlRecord &)> &keep = {});
    // Rows given directly (fixtures, values the code composes).
    static ReportDataset fromRows(const QList<QVariantMap> &rows);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // An invalid QVariant for a row or field that does not exist.
    QVariant value(int row, const QString &field) const;

private:
    int fieldIndex(const QString &field) const;

    QStringList m_fields; // lower case
    QList<QVariantList> m_rows;
};

} // namespace dc::deposit
