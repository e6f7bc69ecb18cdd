// Writes every figure the deposit reports show for a kept bench venue (see
// bench_reports, DC_BENCH_KEEP) to a file, for seven periods and the
// filters their windows offer: the in/out report (whole, moved goods,
// collected, one unit, one goods item, one category), the summary and its
// detail (any unit, one, none), the statement of one goods (any unit, none)
// and of all goods, and the balance report (the last two as a digest of
// their rows). Two builds that must show the same figures, run on the same
// venue, write the same file: compare them with cmp.
//
//   DC_BENCH_KEEP=folder [DC_TEST_DB=pg] build/bench/report_rows 500000 rows.txt
//
// REPORT_ROWS_ONLY="last month,a day" writes only those periods.
#include "database/deposit/reports/DepositReports.h"
#include "database/engine/Sql.h"
#include "platform/LocalTimeZone.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlRecord>
#include <QTextStream>

using namespace dc;

namespace {

// Renders a result as one line of lowercased field=value pairs per row, so two builds can be
// compared as plain text; a failed call becomes a single FAILED line carrying its log text.
QString text(const db::ProcResult &r)
{
    if (!r.ok())
        return QStringLiteral("FAILED ") + r.logText() + QLatin1Char('\n');
    QString out;
    for (const QSqlRecord &row : r.rows) {
        QStringList f;
        for (int i = 0; i < row.count(); ++i) {
            const QVariant v = row.value(i);
            // Null is spelled out so it can't be confused with an empty string.
            QString s = v.isNull() ? QStringLiteral("<null>") : v.toString();
            bool ok = false;
            const double d = s.toDouble(&ok);
            // Only values that parse as numbers and contain a point are rounded to two decimals,
            // so 12.5 from one build and 12.50 from another both print as 12.50, while integers
            // and keys are left untouched.
            if (ok && s.contains(QLatin1Char('.')))
                s = QString::number(d, 'f', 2);
            f << row.fieldName(i).toLower() + QLatin1Char('=') + s;
        }
        out += f.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return out;
}

// Writes a header with the row count and the MD5 of the rendered text, then the text unless
// hashOnly is set, so large reports are compared by digest alone.
void dump(QTextStream &out, const QString &name, const db::ProcResult &r, bool hashOnly = false)
{
    const QString t = text(r);
    out << "## " << name << " rows=" << r.rows.size() << " md5="
        << QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Md5).toHex() << "\n";
    if (!hashOnly)
        out << t;
    // Flushing after each report keeps what was written if a later report hangs or crashes.
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        qWarning("usage: report_rows <lines of the kept venue> <file to write>");
        return 2;
    }
    const QString keep = qEnvironmentVariable("DC_BENCH_KEEP");
    const int lines = QString::fromLocal8Bit(argv[1]).toInt();
    test::TestDatabase t;
    QString reason;
    // The venue name must match the one the bench kept for this line count, e.g. 500000 gives
    // dcbench_reports_timed_500000.
    if (!t.openKept(keep, QStringLiteral("dcbench_reports_timed_%1").arg(lines), &reason)) {
        qWarning("%s", qPrintable(reason));
        return 1;
    }
    const QSqlDatabase d = t.db();
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("%s", qPrintable(file.errorString()));
        return 1;
    }
    QTextStream out(&file);
    // Periods are anchored on the latest HappenDate in the data rather than on today, so a venue
    // yields the same windows on any day.
    const QDate last = db::toDateTime(db::scalar(d, QStringLiteral("SELECT MAX(HappenDate) FROM BL_TBL_Consignation"))).date();
    const QDate month(last.year(), last.month(), 1);
    struct Period {
        QString name;
        QDateTime begin;
        QDateTime end;
    };
    // Periods start at 08:00, which is passed below as the day start of the in/out report.
    const QTime eight(8, 0);
    const QList<Period> periods = {
        {QStringLiteral("last month"), QDateTime(month.addMonths(-1), eight), QDateTime(month, eight)},
        {QStringLiteral("last year"), QDateTime(month.addYears(-1), eight), QDateTime(month, eight)},
        {QStringLiteral("a day"), QDateTime(last.addDays(-100), eight), QDateTime(last.addDays(-99), eight)},
        {QStringLiteral("this month"), QDateTime(month, eight), QDateTime(month.addMonths(1), eight)},
        {QStringLiteral("odd range"), QDateTime(last.addDays(-400), QTime(13, 37)), QDateTime(last.addDays(-380), QTime(9, 12))},
        {QStringLiteral("whole history"), QDateTime(last.addDays(-800), eight), QDateTime(last.addDays(1), eight)},
        {QStringLiteral("booking days"), QDateTime(last.addDays(-3), eight), QDateTime(last.addDays(-1), eight)},
    };
    const QStringList only = qEnvironmentVariable("REPORT_ROWS_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const Period &p : periods) {
        // With no filter every period is written; a name must match exactly, including its space.
        if (!only.isEmpty() && !only.contains(p.name))
            continue;
        out << "# " << p.name << " " << p.begin.toString(Qt::ISODate) << " " << p.end.toString(Qt::ISODate) << "\n";
        db::ConsignationInOutQuery q;
        q.BeginTime = p.begin.date();
        // The in/out query takes whole days with an inclusive end date, so the exclusive end moves
        // back a day: "a day" from last-100 to last-99 gives BeginTime = EndTime = last-100.
        q.EndTime = p.end.date().addDays(-1);
        q.DayStart = p.begin.time();
        q.ShowAllMaterial = false;
        dump(out, QStringLiteral("inout all"), db::BL_HV_GetConsignationInOut(d, q));
        // Each filter is set before its call and reset after it, so every call sees only its own
        // filter.
        q.ShowAllMaterial = true;
        dump(out, QStringLiteral("inout moved"), db::BL_HV_GetConsignationInOut(d, q));
        q.ShowMaterialCollect = true;
        dump(out, QStringLiteral("inout collected"), db::BL_HV_GetConsignationInOut(d, q));
        q.ShowMaterialCollect = false;
        q.ShowAllMaterial = false;
        q.StorageUnitID = db::KeyFilter::of(2);
        dump(out, QStringLiteral("inout unit 2"), db::BL_HV_GetConsignationInOut(d, q));
        q.StorageUnitID = db::KeyFilter::any();
        q.WineMaterialID = db::KeyFilter::of(7);
        dump(out, QStringLiteral("inout goods 7"), db::BL_HV_GetConsignationInOut(d, q));
        q.WineMaterialID = db::KeyFilter::any();
        q.MaterialSortID = db::KeyFilter::of(3);
        dump(out, QStringLiteral("inout sort 3"), db::BL_HV_GetConsignationInOut(d, q));
        // any, one key and empty are the three unit filter states the summary and detail windows
        // offer.
        for (const auto &[unitName, unit] : {std::pair{QStringLiteral("any"), db::KeyFilter::any()},
                                             std::pair{QStringLiteral("1"), db::KeyFilter::of(1)},
                                             std::pair{QStringLiteral("empty"), db::KeyFilter::empty()}}) {
            dump(out, QStringLiteral("summary ") + unitName, db::BL_HV_ConsignationTotal(d, p.begin, p.end, unit));
            dump(out, QStringLiteral("detail 7 ") + unitName, db::BL_HV_ConsignationDetail(d, p.begin, p.end, 7, unit));
        }
        db::ConsignCirculateQuery s;
        s.BeginDate = p.begin;
        // The statement takes an inclusive end time, so one second is taken off the exclusive
        // period end.
        s.EndDate = p.end.addSecs(-1);
        s.MaterialID = db::KeyFilter::of(7);
        dump(out, QStringLiteral("statement goods 7"), db::BL_HV_GetConsignCirculate(d, s));
        // MaterialID stays at 7; only the unit filter changes to "none".
        s.StorageID = db::KeyFilter::empty();
        dump(out, QStringLiteral("statement goods 7 no unit"), db::BL_HV_GetConsignCirculate(d, s));
        s.MaterialID = db::KeyFilter::any();
        s.StorageID = db::KeyFilter::any();
        dump(out, QStringLiteral("statement all"), db::BL_HV_GetConsignCirculate(d, s), true);
        // The balance report runs only for the two short periods.
        if (p.name == QLatin1String("a day") || p.name == QLatin1String("booking days"))
            dump(out, QStringLiteral("balance"), db::BL_HV_ResidualCONSIGNATION(d, p.begin, p.end), true);
    }
    return 0;
}
