#include "database/deposit/reports/DepositReports.h"

#include "database/deposit/reports/ReportSql.h"
#include "database/engine/BatchStatements.h"
#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/SortRuns.h"

namespace dc::db {

using namespace reportsql;

namespace {

const QString kNullInt = QStringLiteral("CAST(NULL AS INTEGER)");
// The name of a booking's move in a movement `e`: out of no unit, or into
// the unit.
const QString kBookingName = QStringLiteral("CASE WHEN e.EntryKey < 0 THEN '补录转出' ELSE '补录转入' END");

// The unit of a movement at `moment` (an SQL expression).
QString unitAt(const QString &moment)
{
    return QStringLiteral("CASE WHEN a.OperationDatetime <= ") + moment + QStringLiteral(" THEN c.StorageUnitID END");
}
// The unit that holds the deposit `c` now.
const QString kUnitNow = QStringLiteral("CASE WHEN c.MaterialInOutID IS NULL THEN NULL ELSE c.StorageUnitID END");
// What a movement shows of its deposit `c` and line `d`, carried along so
// that a statement's rows need not look them up again.
const QString kDepositColumns = QStringLiteral("c.ClientName, c.RoomID, c.DealWithPerson, c.ConsignationVoucher, "
                                               "d.DetailType");
// What the line `d` held when its deposit was booked (`a`): what it holds
// now and what left it since.
const QString kHeldAtBooking = QStringLiteral("(d.OperationNumber + d.DrawNumber + d.StoreNumber + COALESCE((SELECT "
                                              "SUM(l.OperationNumber) FROM BL_TBL_Draw_Detail l "
                                              "WHERE l.ConsignationDetailID = d.ConsignationDetailID "
                                              "AND l.POPHappenDate >= a.OperationDatetime), 0))");
// A restriction of the moment `column` to `from` (when set) up to, not
// including, `to` (when set).
void restrictMoments(BoundSql &q, const QString &column, const QDateTime &from, const QDateTime &to)
{
    if (from.isValid()) {
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
        q.args << dateTimeParam(from);
    }
    if (to.isValid()) {
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" < ?");
        q.args << dateTimeParam(to);
    }
}

// The keys (DepositKey) of the deposits made from `from` (when set) up to,
// not including, `to`.
BoundSql depositKeys(const QDateTime &from, const QDateTime &to)
{
    BoundSql q{QStringLiteral("SELECT +ConsignationID AS DepositKey FROM BL_TBL_Consignation WHERE 1 = 1"), {}};
    restrictMoments(q, QStringLiteral("HappenDate"), from, to);
    return q;
}

// The keys (DepositKey) of the deposits booked from `from` (when set) up to,
// not including, `to` (when set).
BoundSql bookedDepositKeys(const QDateTime &from, const QDateTime &to)
{
    BoundSql q{QStringLiteral("SELECT +ConsignationID AS DepositKey FROM BL_TBL_MaterialInOut WHERE InOutType = 'A'"), {}};
    restrictMoments(q, QStringLiteral("OperationDatetime"), from, to);
    return q;
}

// Joins to the lines `d` the range `r` of the keys (DepositKey) `keys`
// selects, from the smallest to the largest, keeping the lines whose
// deposit's key lies in it: `keys` selects the keys of every deposit whose
// lines the statement keeps. A venue numbers its deposits as it saves them,
// so the keys of a period's deposits, and mostly of those booked in it, lie
// together: the lines are then read by the range of their deposits' keys,
// about the period's own lines, where finding them through their deposits
// one by one, or by hashing every line, or along a goods item's lines,
// grows with the venue's history. Both ends are found in one pass over the
// keys, the longest part of a long period's statement. (The keys are
// selected with a unary plus: PostgreSQL would otherwise look for the
// smallest along the key's own index, through every older deposit.)
BoundSql keyRangeOf(const BoundSql &keys)
{
    return {QStringLiteral(" JOIN (SELECT MIN(k.DepositKey) AS LowKey, MAX(k.DepositKey) AS HighKey FROM (%1) k) r "
                           "ON d.ConsignationID >= r.LowKey AND d.ConsignationID <= r.HighKey")
                .arg(keys.sql),
            keys.args};
}

// The lines `d` of the deposits `c` booked (`a`) from `from` (when set) up
// to, not including, `to` (when set), read from the bookings by their time.
BoundSql bookedLines(const QDateTime &from, const QDateTime &to)
{
    const BoundSql keys = bookedDepositKeys(from, to);
    const BoundSql range = keyRangeOf(keys);
    return {QStringLiteral("FROM BL_TBL_Consignation c "
                           "JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID "
                           "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID")
                + range.sql + QStringLiteral(" WHERE c.ConsignationID IN (") + keys.sql + QLatin1Char(')'),
            range.args + keys.args};
}

// The same lines in the order of their bookings' time, for a list read in
// batches: read from the stock documents by their time, each deposit
// through the document it names once booked; `join` joins more to each
// line. (Summed whole, the lines read from the deposits are cheaper on
// SQLite.) For one goods item (`oneGoods`) its lines in the range are read
// first, along the index on goods and deposit, and their bookings looked up
// by key: SQLite, which keeps the order written around a CROSS JOIN, would
// otherwise read every booking of the period to find the item's few.
BoundSql bookedLinesInTimeOrder(const QDateTime &from, const QDateTime &to, const QString &join, bool oneGoods)
{
    const BoundSql range = keyRangeOf(bookedDepositKeys(from, to));
    BoundSql q = oneGoods ? BoundSql{QStringLiteral("FROM BL_TBL_Consignation_Detail d") + range.sql
                                         + QStringLiteral(" CROSS JOIN BL_TBL_Consignation c CROSS JOIN BL_TBL_MaterialInOut a")
                                         + join
                                         + QStringLiteral(" WHERE c.ConsignationID = d.ConsignationID "
                                                          "AND a.MaterialInOutID = c.MaterialInOutID AND a.InOutType = 'A'"),
                                     range.args}
                          : BoundSql{QStringLiteral("FROM BL_TBL_MaterialInOut a "
                                                    "JOIN BL_TBL_Consignation c ON c.MaterialInOutID = a.MaterialInOutID "
                                                    "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID")
                                         + range.sql + join + QStringLiteral(" WHERE a.InOutType = 'A'"),
                                     range.args};
    restrictMoments(q, QStringLiteral("a.OperationDatetime"), from, to);
    return q;
}

// Which movements a report reads. `from` may be null (from the first one);
// `to` is not included.
struct MovementFilter {
    QDateTime from;
    QDateTime to;
    KeyFilter unit;
    KeyFilter toUnit;
    KeyFilter goods;
    KeyFilter sort;
    QString types = QStringLiteral("AFQB"); // the kinds of movements (see movements)
    int isInt = -1;
};

void restrict(BoundSql &q, const KeyFilter &f, const QString &column, const QVariantList &columnArgs = {})
{
    switch (f.kind) {
    case KeyFilter::Any:
        return;
    case KeyFilter::Key:
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
        q.args << columnArgs << f.key;
        return;
    case KeyFilter::Empty:
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL");
        q.args << columnArgs;
        return;
    case KeyFilter::NoMatch:
        q.sql += QStringLiteral(" AND 1 = 0");
        return;
    }
}

// The conditions every part of a report shares, on the goods item and kind
// of the line (`line`: the line `d`, or a movement, which keeps both), and
// on the unit its rows count for (`unit`, an expression with its own values).
void restrictLines(BoundSql &q, const MovementFilter &f, const QString &unit, const QVariantList &unitArgs = {},
                   const QString &line = QStringLiteral("d"))
{
    restrict(q, f.unit, unit, unitArgs);
    restrict(q, f.goods, line + QStringLiteral(".WineMaterialID"));
    if (f.sort.kind == KeyFilter::Key) {
        q.sql += QStringLiteral(" AND %1.WineMaterialID IN (SELECT WineMaterialID FROM BL_TBL_MaterialCode "
                                "WHERE MaterialSortID = ?)")
                     .arg(line);
        q.args << f.sort.key;
    } else if (f.sort.kind != KeyFilter::Any) {
        q.sql += QStringLiteral(" AND 1 = 0");
    }
    if (f.isInt == 0)
        q.sql += QStringLiteral(" AND %1.IsInt = 0").arg(line);
    else if (f.isInt > 0)
        q.sql += QStringLiteral(" AND %1.IsInt <> 0").arg(line);
}

// `column` from `f.from` (when set) up to, not including, `f.to`.
void restrictTime(BoundSql &q, const QString &column, const MovementFilter &f)
{
    q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" < ?");
    q.args << dateTimeParam(f.to);
    if (f.from.isValid()) {
        q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
        q.args << dateTimeParam(f.from);
    }
}

