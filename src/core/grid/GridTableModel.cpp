#include "core/grid/GridTableModel.h"

#include "core/failures/DatabaseGuard.h"
#include "core/SqlRoutines.h"
#include "database/engine/BatchStatements.h"
#include "database/engine/Dialect.h"
#include "database/engine/ResultRows.h"
#include "database/engine/Sql.h"

#include <QCollator>
#include <QSqlField>
#include <QSqlRecord>

#include <atomic>

namespace dc {

QString GridTableModel::nextKeptTableName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("dc_kept_rows_%1").arg(++serial);
}

GridTableModel::~GridTableModel()
{
    // Not a guard: nothing is shown or reopened while the window goes; a
    // copy that cannot be dropped goes with its connection.
    if (!m_kept.isHeld() || !QSqlDatabase::contains(QLatin1String(kSharedConnection)))
        return;
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(kSharedConnection), false);
    if (!db.isOpen())
        return;
    try {
        m_kept.drop(db);
    } catch (const db::SqlFailure &) {
    }
}

void GridTableModel::releaseKept()
{
    if (m_kept.isHeld())
        GuardDatabaseQuietly(QStringLiteral("DataGrid"), [this] { m_kept.drop(acnRAZCharge()); });
}

void GridTableModel::keepSorted()
{
    if (m_batch->seeksSortField(m_batchSortField))
        releaseKept();
    else
        m_kept.sort(acnRAZCharge(), *m_batch, m_batchSortField, m_batchSortOrder);
}

void GridTableModel::setFieldKind(const QString &fieldName, FieldKind kind)
{
    m_declaredKinds.insert(fieldName.toLower(), kind);
}

