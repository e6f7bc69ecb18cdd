/*
 * Holds a query's rows in memory as a Qt table model and loads them through reads run on a reader
 * thread. Rows come either whole (loadQuery, setRows) or in batches keyed on the sort field and
 * then the key fields. Every database read goes through read(), which cancels a read of the grid
 * still waiting, drops stale kept copies on the reader before the work, and reports Done,
 * Cancelled or Overtaken. Batch mode is the presence of m_batch: loadFirstBatch and sortBatches
 * set it, fetchMore appends batches from m_lastKey, loadEveryRow rereads the whole result in one
 * transaction, and endBatches leaves it. Rows that replace those shown are taken in between
 * beginReplacingRows and endReplacingRows, whose counter lets a late fetchMore discard its batch.
 */
#include "core/grid/GridTableModel.h"

#include "core/failures/DatabaseGuard.h"
#include "core/SqlRoutines.h"
#include "core/grid/LongRead.h"
#include "database/engine/BatchStatements.h"
#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"

#include <QLocale>
#include <QScopeGuard>
#include <QWidget>

#include <atomic>

namespace dc {

namespace {

// The source GuardDatabase reports fetchMore's failures under.
const QString kSource = QStringLiteral("DataGrid");
// The texts handed to read() for a query or batch, a sort, and a whole read, in that order.
const QString kReading = QStringLiteral("正在查询，请稍候......");
const QString kSorting = QStringLiteral("正在排序，请稍候......");
const QString kReadingAll = QStringLiteral("正在读取数据，请稍候......");

// A read of the whole result (a sort's copy, print, export) takes this many
// batches' rows per statement: few statements, each well within the
// server's time limit.
constexpr qint64 kWholeReadBatches = 10;

// With a batchSize of 500, each statement of a whole read asks for 5000 rows.
qint64 wholeReadRows(const GridBatchQuery &query)
{
    return kWholeReadBatches * query.batchSize;
}

// Each call yields a new table name from a process-wide atomic counter, so calls on any thread get
// distinct numbers; the first name ends in 1.
QString nextKeptTableName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("dc_kept_rows_%1").arg(++serial);
}

} // namespace

GridTableModel::GridTableModel(QWidget *grid)
    : QAbstractTableModel(grid)
    , m_grid(grid)
{
}

// The reader goes with its connection, and the kept copies with that.
GridTableModel::~GridTableModel() = default;

// Created on first use, so a model that never reads starts no reader thread.
db::ReaderThread &GridTableModel::reader()
{
    if (!m_reader)
        m_reader = std::make_unique<db::ReaderThread>(QLatin1String(kSharedConnection));
    return *m_reader;
}

GridTableModel::ReadEnd GridTableModel::read(const QString &text, db::ReaderThread::Work work)
{
    // A read still waiting here is one this read began inside the wait of:
    // it is cancelled, and its waiter takes nothing in.
    CancelLongReadsOf(m_grid);
    // The read's own number: if a nested read begins during this one's wait, m_readsBegun moves
    // past it, and the outcome below becomes Overtaken.
    const quint64 begun = ++m_readsBegun;
    ++m_readsWaiting;
    // Decremented on every exit, a throw included; canFetchMore refuses while this count is above
    // zero.
    const auto waited = qScopeGuard([this] { --m_readsWaiting; });
    // The stale copies move into this read alone, so a read nested in its wait does not take the
    // same copies too.
    KeptCopies stale;
    stale.swap(m_stale);
    bool ran = false;
    try {
        ran = RunLongRead(m_grid, reader(), text, [&](const QSqlDatabase &db, db::ReadJob &job) {
            dropQuietly(db, stale);
            work(db, job);
        });
    } catch (const db::SqlFailure &) {
        m_stale << stale; // dropped by the next read, if not yet
        throw;
    }
    if (ran)
        return ReadEnd::Done;
    // Copies not known to be dropped go back to m_stale for the next read.
    m_stale << stale;
    // Read A takes begun 1, read B starts inside A's wait and makes m_readsBegun 2: A's wait
    // returns false and 1 != 2, so A ends Overtaken, while B, if cancelled, ends Cancelled.
    return begun == m_readsBegun ? ReadEnd::Cancelled : ReadEnd::Overtaken;
}