// The movements as one derived table `e`: OperationDatetime, InOutType
// ('A' deposit, 'B' a later booking of its deposit into a unit, 'F', 'Q'),
// InOutNumber (signed), WineMaterialID, IsInt, StorageUnitID (the unit it
// counts for), ToStorageUnitID, ConsignationDetailID, ConsignationID,
// DrawDetailID, EntryKey (0 for a deposit, or a booking into its unit, -1
// for the booking out of no unit, else the take-out or transfer: with the
// moment and the line a key of its own), MaterialInOutID (the stock
// document), CabinetID, OperatorID, ServeManID, Remark, and of its deposit
// and line ClientName, RoomID, DealWithPerson, ConsignationVoucher and
// DetailType. A later booking is
// a transfer pair: what the line held leaves no unit for the unit (its
// ToStorageUnitID), and enters the unit. Each kind is read through the
// index on its moment. The parts of the union, each on its own and naming
// its columns (a list read in batches reads each in order, see
// GridBatchQuery::parts).
QList<BoundSql> movementParts(const MovementFilter &f)
{
    QList<BoundSql> parts;
    const bool anyTake = f.types.contains(QLatin1Char('F'));
    const bool anyTransfer = f.types.contains(QLatin1Char('Q'));
    const bool anyDeposit = f.types.contains(QLatin1Char('A')) && f.toUnit.kind == KeyFilter::Any;
    const bool anyBooking = f.types.contains(QLatin1Char('B'));
    // With no kind asked for, the deposits' part keeps the columns and gives no row.
    const bool none = !anyDeposit && !anyBooking && !anyTake && !anyTransfer;
    const auto add = [&](const BoundSql &part) { parts << part; };
    if (anyDeposit || none) {
        // Booked when it was registered: its document is dated at its own
        // moment. The document is looked up for the rows a batch keeps, after
        // they are cut from the period's deposits sorted (see stockDocumentMoment).
        const QString bookedAsDeposited = stockDocumentMoment(QStringLiteral("c")) + QStringLiteral(" <= c.HappenDate");
        const QString unit = QStringLiteral("CASE WHEN %1 THEN c.StorageUnitID END").arg(bookedAsDeposited);
        const BoundSql range = keyRangeOf(depositKeys(f.from, f.to));
        BoundSql a{QStringLiteral("SELECT c.HappenDate AS OperationDatetime, 'A' AS InOutType, d.OperationNumber AS InOutNumber, "
                                  "d.WineMaterialID, d.IsInt, %2 AS StorageUnitID, %1 AS ToStorageUnitID, "
                                  "d.ConsignationDetailID, c.ConsignationID, %1 AS DrawDetailID, 0 AS EntryKey, "
                                  "CASE WHEN %4 THEN c.MaterialInOutID END AS MaterialInOutID, "
                                  "d.CabinetID, c.DealWithPerson AS OperatorID, c.ServeManID, d.DetailRemark AS Remark, %3 "
                                  "FROM BL_TBL_Consignation c "
                                  "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID")
                           .arg(kNullInt, unit, kDepositColumns, bookedAsDeposited)
                       + range.sql + QStringLiteral(" WHERE 1 = 1"),
                   range.args};
        restrictTime(a, QStringLiteral("c.HappenDate"), f);
        restrictLines(a, f, unit);
        if (none)
            a.sql += QStringLiteral(" AND 1 = 0");
        add(a);
    }
    if (anyBooking) {
        // A booking after the deposit, as a pair of rows per line (`k`): out
        // of no unit for its unit (EntryKey -1), into its unit (0). Asked for
        // the moves into one unit, only the first is one. One part reads the
        // pair, so each booked line is found and worked out once.
        const QString into = QStringLiteral("k.EntryKey = 0");
        const QString unit = QStringLiteral("CASE WHEN %1 THEN c.StorageUnitID END").arg(into);
        const BoundSql lines =
            bookedLinesInTimeOrder(f.from, f.to, QStringLiteral(" CROSS JOIN (SELECT -1 AS EntryKey UNION ALL SELECT 0) k"),
                                   f.goods.kind == KeyFilter::Key);
        // Named, as it may be the first part of the union.
        BoundSql b{QStringLiteral("SELECT a.OperationDatetime, 'B' AS InOutType, CASE WHEN %4 THEN %2 ELSE -%2 END AS InOutNumber, "
                                  "d.WineMaterialID, d.IsInt, %3 AS StorageUnitID, "
                                  "CASE WHEN %4 THEN NULL ELSE c.StorageUnitID END AS ToStorageUnitID, d.ConsignationDetailID, "
                                  "c.ConsignationID, %1 AS DrawDetailID, k.EntryKey, a.MaterialInOutID, d.CabinetID, "
                                  "a.DealWithPerson AS OperatorID, a.ServeManID, a.Remark, %5 ")
                           .arg(kNullInt, kHeldAtBooking, unit, into, kDepositColumns)
                       + lines.sql + QStringLiteral(" AND a.OperationDatetime > c.HappenDate AND ") + kHeldAtBooking
                       + QStringLiteral(" > 0"),
                   lines.args};
        restrictLines(b, f, unit);
        if (f.toUnit.kind != KeyFilter::Any)
            b.sql += QStringLiteral(" AND NOT ") + into;
        restrict(b, f.toUnit, QStringLiteral("c.StorageUnitID"));
        add(b);
    }
    if (anyTake || anyTransfer) {
        // The unit each counts for, its goods and its kind are keys it keeps
        // (see periodFigures): a goods item's movements of the period are
        // read from the index on goods and moment.
        const QString unit = QStringLiteral("w.CountedUnitID");
        BoundSql w{QStringLiteral("SELECT w.POPHappenDate AS OperationDatetime, CASE w.GoodsSign WHEN 1 THEN 'F' ELSE 'Q' END "
                                  "AS InOutType, -w.OperationNumber AS InOutNumber, w.WineMaterialID, w.IsInt, %1 AS StorageUnitID, "
                                  "w.ToStorageUnitID, w.ConsignationDetailID, w.ConsignationID, w.DrawDetailID, w.DrawDetailID AS EntryKey, "
                                  "w.MaterialInOutID, "
                                  "w.CabinetID, w.POPDealWithPersonID AS OperatorID, w.POPServeManID AS ServeManID, "
                                  "w.POPDetail AS Remark, %2 "
                                  "FROM BL_TBL_Draw_Detail w "
                                  "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = w.ConsignationDetailID "
                                  "JOIN BL_TBL_Consignation c ON c.ConsignationID = w.ConsignationID WHERE 1 = 1")
                           .arg(unit, kDepositColumns),
                   {}};
        restrictTime(w, QStringLiteral("w.POPHappenDate"), f);
        restrictLines(w, f, unit, {}, QStringLiteral("w"));
        if (!anyTake)
            w.sql += QStringLiteral(" AND w.GoodsSign = 4");
        else if (!anyTransfer)
            w.sql += QStringLiteral(" AND w.GoodsSign = 1");
        restrict(w, f.toUnit, QStringLiteral("w.ToStorageUnitID"));
        add(w);
    }
    return parts;
}