FieldKind GridTableModel::kindOf(const QString &lowerName, int metaType) const
{
    if (m_declaredKinds.contains(lowerName))
        return m_declaredKinds.value(lowerName);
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

namespace {

// A column the driver could not type (SQLite types an expression, or a
// NUMERIC column, by text or by its first row) takes its kind from every
// value it holds: whole numbers only, numbers, or text.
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

void GridTableModel::loadFrom(QSqlQuery &query)
{
    releaseKept();
    beginResetModel();
    m_batch.reset();
    m_moreRows = false;
    readFieldsAndRows(query);
    endResetModel();
}

void GridTableModel::readFieldsAndRows(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_kinds.clear();
    m_rows.clear();
    // A kept sorted copy adds each row's place after the fields.
    const int fields = rec.count() - (m_kept.isHeld() ? 1 : 0);
    for (int i = 0; i < fields; ++i) {
        const QString name = rec.fieldName(i);
        m_fieldNames << name;
        if (!m_fieldIndex.contains(name.toLower()))
            m_fieldIndex.insert(name.toLower(), i);
        m_kinds << kindOf(name.toLower(), rec.field(i).metaType().id());
    }
    m_rows = readRows(query);
    for (int i = 0; i < m_kinds.size(); ++i)
        if (!m_declaredKinds.contains(m_fieldNames.at(i).toLower()))
            m_kinds[i] = kindFromValues(m_kinds.at(i), m_rows, i);
}

QStringList GridTableModel::batchOrderFields() const
{
    QStringList fields = m_batch->keyFields;
    if (!m_batchSortField.isEmpty())
        fields.prepend(m_batchSortField);
    return fields;
}

QVector<QVector<QVariant>> GridTableModel::readRows(QSqlQuery &query, const std::function<void(qint64)> &progress)
{
    constexpr int kProgressStep = 1000;
    const qsizetype fields = m_fieldNames.size();
    QVector<int> keyColumns;
    if (query.record().count() > fields)
        keyColumns << int(fields); // the place in the kept sorted copy
    else if (m_batch)
        for (const QString &name : batchOrderFields())
            keyColumns << fieldIndex(name);
    QVector<QVector<QVariant>> rows;
    db::SharedTexts shared(fields);
    while (query.next()) {
        QVector<QVariant> row(fields);
        for (int i = 0; i < fields; ++i) {
            QVariant v = query.value(i);
            if (m_kinds.at(i) == FieldKind::DateTime && !v.isNull())
                v = db::toDateTime(v);
            shared.share(i, v);
            row[i] = std::move(v);
        }
        rows.append(std::move(row));
        if (progress && rows.size() % kProgressStep == 0)
            progress(m_rows.size() + rows.size());
        if (!keyColumns.isEmpty()) {
            // Bound again as read (a date-time as the database's own text).
            m_lastKey.clear();
            for (const int c : keyColumns)
                m_lastKey << query.value(c);
        }
    }
    return rows;
}

void GridTableModel::execBatch(QSqlQuery &query, bool fromStart, qint64 limit) const
{
    const db::BoundSql statement = m_kept.isHeld()
        ? m_kept.batch(fromStart ? 0 : m_lastKey.value(0).toLongLong(), limit)
        : m_batch->batch(m_batchSortField, m_batchSortOrder, fromStart ? QVariantList() : m_lastKey, limit);
    query.setForwardOnly(true);
    db::execOn(query, statement.sql, statement.args);
}

void GridTableModel::loadFirstBatch(const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order)
{
    releaseKept();
    beginResetModel();
    m_batch = query;
    m_batchSortField = IsPlainIdentifier(sortField) ? sortField : QString();
    m_batchSortOrder = order;
    m_moreRows = false;
    m_lastKey.clear();
    try {
        if (!m_batchSortField.isEmpty())
            keepSorted();
        QSqlQuery q(acnRAZCharge());
        db::BatchReadTransaction read(acnRAZCharge());
        execBatch(q, true, query.batchSize);
        readFieldsAndRows(q);
        q.finish();
        read.commit();
    } catch (const db::SqlFailure &) {
        // Not a guard: the model ends its reset empty; the caller's guard reports.
        m_batch.reset();
        m_rows.clear();
        endResetModel();
        throw;
    }
    m_moreRows = m_rows.size() >= query.batchSize;
    if (!m_moreRows)
        m_batch.reset(); // all there: sorts and sums stay in memory
    endResetModel();
    if (!m_batch)
        releaseKept();
}

bool GridTableModel::sortBatches(const QString &fieldName, Qt::SortOrder order)
{
    const int f = fieldIndex(fieldName);
    if (!m_batch || fieldName.isEmpty() || f < 0 || !IsPlainIdentifier(m_fieldNames.at(f)))
        return false;
    beginResetModel();
    m_batchSortField = m_fieldNames.at(f);
    m_batchSortOrder = order;
    m_rows.clear();
    m_moreRows = false;
    m_lastKey.clear();
    try {
        keepSorted();
        QSqlQuery q(acnRAZCharge());
        db::BatchReadTransaction read(acnRAZCharge());
        execBatch(q, true, m_batch->batchSize);
        m_rows = readRows(q);
        q.finish();
        read.commit();
    } catch (const db::SqlFailure &) {
        // Not a guard: the model ends its reset; the caller's guard reports.
        endResetModel();
        throw;
    }
    m_moreRows = m_rows.size() >= m_batch->batchSize;
    endResetModel();
    return true;
}

void GridTableModel::appendRows(QVector<QVector<QVariant>> rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    endInsertRows();
}

void GridTableModel::loadEveryRow(const std::function<void(qint64)> &total, const std::function<void(qint64)> &progress)
{
    if (!m_batch)
        return;
    const QSqlDatabase db = acnRAZCharge();
    db::exec(db, db::dialect(db).beginSnapshotRead());
    db::TransactionScope snapshot(db);
    const db::BoundSql count = m_batch->totals();
    total(db::scalar(db, count.sql, count.args).toLongLong());
    // From the query itself, not the kept sorted copy: the rows as they are
    // now, as counted.
    const db::BoundSql every = m_batch->everyRow(m_batchSortField, m_batchSortOrder);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    db::execOn(q, every.sql, every.args);
    beginResetModel();
    m_rows.clear();
    m_moreRows = false;
    try {
        m_rows = readRows(q, progress);
    } catch (const db::SqlFailure &) {
        endResetModel();
        throw;
    }
    endResetModel();
    q.finish();
    snapshot.commit();
    releaseKept(); // every row is here
}

bool GridTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_moreRows;
}

void GridTableModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The view asks while it scrolls: a failure stops the batches and tells
    // the operator once, instead of asking again at every scroll.
    m_moreRows = false;
    GuardDatabase(QStringLiteral("DataGrid"), [this] {
        QSqlQuery q(acnRAZCharge());
        db::BatchReadTransaction read(acnRAZCharge());
        execBatch(q, false, m_batch->batchSize);
        QVector<QVector<QVariant>> rows = readRows(q);
        q.finish();
        read.commit();
        m_moreRows = rows.size() >= m_batch->batchSize;
        appendRows(std::move(rows));
    });
}