bool GridTableModel::runRead(const QString &text, db::ReaderThread::Work work)
{
    return read(text, std::move(work)) == ReadEnd::Done;
}

void GridTableModel::beginReplacingRows()
{
    // fetchMore compares this count before and after its wait, so a batch of rows that were
    // meanwhile replaced is discarded.
    ++m_rowsReplaced;
    // Passing rows worked out for the old rows never outlive them; loadEveryRow sets new ones only
    // after this call.
    m_rowsPassing.reset();
    beginResetModel();
}

std::optional<QVector<int>> GridTableModel::takeRowsPassing(const GridFilter &filter)
{
    std::optional<RowsPassing> taken;
    // The swap empties the member, so the result is handed out at most once, and only for an equal
    // filter.
    taken.swap(m_rowsPassing);
    if (!taken || taken->filter != filter)
        return std::nullopt;
    return std::move(taken->rows);
}

void GridTableModel::endReplacingRows()
{
    endResetModel();
}

// Null entries are skipped: keptCopyFor gives null for a plan without a kept copy, and such nulls
// reach m_stale. Failures are swallowed.
void GridTableModel::dropQuietly(const QSqlDatabase &db, const KeptCopies &copies)
{
    for (const std::shared_ptr<KeptSortedRows> &kept : copies) {
        try {
            if (kept)
                kept->drop(db);
        } catch (const db::SqlFailure &) {
        }
    }
}

bool GridTableModel::readsKept(const BatchPlan &plan)
{
    // A kept copy is read only when there is a sort field and the query cannot seek along it;
    // unsorted batches read along the key fields.
    return !plan.sortField.isEmpty() && !plan.query.seeksSortField(plan.sortField);
}

std::shared_ptr<KeptSortedRows> GridTableModel::keptCopyFor(const BatchPlan &plan)
{
    return readsKept(plan) ? std::make_shared<KeptSortedRows>(nextKeptTableName()) : nullptr;
}

GridTableModel::KeptCopies GridTableModel::keptNow() const
{
    return m_batch && m_batch->kept ? KeptCopies{m_batch->kept} : KeptCopies{};
}

void GridTableModel::endBatches()
{
    // The copy cannot be dropped here on the GUI thread: it lives on the reader's connection, so
    // the next read drops it.
    m_stale << keptNow();
    m_batch.reset();
    m_moreRows = false;
    m_heldWhole = false;
}

void GridTableModel::setFieldKind(const QString &fieldName, FieldKind kind)
{
    m_declaredKinds.insert(fieldName.toLower(), kind);
}

// For names differing only in case the first field wins: fields "ID" and "id" both resolve to
// index 0.
void GridTableModel::takeFields(GridFields fields)
{
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.names.size(); ++i)
        if (!m_fieldIndex.contains(m_fields.names.at(i).toLower()))
            m_fieldIndex.insert(m_fields.names.at(i).toLower(), i);
}

bool GridTableModel::loadQuery(const QString &sql, const QVariantList &args)
{
    // Copied because the work runs on the reader thread while the GUI thread may change the member
    // during the wait.
    const QHash<QString, FieldKind> declared = m_declaredKinds;
    const KeptCopies replaced = keptNow();
    GridFields fields;
    GridRows rows;
    const ReadEnd end = read(kReading, [&](const QSqlDatabase &db, db::ReadJob &job) {
        QSqlQuery q(db);
        q.setForwardOnly(true); // the driver keeps no second copy of the rows
        db::execOn(q, sql, args);
        fields = readFields(q.record(), declared);
        readGridRows(q, fields, {}, job, rows);
        // Kinds of fields the driver left untyped are settled from all the rows read.
        settleKinds(fields, declared, rows.rows);
        q.finish();
        // The copy the old batches read is dropped in the same read, once the new rows are in.
        dropQuietly(db, replaced);
    });
    if (end != ReadEnd::Done)
        return false;
    beginReplacingRows();
    // Batch mode ends as in endBatches, but without moving the copy to m_stale: it was already
    // dropped inside the read.
    m_batch.reset();
    m_moreRows = false;
    m_heldWhole = false;
    takeFields(std::move(fields));
    m_rows = std::move(rows.rows);
    endReplacingRows();
    return true;
}