// The movements as one derived table `e` (see movementParts).
BoundSql movements(const MovementFilter &f)
{
    QStringList parts;
    QVariantList args;
    for (const BoundSql &part : movementParts(f)) {
        parts << part.sql;
        args << part.args;
    }
    return {QStringLiteral("(") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") e"), args};
}

// The figures of the period `f.from` to `f.to` as a derived table `x`, to
// be summed per goods item, unit and kind: WineMaterialID, StorageUnitID,
// Kind (0 whole bottles, 1 part), Closing (held when the period ends),
// InQty (deposited), PopQty (taken out), StoreQty (transferred), BookIn
// (booked into the unit), BookOut (booked out of no unit), Moved
// (movements). What was held when it began is
// Closing - InQty + PopQty + StoreQty - BookIn + BookOut.
//
// Closing is read from what the lines hold now and what left them since
// the period ended, so of the movements only those since the period began
// are read, never the whole history.
BoundSql periodFigures(const MovementFilter &f)
{
    const QVariant begin = dateTimeParam(f.from);
    const QVariant end = dateTimeParam(f.to);
    const QString kind = QStringLiteral("CASE WHEN d.IsInt = 0 THEN 0 ELSE 1 END");
    const QString group = QStringLiteral(" GROUP BY 1, 2, 3");
    QStringList parts;
    QVariantList args;
    const auto addGrouped = [&](BoundSql part, const QString &unit, const QVariantList &unitArgs, const QString &line,
                                const QString &groupBy) {
        restrictLines(part, f, unit, unitArgs, line);
        parts << part.sql + groupBy;
        args << part.args;
    };
    const auto add = [&](const BoundSql &part, const QString &unit, const QVariantList &unitArgs) {
        addGrouped(part, unit, unitArgs, QStringLiteral("d"), group);
    };
    // A booking moves what its deposit's lines held from no unit into the
    // deposit's unit. One pass over the booked `lines` (with `where` added)
    // works out what each held, `held`, and (`holding`) keeps only the lines
    // that held something; their sums per goods item, the deposit's unit and
    // kind (`g`: Held, Lines) then give both sides of the move (`k`: Side 1
    // the deposit's unit, 0 no unit), whose figures `figures` writes from
    // Closing on. What each line held is worked out once, in the lines'
    // order, before the sums: SQLite works out a sum's argument only after
    // sorting its rows into groups, which would look up each line's
    // movements in random order.
    const auto addBookings = [&](const QString &figures, const BoundSql &held, const BoundSql &lines, const BoundSql &where,
                                 bool holding) {
        MovementFilter onLines = f;
        onLines.unit = KeyFilter::any();
        BoundSql h{QStringLiteral("SELECT d.WineMaterialID, c.StorageUnitID, %1 AS Kind, %2 AS Held ").arg(kind, held.sql)
                       + lines.sql + where.sql,
                   held.args + lines.args + where.args};
        restrictLines(h, onLines, QString());
        const BoundSql g{QStringLiteral("SELECT h.WineMaterialID, h.StorageUnitID, h.Kind, SUM(h.Held) AS Held, COUNT(*) AS Lines "
                                        "FROM (WITH held AS MATERIALIZED (")
                             + h.sql + QStringLiteral(") SELECT * FROM held) h")
                             + (holding ? QStringLiteral(" WHERE h.Held > 0") : QString()) + group,
                         h.args};
        const QString unit = QStringLiteral("CASE WHEN k.Side = 1 THEN g.StorageUnitID END");
        BoundSql part{QStringLiteral("SELECT g.WineMaterialID, %1, g.Kind, %2 FROM (").arg(unit, figures) + g.sql
                          + QStringLiteral(") g CROSS JOIN (SELECT 0 AS Side UNION ALL SELECT 1) k WHERE 1 = 1"),
                      g.args};
        restrict(part, f.unit, unit);
        parts << part.sql;
        args << part.args;
    };
    // What the lines deposited before the end hold now and what left them
    // since, in the unit that holds them now (read without their stock
    // documents, from the indexes alone) ...
    add({QStringLiteral("SELECT d.WineMaterialID, %1 AS StorageUnitID, %2 AS Kind, SUM(%3) AS Closing, 0 AS InQty, "
                        "0 AS PopQty, 0 AS StoreQty, 0 AS BookIn, 0 AS BookOut, 0 AS Moved FROM BL_TBL_Consignation c "
                        "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID WHERE c.HappenDate < ?")
             .arg(kUnitNow, kind, kHeldNow),
         {end}},
        kUnitNow, {});
    // Read from the movements since the end, through their time's index,
    // with the goods and kind each keeps: of its deposit only the unit and
    // moment are looked up, by key (a CROSS JOIN keeps SQLite from walking
    // every deposit before the end).
    addGrouped({QStringLiteral("SELECT w.WineMaterialID, %1, CASE WHEN w.IsInt = 0 THEN 0 ELSE 1 END, SUM(w.OperationNumber), "
                               "0, 0, 0, 0, 0, 0 FROM BL_TBL_Draw_Detail w CROSS JOIN BL_TBL_Consignation c "
                               "WHERE c.ConsignationID = w.ConsignationID AND w.POPHappenDate >= ? AND c.HappenDate < ?")
                    .arg(kUnitNow),
                {end, end}},
               kUnitNow, {}, QStringLiteral("w"), group);
    // ... but what the deposits booked since the end held then belongs to no unit.
    addBookings(QStringLiteral("CASE WHEN k.Side = 1 THEN -g.Held ELSE g.Held END, 0, 0, 0, 0, 0, 0"),
                {QStringLiteral("%1 + COALESCE((SELECT SUM(l.OperationNumber) FROM BL_TBL_Draw_Detail l "
                                "WHERE l.ConsignationDetailID = d.ConsignationDetailID AND l.POPHappenDate >= ?), 0)")
                     .arg(kHeldNow),
                 {end}},
                bookedLines(f.to, {}), {QStringLiteral(" AND c.HappenDate < ?"), {end}}, false);
    // The deposits of the period.
    const QString depositUnit = unitAt(QStringLiteral("c.HappenDate"));
    const BoundSql range = keyRangeOf(depositKeys(f.from, f.to));
    const BoundSql deposits{QStringLiteral("SELECT d.WineMaterialID, %1, %2, 0, SUM(d.OperationNumber), 0, 0, 0, 0, COUNT(*) "
                                           "FROM BL_TBL_Consignation c JOIN BL_TBL_Consignation_Detail d "
                                           "ON d.ConsignationID = c.ConsignationID")
                                .arg(depositUnit, kind)
                                + range.sql + kStockDocument + QStringLiteral(" WHERE c.HappenDate >= ? AND c.HappenDate < ?"),
                            range.args + QVariantList{begin, end}};
    add(deposits, depositUnit, {});
    // The take-outs and transfers of the period, from the keys each keeps
    // (see the movement schema), grouped in the order of their index: no
    // line, deposit or stock document is looked up, and no row sorted.
    addGrouped({QStringLiteral("SELECT w.WineMaterialID, w.CountedUnitID, CASE WHEN w.IsInt = 0 THEN 0 ELSE 1 END, 0, 0, "
                               "SUM(CASE WHEN w.GoodsSign = 1 THEN w.OperationNumber ELSE 0 END), "
                               "SUM(CASE WHEN w.GoodsSign = 4 THEN w.OperationNumber ELSE 0 END), 0, 0, COUNT(*) "
                               "FROM BL_TBL_Draw_Detail w WHERE w.POPHappenDate >= ? AND w.POPHappenDate < ?"),
                {begin, end}},
               QStringLiteral("w.CountedUnitID"), {}, QStringLiteral("w"),
               QStringLiteral(" GROUP BY w.WineMaterialID, w.CountedUnitID, w.IsInt"));
    // The bookings of the period after their deposits' moment.
    addBookings(QStringLiteral("0, 0, 0, 0, CASE WHEN k.Side = 1 THEN g.Held ELSE 0 END, CASE WHEN k.Side = 1 THEN 0 ELSE g.Held END, "
                               "g.Lines"),
                {kHeldAtBooking, {}}, bookedLines(f.from, f.to), {QStringLiteral(" AND a.OperationDatetime > c.HappenDate"), {}},
                true);
    return {QStringLiteral("(") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") x"), args};
}