void GridTableModel::setRows(const QStringList &fieldNames, const QVector<QVector<QVariant>> &rows)
{
    releaseKept();
    beginResetModel();
    m_batch.reset();
    m_moreRows = false;
    m_fieldNames = fieldNames;
    m_fieldIndex.clear();
    m_kinds.clear();
    for (int i = 0; i < fieldNames.size(); ++i) {
        if (!m_fieldIndex.contains(fieldNames.at(i).toLower()))
            m_fieldIndex.insert(fieldNames.at(i).toLower(), i);
        const QString lower = fieldNames.at(i).toLower();
        const FieldKind kind = kindOf(lower, QMetaType::UnknownType);
        m_kinds << (m_declaredKinds.contains(lower) ? kind : kindFromValues(kind, rows, i));
    }
    m_rows = rows;
    endResetModel();
}

void GridTableModel::clearRows()
{
    releaseKept();
    beginResetModel();
    m_batch.reset();
    m_moreRows = false;
    m_rows.clear();
    endResetModel();
}

void GridTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void GridTableModel::moveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_columns.size() || to >= m_columns.size())
        return;
    beginResetModel();
    m_columns.move(from, to);
    endResetModel();
}

void GridTableModel::setColumnTitle(int column, const QString &title)
{
    m_columns[column].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int GridTableModel::fieldIndex(const QString &fieldName) const
{
    return m_fieldIndex.value(fieldName.toLower(), -1);
}

FieldKind GridTableModel::fieldKind(const QString &fieldName) const
{
    const int f = fieldIndex(fieldName);
    if (f >= 0)
        return m_kinds.at(f);
    return m_declaredKinds.value(fieldName.toLower(), FieldKind::Other);
}

QVariant GridTableModel::columnValue(int row, int column) const
{
    const int f = fieldIndex(m_columns.at(column).fieldName);
    return f < 0 || m_columns.at(column).fieldName.isEmpty() ? QVariant() : m_rows.at(row).at(f);
}

QString GridTableModel::displayText(const QVariant &value, const GridColumn &column) const
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (column.decimals >= 0) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (ok)
            return QString::number(d, 'f', column.decimals);
    }
    return value.toString();
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(columnValue(index.row(), index.column()), m_columns.at(index.column()));
    case Qt::EditRole:
        return columnValue(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

GridTableModel *GridRowsProxy::table() const
{
    return static_cast<GridTableModel *>(sourceModel());
}

void GridRowsProxy::setFilter(const GridFilter &filter)
{
    m_filter = filter;
    invalidateFilter();
}

bool GridRowsProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    for (const GridCondition &c : m_filter.conditions) {
        const int f = table()->fieldIndex(c.fieldName);
        if (f < 0 || !c.accepts(table()->fieldValue(sourceRow, f)))
            return false;
    }
    return true;
}

bool GridRowsProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    switch (table()->fieldKind(table()->columns().at(left.column()).fieldName)) {
    case FieldKind::Integer:
        return a.toLongLong() < b.toLongLong();
    case FieldKind::Number:
        return a.toString().toDouble() < b.toString().toDouble();
    case FieldKind::DateTime:
        return a.toDateTime() < b.toDateTime();
    default: {
        // Chinese text in the order people look it up (pinyin), not by code point.
        static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        return collator.compare(a.toString(), b.toString()) < 0;
    }
    }
}

} // namespace dc