db::BatchReadTransaction::Plan GridTableModel::readPlan(const BatchPlan &plan)
{
    return plan.query.seeksSortField(plan.sortField) ? db::BatchReadTransaction::Plan::SeekingSortField
                                                     : db::BatchReadTransaction::Plan::AlongKeys;
}

bool GridTableModel::readsWholeAtOnce(const BatchPlan &plan)
{
    return !readsKept(plan) && plan.query.readsWholeAtOnce();
}

// Sort field first, then the key fields: sorting by "amount" with key field "id" gives the columns
// of amount and id, the values that key the next batch.
QVector<int> GridTableModel::keyColumns(const BatchPlan &plan, const GridFields &fields)
{
    QStringList order = plan.query.keyFields;
    if (!plan.sortField.isEmpty())
        order.prepend(plan.sortField);
    QVector<int> columns;
    for (const QString &name : order)
        columns << fields.indexOf(name);
    return columns;
}

void GridTableModel::indexKeptOrder(const QSqlDatabase &db, const BatchPlan &plan)
{
    // The first rows of an order are one scan of the copy; the index that
    // reads every later batch along it costs a sort of all of it, so it is
    // made once the list is read on past them.
    if (readsKept(plan))
        plan.kept->indexFor(db, plan.query, plan.sortField, plan.order);
}

// An empty `after` reads from the first row; otherwise the statement reads on past that key.
void GridTableModel::execBatch(const QSqlDatabase &db, QSqlQuery &query, const BatchPlan &plan, const QVariantList &after,
                               qint64 limit)
{
    const db::BoundSql statement = readsKept(plan) ? plan.kept->batch(plan.query, plan.sortField, plan.order, after, limit)
                                                   : plan.query.readBatch(db, plan.sortField, plan.order, after, limit);
    query.setForwardOnly(true);
    db::execOn(query, statement.sql, statement.args);
}

GridTableModel::FirstBatch GridTableModel::readFirstBatch(const QSqlDatabase &db, db::ReadJob &job, const BatchPlan &plan,
                                                          const QHash<QString, FieldKind> &declared,
                                                          const GridFields *fields)
{
    // The whole result is copied once; later sorts that share the held copy skip this.
    if (readsKept(plan) && !plan.kept->isHeld())
        plan.kept->copy(db, plan.query, job);
    QSqlQuery q(db);
    db::BatchReadTransaction read(db, readPlan(plan));
    execBatch(db, q, plan, {}, plan.query.batchSize);
    FirstBatch first;
    // A sort passes the current fields so column kinds stay as first settled; only fields read
    // fresh are settled from the rows.
    first.fields = fields ? *fields : readFields(q.record(), declared);
    readGridRows(q, first.fields, keyColumns(plan, first.fields), job, first.rows, job.done());
    q.finish();
    read.commit();
    if (!fields)
        settleKinds(first.fields, declared, first.rows.rows);
    return first;
}