// What a row of periodFigures held when its period began.
const QString kOpening = QStringLiteral("x.Closing - x.InQty + x.PopQty + x.StoreQty - x.BookIn + x.BookOut");


// The rows of a report that sums a period's movements, or lists one goods
// item's few, read along the indexes of the period's rows (see
// BatchReadTransaction): planned for the whole statement, a long period's
// are found by hashing every line of the venue.
ProcResult readPeriodSums(const QSqlDatabase &db, const BoundSql &q, const QString &procedure)
{
    try {
        BatchReadTransaction read(db, BatchReadTransaction::Plan::SummingPeriod);
        ProcResult r = readRows(db, q, procedure);
        if (r.ok())
            read.commit();
        return r;
    } catch (const SqlFailure &f) {
        return databaseFailure(f, procedure);
    }
}

// A sum to the hundredth (SQLite sums NUMERIC values as binary floating point).
QString sum(const QString &expr, const QString &name)
{
    return QStringLiteral("ROUND(SUM(") + expr + QStringLiteral("), 2) AS ") + name;
}

} // namespace

KeyFilter KeyFilter::fromChoice(const QString &text, const QString &value)
{
    if (text.trimmed().isEmpty())
        return any();
    bool ok = false;
    const int key = value.trimmed().toInt(&ok);
    return ok ? of(key) : noMatch();
}

