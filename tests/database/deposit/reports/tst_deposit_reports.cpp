#include "database/engine/Migrations.h"
#include "database/deposit/reports/DepositReports.h"
#include "database/deposit/registration/Registration.h"
#include "support/LoseConnection.h"
#include "support/ReportFixture.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using db::KeyFilter;
using test::ReportFixture;

namespace {

qint64 h(const QSqlRecord &r, const QString &field)
{
    return Fixed2::fromVariant(r.value(field)).hundredths();
}

// The in/out report over the business days 2024-05-01 to 2024-05-03.
db::ConsignationInOutQuery mayDays()
{
    db::ConsignationInOutQuery q;
    q.BeginTime = QDate(2024, 5, 1);
    q.EndTime = QDate(2024, 5, 3);
    q.DayStart = QTime(8, 0);
    return q;
}

// Key of a row: goods name and storage unit name.
QString key(const QSqlRecord &r)
{
    return r.value(QStringLiteral("MaterName")).toString() + QLatin1Char('@') + r.value(QStringLiteral("StorageName")).toString();
}

const QStringList kFigures = {QStringLiteral("StarConsignNumber"), QStringLiteral("MiddleConsignNumber"),
                              QStringLiteral("MiddlePopNumber"), QStringLiteral("MiddleOutStorageNumber"),
                              QStringLiteral("NowConsignNumber")};

// "whole/part" of each figure in hundredths: "open in out transfer close".
QString figures(const QSqlRecord &r, bool part)
{
    QStringList out;
    for (const QString &f : kFigures)
        out << QString::number(h(r, part ? f + QStringLiteral("Dec") : f));
    return out.join(QLatin1Char(' '));
}

} // namespace

class TstDepositReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every row balances, and each unit (999 among them) reports as itself.
    void inOutBalancesPerUnit()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::ConsignationInOutQuery q = mayDays();
        q.ShowAllMaterial = false;
        const db::ProcResult r = db::BL_HV_GetConsignationInOut(t.db(), q);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QMap<QString, QString> got;
        for (const QSqlRecord &row : r.rows) {
            for (const QString &suffix : {QString(), QStringLiteral("Dec")})
                QCOMPARE(h(row, QStringLiteral("NowConsignNumber") + suffix),
                         h(row, QStringLiteral("StarConsignNumber") + suffix) + h(row, QStringLiteral("MiddleConsignNumber") + suffix)
                             - h(row, QStringLiteral("MiddlePopNumber") + suffix)
                             - h(row, QStringLiteral("MiddleOutStorageNumber") + suffix));
            got[key(row)] = figures(row, false) + QStringLiteral(" | ") + figures(row, true);
        }
        const QMap<QString, QString> expected = {
            // 5 - 1 before the period + 2 deposited at 07:59:59 of 05-01.
            {QStringLiteral("干红@吧台"), QStringLiteral("600 0 200 0 400 | 50 0 0 50 0")},
            {QStringLiteral("干红@九九九库"), QStringLiteral("0 300 100 0 200 | 0 0 0 0 0")},
            {QStringLiteral("干红@"), QStringLiteral("0 400 0 0 400 | 0 0 0 0 0")},
            {QStringLiteral("啤酒@九九九库"), QStringLiteral("0 100 0 0 100 | 0 0 0 0 0")},
        };
        QCOMPARE(got, expected);
    }

    // Restrictions and the two check boxes, as rows "goods@unit" in order.
    void inOutConditions_data()
    {
        QTest::addColumn<int>("unit");          // -1 all
        QTest::addColumn<QString>("goodsText"); // look-up text; its value is the wine's id unless "typed"
        QTest::addColumn<bool>("onlyMoved");
        QTest::addColumn<bool>("collect");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("all units") << -1 << "" << true << false
                                   << QStringList{"干红@吧台", "干红@九九九库", "干红@", "啤酒@九九九库"};
        QTest::newRow("unit 999 is a unit like any") << 999 << "" << true << false
                                                     << QStringList{"干红@九九九库", "啤酒@九九九库"};
        QTest::newRow("one goods item") << -1 << "干红" << true << false << QStringList{"干红@吧台", "干红@九九九库", "干红@"};
        QTest::newRow("typed, not chosen") << -1 << "typed" << true << false << QStringList{};
        QTest::newRow("collected") << -1 << "" << true << true << QStringList{"干红@", "啤酒@"};
        QTest::newRow("unit 8 holds nothing deposited") << 8 << "" << false << false << QStringList{};
    }
    void inOutConditions()
    {
        QFETCH(int, unit);
        QFETCH(QString, goodsText);
        QFETCH(bool, onlyMoved);
        QFETCH(bool, collect);
        QFETCH(QStringList, rows);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::ConsignationInOutQuery q = mayDays();
        q.StorageUnitID = unit < 0 ? KeyFilter::any() : KeyFilter::of(unit);
        q.WineMaterialID = KeyFilter::fromChoice(goodsText, goodsText == QLatin1String("typed") ? QString() : QString::number(f.wine));
        q.ShowAllMaterial = onlyMoved;
        q.ShowMaterialCollect = collect;
        const db::ProcResult r = db::BL_HV_GetConsignationInOut(t.db(), q);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QStringList got;
        for (const QSqlRecord &row : r.rows)
            got << key(row);
        QCOMPARE(got, rows);
    }

    // The statement over the same business days sums to the in/out totals.
    void statementMatchesInOut()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        const db::ProcResult inOut = db::BL_HV_GetConsignationInOut(t.db(), mayDays());
        QVERIFY(inOut.ok());
        qint64 in = 0, out = 0, transfer = 0;
        for (const QSqlRecord &row : inOut.rows) {
            in += h(row, QStringLiteral("MiddleConsignNumber")) + h(row, QStringLiteral("MiddleConsignNumberDec"));
            out += h(row, QStringLiteral("MiddlePopNumber")) + h(row, QStringLiteral("MiddlePopNumberDec"));
            transfer += h(row, QStringLiteral("MiddleOutStorageNumber")) + h(row, QStringLiteral("MiddleOutStorageNumberDec"));
        }
        db::ConsignCirculateQuery s;
        s.BeginDate = ReportFixture::at("2024-05-01 08:00:00");
        s.EndDate = ReportFixture::at("2024-05-04 07:59:59");
        const db::ProcResult statement = db::BL_HV_GetConsignCirculate(t.db(), s);
        QVERIFY2(statement.ok(), qPrintable(statement.ErrorMessage));
        QMap<QString, qint64> sums;
        for (const QSqlRecord &row : statement.rows)
            sums[row.value(QStringLiteral("InOutType")).toString()] += h(row, QStringLiteral("InOutNumber"));
        QCOMPARE(sums.value(QStringLiteral("A")), in);
        QCOMPARE(-sums.value(QStringLiteral("F")), out);
        QCOMPARE(-sums.value(QStringLiteral("Q")), transfer);
        QCOMPARE(in, 800);
    }

    // The statement's conditions: rows as "type quantity-in-hundredths".
    void statementConditions_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("isInt");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("toUnit");
        QTest::addColumn<QStringList>("rows");
        const char *b = "2024-05-01 08:00:00";
        const char *e = "2024-05-04 07:59:59";
        QTest::newRow("all") << b << e << "" << -1 << -1 << -1
                             << QStringList{"A 300", "A 100", "F -200", "Q -50", "F -100", "A 400"};
        QTest::newRow("take-outs") << b << e << "F" << -1 << -1 << -1 << QStringList{"F -200", "F -100"};
        QTest::newRow("part bottles") << b << e << "" << 1 << -1 << -1 << QStringList{"Q -50"};
        QTest::newRow("whole transfers") << b << e << "Q" << 0 << -1 << -1 << QStringList{};
        QTest::newRow("into unit 8") << b << e << "" << -1 << -1 << 8 << QStringList{"Q -50"};
        QTest::newRow("unit 999") << b << e << "" << -1 << 999 << -1 << QStringList{"A 300", "A 100", "F -100"};
        // A range ending at 07:59 (its whole minute) still holds 07:59:59.
        QTest::newRow("minute bounds") << "2024-05-04 07:59:00" << "2024-05-04 07:59:59" << "" << -1 << -1 << -1
                                       << QStringList{"F -100", "A 400"};
        QTest::newRow("one second late") << "2024-05-04 08:00:00" << "2024-05-04 08:00:00" << "" << -1 << -1 << -1
                                         << QStringList{"Q -100", "A 600"};
        QTest::newRow("unknown type") << b << e << "X" << -1 << -1 << -1 << QStringList{};
    }
    void statementConditions()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, type);
        QFETCH(int, isInt);
        QFETCH(int, unit);
        QFETCH(int, toUnit);
        QFETCH(QStringList, rows);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::ConsignCirculateQuery s;
        s.BeginDate = ReportFixture::at(begin.toLatin1().constData());
        s.EndDate = ReportFixture::at(end.toLatin1().constData());
        s.InOutType = type;
        s.IsInt = isInt;
        s.StorageID = unit < 0 ? KeyFilter::any() : KeyFilter::of(unit);
        s.ToStorageID = toUnit < 0 ? KeyFilter::any() : KeyFilter::of(toUnit);
        const db::ProcResult r = db::BL_HV_GetConsignCirculate(t.db(), s);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QStringList got;
        for (const QSqlRecord &row : r.rows)
            got << row.value(QStringLiteral("InOutType")).toString() + QLatin1Char(' ')
                       + QString::number(h(row, QStringLiteral("InOutNumber")));
        QCOMPARE(got, rows);
    }

    // Each summary row is the sum of its detail rows; a unit alone gives
    // the same rows as it does among all units.
    void summaryMatchesDetail()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        const QDateTime begin = ReportFixture::at("2024-05-01 08:00:00");
        const QDateTime end = ReportFixture::at("2024-06-01 08:00:00");
        const db::ProcResult all = db::BL_HV_ConsignationTotal(t.db(), begin, end, KeyFilter::any());
        QVERIFY2(all.ok(), qPrintable(all.ErrorMessage));
        QCOMPARE(all.rows.size(), 4);
        QStringList unit999;
        for (const QSqlRecord &row : all.rows) {
            const QVariant unit = row.value(QStringLiteral("StorageUnitID"));
            const KeyFilter unitFilter = unit.isNull() ? KeyFilter::empty() : KeyFilter::of(unit.toInt());
            const db::ProcResult detail = db::BL_HV_ConsignationDetail(
                t.db(), begin, end, row.value(QStringLiteral("WineMaterialID")).toInt(), unitFilter);
            QVERIFY2(detail.ok(), qPrintable(detail.ErrorMessage));
            QMap<QString, qint64> sums;
            qint64 total = 0;
            for (const QSqlRecord &move : detail.rows) {
                sums[move.value(QStringLiteral("OperateType")).toString()] += h(move, QStringLiteral("OperationNumber"));
                total += h(move, QStringLiteral("OperationNumber"));
            }
            QCOMPARE(h(row, QStringLiteral("InNumber")), sums.value(QStringLiteral("寄存")));
            QCOMPARE(h(row, QStringLiteral("OutNumber")), -sums.value(QStringLiteral("支取")));
            QCOMPARE(h(row, QStringLiteral("RKNumber")), -sums.value(QStringLiteral("转入库")));
            QCOMPARE(h(row, QStringLiteral("JCNumber")), total);
            if (unit.toInt() == 999)
                unit999 << key(row) + QLatin1Char(' ') + QString::number(h(row, QStringLiteral("JCNumber")));
        }
        const db::ProcResult one = db::BL_HV_ConsignationTotal(t.db(), begin, end, KeyFilter::of(999));
        QVERIFY(one.ok());
        QStringList alone;
        for (const QSqlRecord &row : one.rows)
            alone << key(row) + QLatin1Char(' ') + QString::number(h(row, QStringLiteral("JCNumber")));
        QCOMPARE(alone, unit999);
        QCOMPARE(alone, (QStringList{"干红@九九九库 200", "啤酒@九九九库 100"}));
    }

    // The balance report: the period's lines, one row per movement, with the
    // expiry and the warning worked out on the server's clock.
    void balanceRowsAndMarks()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        f.setParameter(QStringLiteral("Consignation_AlarmDate"), QStringLiteral("3"));
        const int june = f.deposit(QStringLiteral("V6"), ReportFixture::at("2024-06-10 12:00:00"), 7);
        const int soon = f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, 2);
        const int past = f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, -1);
        const int marked = f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, 40, 2);
        const int far = f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, 40);
        const int emptied = f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, -5);
        f.move(emptied, 1, Fixed2::fromWhole(1), ReportFixture::at("2024-06-11 12:00:00"));
        Q_UNUSED(soon) Q_UNUSED(past) Q_UNUSED(marked) Q_UNUSED(far)

        const db::ProcResult r = db::BL_HV_ResidualCONSIGNATION(t.db(), ReportFixture::at("2024-06-01 08:00:00"),
                                                                ReportFixture::at("2024-07-01 08:00:00"));
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QStringList got;
        for (const QSqlRecord &row : r.rows)
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(row.value(QStringLiteral("IfTimeOut")).toString())
                       .arg(row.value(QStringLiteral("Flag")).toInt())
                       .arg(row.value(QStringLiteral("ResidualTime")).toInt())
                       .arg(row.value(QStringLiteral("GoodsSignName")).toString());
        QCOMPARE(got, (QStringList{"否 1 2 ", "是 0 0 ", "是 0 0 ", "否 0 40 ", "否 0 0 支取"}));

        // May's lines: L1 with its three rows of movements, ... L6 at the last second.
        const db::ProcResult may = db::BL_HV_ResidualCONSIGNATION(t.db(), ReportFixture::at("2024-05-01 08:00:00"),
                                                                  ReportFixture::at("2024-05-04 08:00:00"));
        QVERIFY(may.ok());
        QStringList vouchers;
        for (const QSqlRecord &row : may.rows)
            vouchers << row.value(QStringLiteral("ConsignationVoucher")).toString();
        QCOMPARE(vouchers, (QStringList{"V3", "V3", "V4"}));
    }

    // A line keeps whether it is whole or part from its registration, even
    // after its detail type changes or goes.
    void lineKeepsItsKind()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_DetailType (DetailType, IsInt) VALUES ('半瓶', 1), ('整瓶', 0)"));
        const QString ip = QStringLiteral("10.0.9.1");
        QList<db::PendingLine> lines{{f.cabinetId, f.beer, Fixed2::fromHundredths(50), f.serverNow().addDays(3), QStringLiteral("半瓶"), {}},
                                     {f.cabinetId, f.beer, Fixed2::fromWhole(1), f.serverNow().addDays(3), QStringLiteral("整瓶"), {}}};
        QVERIFY(db::SavePendingLines(t.db(), ip, lines).ok());
        db::ConsignationInput in;
        in.ip = ip;
        in.voucher = QStringLiteral("V9");
        in.clientName = QStringLiteral("李四");
        const db::ProcResult saved = db::BL_HV_Consignation(t.db(), in);
        QVERIFY2(saved.ok(), qPrintable(saved.ErrorMessage));
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_DetailType SET IsInt = 0 WHERE DetailType = '半瓶'"));
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_DetailType WHERE DetailType = '整瓶'"));

        db::ConsignCirculateQuery s;
        s.BeginDate = f.serverNow().addSecs(-60);
        s.EndDate = f.serverNow().addSecs(60);
        s.IsInt = 1;
        const db::ProcResult part = db::BL_HV_GetConsignCirculate(t.db(), s);
        QVERIFY(part.ok());
        QCOMPARE(part.rows.size(), 1);
        QCOMPARE(h(part.rows.first(), QStringLiteral("InOutNumber")), 50);
        QCOMPARE(part.rows.first().value(QStringLiteral("IsIntType")).toString(), QStringLiteral("非整数"));
    }

    // Lines saved before lines kept their kind take it from their type's name.
    void migrationFillsKinds()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_DetailType (DetailType, IsInt) VALUES ('半瓶', 1), ('整瓶', 0)"));
        const int v = f.deposit(QStringLiteral("V8"), ReportFixture::at("2024-05-02 12:00:00"), 7);
        QList<int> lines;
        for (const QVariant &type : {QVariant(QStringLiteral("半瓶")), QVariant(QStringLiteral("整瓶")),
                                     QVariant(QStringLiteral("已删除的类型")), QVariant(QMetaType::fromType<QString>())}) {
            lines << f.addLine(v, f.wine, Fixed2::fromWhole(1), 1);
            db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DetailType = ? WHERE ConsignationDetailID = ?"),
                     {type, lines.last()});
        }
        QString fill;
        for (const db::Migration &m : db::availableMigrations(t.db()))
            if (m.version == 22)
                for (const QString &statement : db::splitStatements(m.sql))
                    if (statement.trimmed().startsWith(QLatin1String("UPDATE")))
                        fill = statement;
        QVERIFY(!fill.isEmpty());
        db::exec(t.db(), fill);
        QList<int> kinds;
        for (const int id : lines)
            kinds << db::scalar(t.db(), QStringLiteral("SELECT IsInt FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                                {id})
                         .toInt();
        QCOMPARE(kinds, (QList<int>{1, 0, 0, 0}));
    }

    // A failing statement answers in the house's words, never the database's.
    void failureIsHouseWords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::LoseConnection lost(t);
        db::ConsignCirculateQuery s;
        s.BeginDate = ReportFixture::at("2024-05-01 08:00:00");
        s.EndDate = ReportFixture::at("2024-05-04 07:59:59");
        const db::ProcResult r = db::BL_HV_GetConsignCirculate(t.db(), s);
        QCOMPARE(r.ErrorCode, -1);
        QCOMPARE(r.ErrorMessage, db::failureMessage(db::FailureKind::Unreachable));
    }
};

QTEST_GUILESS_MAIN(TstDepositReports)
#include "tst_deposit_reports.moc"