bool GridTableModel::loadFirstBatch(const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order,
                                    const QStringList &sumFields, bool counted)
{
    // A sort field that is not a plain identifier is dropped, leaving unsorted batches along the
    // keys.
    BatchPlan plan{query, IsPlainIdentifier(sortField) ? sortField : QString(), order, {}};
    plan.kept = keptCopyFor(plan);
    const QHash<QString, FieldKind> declared = m_declaredKinds;
    KeptCopies replaced = keptNow();
    FirstBatch first;
    ReadEnd end = ReadEnd::Cancelled;
    try {
        end = read(kReading, [&](const QSqlDatabase &db, db::ReadJob &job) {
            first = readFirstBatch(db, job, plan, declared, nullptr);
            // With a batchSize of 100, 40 rows mean the whole result is here; exactly 100 keeps
            // batch mode, and the next fetch then returns no rows and ends it.
            if (first.rows.rows.size() < query.batchSize) {
                // All there: sorts and sums stay in memory.
                replaced << plan.kept;
            } else if (counted || !sumFields.isEmpty()) {
                // The footers of a result not read whole count and sum all of it.
                const db::BoundSql totals = query.totals(sumFields);
                QSqlQuery q = db::exec(db, totals.sql, totals.args);
                q.next();
                // The totals row carries the count first, then one sum per field in sumFields'
                // order, stored under lower-case names.
                first.wholeCount = q.value(0).toLongLong();
                for (int i = 0; i < sumFields.size(); ++i)
                    first.wholeSums.insert(sumFields.at(i).toLower(), q.value(i + 1));
            }
            job.checkCancelled();
            dropQuietly(db, replaced);
        });
    } catch (const db::SqlFailure &) {
        // Not a guard: no rows of an earlier search stay under the new
        // conditions; the caller's guard reports.
        m_stale << plan.kept;
        clearRows();
        throw;
    }
    if (end != ReadEnd::Done) {
        // Cancelled or overtaken: the new copy becomes stale, and the old rows, batch and copy
        // stay.
        m_stale << plan.kept;
        return false;
    }
    beginReplacingRows();
    takeFields(std::move(first.fields));
    m_rows = std::move(first.rows.rows);
    m_lastKey = std::move(first.rows.lastKey);
    m_moreRows = m_rows.size() >= query.batchSize;
    m_heldWhole = false;
    m_wholeCount = first.wholeCount;
    m_wholeSums = std::move(first.wholeSums);
    // Only a full first batch keeps the plan; the copy it replaced has already been dropped on the
    // reader.
    if (m_moreRows)
        m_batch = std::move(plan);
    else
        m_batch.reset();
    endReplacingRows();
    return true;
}

bool GridTableModel::sortBatches(const QString &fieldName, Qt::SortOrder order)
{
    const int f = fieldIndex(fieldName);
    // Refused outside batch mode, for an unknown field, or for a field name that is not a plain
    // identifier.
    if (!m_batch || fieldName.isEmpty() || f < 0 || !IsPlainIdentifier(m_fields.names.at(f)))
        return false;
    // The list's rows, once copied, serve every later sort of the list.
    BatchPlan plan{m_batch->query, m_fields.names.at(f), order, m_batch->kept};
    // An existing kept copy is reused; otherwise a new one is made when this sort needs it. `made`
    // holds only a copy created here, so a failure hands back just that one; a null entry is
    // skipped by dropQuietly.
    const KeptCopies made = plan.kept ? KeptCopies{} : KeptCopies{plan.kept = keptCopyFor(plan)};
    const GridFields fields = m_fields;
    FirstBatch first;
    ReadEnd end = ReadEnd::Cancelled;
    try {
        end = read(kSorting, [&](const QSqlDatabase &db, db::ReadJob &job) {
            first = readFirstBatch(db, job, plan, {}, &fields);
            job.checkCancelled();
        });
    } catch (const db::SqlFailure &) {
        // Not a guard: the rows stay in their order; the caller's guard reports.
        m_stale << made;
        throw;
    }
    if (end != ReadEnd::Done) {
        m_stale << made;
        return false;
    }
    beginReplacingRows();
    m_rows = std::move(first.rows.rows);
    m_lastKey = std::move(first.rows.lastKey);
    m_moreRows = m_rows.size() >= plan.query.batchSize;
    m_heldWhole = false;
    // Batch mode stays even when this first batch is short, so further sorts and loadEveryRow
    // still accept the list.
    m_batch = std::move(plan);
    endReplacingRows();
    return true;
}