BoundSql ConsignationInOutStatement(const ConsignationInOutQuery &in)
{
    MovementFilter f;
    f.from = QDateTime(in.BeginTime, in.DayStart);
    f.to = QDateTime(in.EndTime.addDays(1), in.DayStart);
    f.unit = in.StorageUnitID;
    f.goods = in.WineMaterialID;
    f.sort = in.MaterialSortID;
    const BoundSql x = periodFigures(f);

    QStringList figures;
    const auto add = [&](const QString &name, const QString &value) {
        for (const int part : {0, 1})
            figures << sum(QStringLiteral("CASE WHEN x.Kind = %1 THEN %2 ELSE 0 END").arg(part).arg(value),
                           name + (part ? QStringLiteral("Dec") : QString()));
    };
    add(QStringLiteral("StarConsignNumber"), kOpening);
    add(QStringLiteral("MiddleConsignNumber"), QStringLiteral("x.InQty"));
    add(QStringLiteral("MiddlePopNumber"), QStringLiteral("x.PopQty"));
    add(QStringLiteral("MiddleOutStorageNumber"), QStringLiteral("x.StoreQty"));
    add(QStringLiteral("MiddleBookInNumber"), QStringLiteral("x.BookIn"));
    add(QStringLiteral("MiddleBookOutNumber"), QStringLiteral("x.BookOut"));
    add(QStringLiteral("NowConsignNumber"), QStringLiteral("x.Closing"));

    const QString unitColumns = in.ShowMaterialCollect
                                    ? kNullInt + QStringLiteral(" AS StorageUnitID, CAST(NULL AS VARCHAR(50)) AS StorageName")
                                    : QStringLiteral("x.StorageUnitID, u.StorageName");
    const QString unitGroup = in.ShowMaterialCollect ? QString() : QStringLiteral(", x.StorageUnitID, u.StorageName");
    BoundSql q{QStringLiteral("SELECT x.WineMaterialID, m.MaterName, m.MaterialUnit, m.MaterialSortID, s.MaterialSortName, ")
                   + unitColumns + QStringLiteral(", ") + figures.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + x.sql
                   + QStringLiteral(" JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = x.WineMaterialID "
                                    "JOIN BL_TBL_Material_Sort s ON s.MaterialSortID = m.MaterialSortID "
                                    "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = x.StorageUnitID "
                                    "GROUP BY x.WineMaterialID, m.MaterialCode, m.MaterName, m.MaterialUnit, m.MaterialSortID, "
                                    "s.MaterialSortName")
                   + unitGroup,
               x.args};
    if (in.ShowAllMaterial)
        q.sql += QStringLiteral(" HAVING SUM(x.Moved) > 0");
    q.sql += in.ShowMaterialCollect ? QStringLiteral(" ORDER BY m.MaterialCode")
                                    : QStringLiteral(" ORDER BY m.MaterialCode, CASE WHEN x.StorageUnitID IS NULL THEN 1 ELSE 0 END, "
                                                     "x.StorageUnitID");
    return q;
}

ProcResult BL_HV_GetConsignationInOut(const QSqlDatabase &db, const ConsignationInOutQuery &in)
{
    // Every line deposited before the period's end is summed per goods item.
    const SmallSortRuns runs(db);
    return readPeriodSums(db, ConsignationInOutStatement(in), QStringLiteral("BL_HV_GetConsignationInOut"));
}

namespace {

MovementFilter circulateFilter(const ConsignCirculateQuery &in)
{
    MovementFilter f;
    f.from = in.BeginDate;
    // Both ends are whole seconds: the end second is included.
    f.to = in.EndDate.addSecs(1);
    f.unit = in.StorageID;
    f.toUnit = in.ToStorageID;
    f.goods = in.MaterialID;
    f.sort = in.MaterialSortID;
    f.isInt = in.IsInt;
    const QString type = in.InOutType.trimmed().toUpper();
    if (!type.isEmpty())
        f.types = QStringLiteral("AFQ").contains(type) && type.size() == 1 ? type : QStringLiteral("-");
    return f;
}

// The statement's rows over the movements `e`.
BoundSql circulateOver(const BoundSql &e)
{
    // The names of the small tables and the voucher of the stock document
    // are looked up for the rows read only: as subqueries of the row (each
    // at most one row, by its key) they leave the planner a join of the
    // movement's own tables, and a batch reads the first rows of a part in
    // the order of its moment's index. (Joined, the document would be
    // joined by a key that is null for every row without one: see
    // kStockDocument.)
    return {
        QStringLiteral("SELECT m.MaterName, m.MaterialUnit, e.OperationDatetime, "
                       "CASE e.InOutType WHEN 'A' THEN '寄存入库' WHEN 'B' THEN %1 WHEN 'F' THEN '支取出库' "
                       "ELSE '转入库' END AS TypeName, "
                       "(SELECT doc.MaterialInOutVoucher FROM BL_TBL_MaterialInOut doc "
                       "WHERE doc.MaterialInOutID = e.MaterialInOutID) AS MaterialInOutVoucher, e.InOutNumber, "
                       "(SELECT u.StorageName FROM BL_TBL_StorageUnit u WHERE u.StorageUnitId = e.StorageUnitID) AS StorageName, "
                       "(SELECT tu.StorageName FROM BL_TBL_StorageUnit tu "
                       "WHERE tu.StorageUnitId = e.ToStorageUnitID) AS ToStorageName, "
                       "e.ClientName, (SELECT r.RoomName FROM RAZ_TBL_ROOM r WHERE r.RoomID = e.RoomID) AS Roomname, "
                       "(SELECT dw.StaffName FROM RAZ_TBL_STAFF dw WHERE dw.StaffID = e.DealWithPerson) AS DealWithPersonName, "
                       "CASE WHEN e.InOutType IN ('A', 'B') THEN NULL ELSE (SELECT op.StaffName FROM RAZ_TBL_STAFF op "
                       "WHERE op.StaffID = e.OperatorID) END AS ServeManName, "
                       "e.ConsignationVoucher AS consignationVoucher, e.DetailType, "
                       "CASE WHEN e.IsInt = 0 THEN '整数' ELSE '非整数' END AS IsIntType, "
                       "e.WineMaterialID, e.InOutType, e.IsInt, e.StorageUnitID, e.ConsignationDetailID, e.EntryKey FROM ")
                .arg(kBookingName)
            + e.sql
            // The goods are looked up per movement (the unary plus): SQLite
            // would otherwise start from the goods and read every movement of
            // each through its goods index, sorting the whole period before
            // the first rows, where the moment's index gives them in order.
            + QStringLiteral(" JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = +e.WineMaterialID"),
        e.args};
}

} // namespace