void GridTableModel::appendRows(const PackedRows &rows)
{
    // An empty batch would make beginInsertRows receive a last row before its first.
    if (rows.isEmpty())
        return;
    // With 200 rows held and 100 arriving, rows 200 to 299 are inserted.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.appendRowsOf(rows);
    endInsertRows();
}

GridTableModel::ReadEnd GridTableModel::loadEveryRow(const GridFilter &shownBy, const RowsWork &alsoOnReader)
{
    // Rows already whole, from loadQuery, setRows or an earlier whole read, need no reading.
    if (!m_batch || m_heldWhole)
        return ReadEnd::Done;
    const BatchPlan plan = *m_batch;
    const GridFields fields = m_fields;
    const qint64 batchRows = wholeReadRows(plan.query);
    QVector<int> filterFields;
    // Field indices are looked up here on the GUI thread, where m_fieldIndex lives, for the reader
    // to filter with.
    for (const GridCondition &c : shownBy.conditions)
        filterFields << fieldIndex(c.fieldName);
    GridRows every;
    QVector<int> passing;
    const ReadEnd end = read(kReadingAll, [&](const QSqlDatabase &db, db::ReadJob &job) {
        // A sort of the kept rows reads them again: the list as that sort
        // shows it, one state of the database, without working it out again.
        indexKeptOrder(db, plan);
        const bool atOnce = readsWholeAtOnce(plan);
        // One transaction spans every statement of the read, so all batches see one state of the
        // database.
        db::BatchReadTransaction snapshot(db, atOnce ? db::BatchReadTransaction::Plan::WholeResult : readPlan(plan),
                                          db::BatchReadTransaction::Span::WholeRead);
        if (atOnce) {
            // Not counted first: the count would work every row out as well.
            const db::BoundSql all = plan.query.everyRow(plan.sortField, plan.order);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            db::execOn(q, all.sql, all.args);
            readGridRows(q, fields, {}, job, every);
        } else {
            const db::BoundSql count = readsKept(plan) ? plan.kept->totals() : plan.query.totals();
            // The count gives the job its total before the batches are read.
            job.setTotal(db::scalar(db, count.sql, count.args).toLongLong());
            const QVector<int> keys = keyColumns(plan, fields);
            QVariantList after;
            for (bool more = true; more;) {
                job.checkCancelled();
                QSqlQuery q(db);
                execBatch(db, q, plan, after, batchRows);
                // Loops while a statement returns its full limit: with 5000 per statement, 12300
                // rows come as 5000, 5000 and 2300; exactly 10000 costs a third, empty statement.
                more = readGridRows(q, fields, keys, job, every, job.done()) >= batchRows;
                // The next statement reads on past the last key of the rows read so far.
                after = every.lastKey;
            }
        }
        snapshot.commit();
        if (!shownBy.isEmpty())
            passing = shownBy.rowsPassing(every.rows, filterFields);
        if (alsoOnReader)
            alsoOnReader(every.rows, shownBy.isEmpty() ? nullptr : &passing);
    });
    if (end != ReadEnd::Done)
        return end;
    beginReplacingRows();
    m_rows = std::move(every.rows);
    // m_batch is kept, so sorts still work; m_heldWhole makes the next call return Done without
    // reading.
    m_moreRows = false;
    m_heldWhole = true;
    if (!shownBy.isEmpty())
        m_rowsPassing = RowsPassing{shownBy, std::move(passing)};
    endReplacingRows();
    return ReadEnd::Done;
}

bool GridTableModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the flat table's root can fetch.
    return !parent.isValid() && m_moreRows && m_readsWaiting == 0;
}

void GridTableModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The view asks while it scrolls: a failure stops the batches and tells
    // the operator once, instead of asking again at every scroll; while the
    // batch is read nothing asks for it again.
    m_moreRows = false;
    // Copied before the wait, since nested reads may replace the plan, fields and key meanwhile.
    const BatchPlan plan = *m_batch;
    const GridFields fields = m_fields;
    const QVariantList after = m_lastKey;
    const quint64 replaced = m_rowsReplaced;
    GuardDatabase(kSource, [&] {
        GridRows rows;
        const ReadEnd end = read(kReading, [&](const QSqlDatabase &db, db::ReadJob &job) {
            indexKeptOrder(db, plan);
            QSqlQuery q(db);
            db::BatchReadTransaction read(db, readPlan(plan));
            execBatch(db, q, plan, after, plan.query.batchSize);
            readGridRows(q, fields, keyColumns(plan, fields), job, rows);
            q.finish();
            read.commit();
        });
        if (replaced != m_rowsReplaced)
            return; // new rows came meanwhile: this batch belongs to the old ones
        if (end != ReadEnd::Done) {
            m_moreRows = true; // cancelled: the next scroll asks again
            return;
        }
        m_lastKey = std::move(rows.lastKey);
        // A short batch is the result's last and ends the fetching.
        m_moreRows = rows.rows.size() >= plan.query.batchSize;
        appendRows(rows.rows);
    });
}

void GridTableModel::setRows(const QStringList &fieldNames, const QVector<QVector<QVariant>> &rows)
{
    GridFields fields{fieldNames, {}};
    // Kinds come from setFieldKind's names, else Other; takeRows then settles them from the
    // values.
    for (const QString &name : fieldNames)
        fields.kinds << m_declaredKinds.value(name.toLower(), FieldKind::Other);
    takeRows(std::move(fields), rows);
}

void GridTableModel::setRows(const QSqlRecord &fields, const QVector<QVector<QVariant>> &rows)
{
    takeRows(readFields(fields, m_declaredKinds), rows);
}

void GridTableModel::takeRows(GridFields fields, const QVector<QVector<QVariant>> &rows)
{
    beginReplacingRows();
    // Batch mode ends inside the reset, so the view never sees batched state with the new rows.
    endBatches();
    PackedRows packed(int(fields.names.size()));
    QVector<QVariant> held;
    for (const QVector<QVariant> &row : rows) {
        // One buffer is reused for every row rather than allocated per row.
        held.resize(row.size());
        for (int f = 0; f < row.size(); ++f)
            held[f] = heldValue(row.at(f), fields.kinds.value(f, FieldKind::Other));
        packed.append(held);
    }
    settleKinds(fields, m_declaredKinds, packed);
    takeFields(std::move(fields));
    m_rows = std::move(packed);
    endReplacingRows();
}

void GridTableModel::clearRows()
{
    beginReplacingRows();
    endBatches();
    m_rows = PackedRows();
    endReplacingRows();
}

void GridTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void GridTableModel::moveColumn(int from, int to)
{
    // Equal or out-of-range positions change nothing.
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
        return m_fields.kinds.at(f);
    return m_declaredKinds.value(fieldName.toLower(), FieldKind::Other);
}

QVariant GridTableModel::columnValue(int row, int column) const
{
    const int f = fieldIndex(m_columns.at(column).fieldName);
    // An unbound column, or a field name the rows lack, shows a null value.
    return f < 0 || m_columns.at(column).fieldName.isEmpty() ? QVariant() : m_rows.value(row, f);
}

QString GridTableModel::displayText(const QVariant &value, const GridColumn &column)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // With decimals 2, a value of "3.14159" shows as "3.14"; text that is not a number falls
    // through to the cases below.
    if (column.decimals >= 0) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (ok)
            return QString::number(d, 'f', column.decimals);
    }
    // Otherwise as short as the figure allows, never in powers of ten: 1, 1.5, 1000000.
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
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
    // Vertical headers and other roles fall back to QAbstractTableModel's defaults.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace dc