BoundSql ConsignCirculateStatement(const ConsignCirculateQuery &in)
{
    return circulateOver(movements(circulateFilter(in)));
}

QList<BoundSql> ConsignCirculateParts(const ConsignCirculateQuery &in)
{
    QList<BoundSql> parts;
    for (const BoundSql &part : movementParts(circulateFilter(in)))
        parts << circulateOver({QStringLiteral("(") + part.sql + QStringLiteral(") e"), part.args});
    return parts;
}

ProcResult BL_HV_GetConsignCirculate(const QSqlDatabase &db, const ConsignCirculateQuery &in)
{
    BoundSql q = ConsignCirculateStatement(in);
    q.sql += QStringLiteral(" ORDER BY e.OperationDatetime, e.ConsignationDetailID, e.EntryKey");
    const QString procedure = QStringLiteral("BL_HV_GetConsignCirculate");
    return in.MaterialID.kind == KeyFilter::Key ? readPeriodSums(db, q, procedure) : readRows(db, q, procedure);
}

ProcResult BL_HV_ConsignationTotal(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                   const KeyFilter &storageUnitId)
{
    MovementFilter f;
    f.from = begin;
    f.to = end;
    f.unit = storageUnitId;
    const BoundSql x = periodFigures(f);
    // Every goods item and unit that moved in the period or holds goods at its end.
    const BoundSql q{QStringLiteral("SELECT x.WineMaterialID, m.MaterName, m.MaterialUnit, x.StorageUnitID, u.StorageName, ")
                         + sum(QStringLiteral("x.InQty"), QStringLiteral("InNumber")) + QStringLiteral(", ")
                         + sum(QStringLiteral("x.PopQty"), QStringLiteral("OutNumber")) + QStringLiteral(", ")
                         + sum(QStringLiteral("x.StoreQty"), QStringLiteral("RKNumber")) + QStringLiteral(", ")
                         + sum(QStringLiteral("x.BookIn"), QStringLiteral("BookInNumber")) + QStringLiteral(", ")
                         + sum(QStringLiteral("x.BookOut"), QStringLiteral("BookOutNumber")) + QStringLiteral(", ")
                         + sum(QStringLiteral("x.Closing"), QStringLiteral("JCNumber")) + QStringLiteral(" FROM ") + x.sql
                         + QStringLiteral(" JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = x.WineMaterialID "
                                          "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = x.StorageUnitID "
                                          "GROUP BY x.WineMaterialID, m.MaterialCode, m.MaterName, m.MaterialUnit, "
                                          "x.StorageUnitID, u.StorageName "
                                          "HAVING SUM(x.Moved) > 0 OR ROUND(SUM(x.Closing), 2) <> 0 "
                                          "ORDER BY m.MaterialCode, CASE WHEN x.StorageUnitID IS NULL THEN 1 ELSE 0 END, "
                                          "x.StorageUnitID"),
                     x.args};
    const SmallSortRuns runs(db);
    return readPeriodSums(db, q, QStringLiteral("BL_HV_ConsignationTotal"));
}

ProcResult BL_HV_ConsignationDetail(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                    int wineMaterialId, const KeyFilter &storageUnitId)
{
    MovementFilter f;
    f.from = begin;
    f.to = end;
    f.unit = storageUnitId;
    f.goods = KeyFilter::of(wineMaterialId);
    const BoundSql x = periodFigures(f);
    const BoundSql e = movements(f);
    // First what the unit held of the goods when the period began, then
    // every movement of the period: together they sum to what it holds at
    // the period's end. Rows of one second sort as the statement of goods
    // movements sorts them, by line and entry key: a deposit or booking
    // before the take-outs of its line on both databases (an empty key would
    // sort first on one and last on the other).
    const QString unitKey = storageUnitId.kind == KeyFilter::Key ? QStringLiteral("?") : kNullInt;
    BoundSql q{QStringLiteral("SELECT m.MaterName, COALESCE((SELECT ROUND(SUM(%1), 2) FROM ").arg(kOpening)
                   + x.sql
                   + QStringLiteral("), 0) AS OperationNumber, CAST(NULL AS VARCHAR(10)) AS ConsignationVoucher, "
                                    "CAST(NULL AS VARCHAR(20)) AS CabinetName, CAST(NULL AS VARCHAR(20)) AS OperatorName, "
                                    "CAST(NULL AS VARCHAR(20)) AS ServeManName, ")
                   + dialect(db).expandTokens(QStringLiteral("CAST(? AS {{DATETIME}})"))
                   + QStringLiteral(" AS HappenDate, '期初结存' AS OperateType, %1 AS EndDate, CAST(NULL AS VARCHAR(500)) AS Remark, "
                                    "u.StorageName, CAST(NULL AS VARCHAR(50)) AS ToStorageName, 0 AS RowOrder, "
                                    "0 AS ConsignationDetailID, 0 AS EntryKey "
                                    "FROM BL_TBL_MaterialCode m LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = %2 "
                                    "WHERE m.WineMaterialID = ? "
                                    "UNION ALL "
                                    "SELECT m.MaterName, e.InOutNumber, c.ConsignationVoucher, cb.CabinetName, "
                                    "op.StaffName, sv.StaffName, e.OperationDatetime, "
                                    "CASE e.InOutType WHEN 'A' THEN '寄存' WHEN 'B' THEN %3 WHEN 'F' THEN '支取' "
                                    "ELSE '转入库' END, d.EndDate, e.Remark, u.StorageName, tu.StorageName, 1, "
                                    "e.ConsignationDetailID, e.EntryKey FROM ")
                         .arg(dialect(db).expandTokens(QStringLiteral("CAST(NULL AS {{DATETIME}})")), unitKey, kBookingName)
                   + e.sql
                   + QStringLiteral(" JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = e.WineMaterialID "
                                    "JOIN BL_TBL_Consignation c ON c.ConsignationID = e.ConsignationID "
                                    "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = e.ConsignationDetailID "
                                    "LEFT JOIN BL_TBL_ConsignCabinet cb ON cb.CabinetID = e.CabinetID "
                                    "LEFT JOIN RAZ_TBL_STAFF op ON op.StaffID = e.OperatorID "
                                    "LEFT JOIN RAZ_TBL_STAFF sv ON sv.StaffID = e.ServeManID "
                                    "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = e.StorageUnitID "
                                    "LEFT JOIN BL_TBL_StorageUnit tu ON tu.StorageUnitId = e.ToStorageUnitID "
                                    "ORDER BY 13, 7, 14, 15, 2"),
               x.args};
    q.args << dateTimeParam(begin);
    if (storageUnitId.kind == KeyFilter::Key)
        q.args << storageUnitId.key;
    q.args << wineMaterialId << e.args;
    return readPeriodSums(db, q, QStringLiteral("BL_HV_ConsignationDetail"));
}

} // namespace dc::db
