#include "database/engine/Sql.h"
#include "database/deposit/cabinets/Cabinets.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

#include <functional>

using namespace dc;

namespace {

const QString kCabinetTaken = QStringLiteral("寄存柜名已经存在，请重新填写！");

db::ProcResult area(const QSqlDatabase &d, int deal, int id, const QString &name, int sign = 0)
{
    return db::BL_HV_CabinetArea(d, {id, name, QStringLiteral("说明"), sign, deal});
}

db::ProcResult cabinet(const QSqlDatabase &d, int deal, int id, const QString &name, int areaId, int sign = 0)
{
    return db::BL_HV_Cabinet(d, {id, name, areaId, 1, sign, deal});
}

// One deposit of one line into `cabinetId`, made as the registration makes it.
db::ProcResult registerInto(const QSqlDatabase &d, const QString &ip, int cabinetId, int goods, const QDateTime &end)
{
    const db::ProcResult saved = db::SavePendingLines(d, ip, {{cabinetId, goods, Fixed2::fromWhole(1), end, {}, {}}});
    if (!saved.ok())
        return saved;
    for (int attempt = 0; attempt < 50; ++attempt) {
        db::ConsignationInput in;
        in.ip = ip;
        in.voucher = db::NextConsignationVoucher(d).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
        const db::ProcResult r = db::BL_HV_Consignation(d, in);
        if (r.ErrorCode != db::kVoucherTaken)
            return r;
    }
    return db::ProcResult::refuse(1, QStringLiteral("no voucher number"));
}

} // namespace

// The catalogue procedures check their rules against the data as it stands,
// whatever the window checked before, and on several workstations at once.
class TstCabinetProcedures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rulesAgainstTheData()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const QSqlDatabase d = t.db();
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        const int emptyArea = area(d, db::DealAdd, 0, QStringLiteral("B区")).outputs.value(QStringLiteral("AreaID")).toInt();
        QVERIFY(emptyArea > 0);
        const int offArea = area(d, db::DealAdd, 0, QStringLiteral("停用区"), 1).outputs.value(QStringLiteral("AreaID")).toInt();
        const int held = f.cabinet(QStringLiteral("A01"));
        const int free = f.cabinet(QStringLiteral("A02"));
        const int history = f.cabinet(QStringLiteral("A03"));
        QVERIFY(registerInto(d, QStringLiteral("10.0.0.1"), history, goods, f.serverNow().addDays(5)).ok());
        // Everything taken out again: the box is free but keeps its history.
        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 1, DrawNumber = -OperationNumber"));
        db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1"));
        QVERIFY(registerInto(d, QStringLiteral("10.0.0.1"), held, goods, f.serverNow().addDays(5)).ok());
        // A box still holding goods whose state mark is stale.
        const int staleMark = f.cabinet(QStringLiteral("A04"));
        QVERIFY(registerInto(d, QStringLiteral("10.0.0.1"), staleMark, goods, f.serverNow().addDays(5)).ok());
        db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE CabinetID = ?"), {staleMark});

        struct Case {
            const char *what;
            std::function<db::ProcResult()> call;
            QString refusal;   // empty: done
        };
        const QList<Case> cases = {
            {"a new area with a name in use", [&] { return area(d, db::DealAdd, 0, QStringLiteral("停用区")); },
             QStringLiteral("区域名已经存在，请重新填写！")},
            {"an area renamed to its own name", [&] { return area(d, db::DealModify, f.area, QStringLiteral("A区")); }, {}},
            {"an area renamed to another's name", [&] { return area(d, db::DealModify, f.area, QStringLiteral("B区")); },
             QStringLiteral("区域名已经存在，请重新填写！")},
            {"an area holding cabinets disabled", [&] { return area(d, db::DealModify, f.area, QStringLiteral("A区"), 1); },
             QStringLiteral("该寄存柜区域已经启用！")},
            {"an area holding cabinets deleted", [&] { return area(d, db::DealDelete, f.area, QStringLiteral(" ")); },
             QStringLiteral("该寄存柜区域已经启用！")},
            {"an area name of 21 characters", [&] { return area(d, db::DealAdd, 0, QString(21, QLatin1Char('X'))); },
             QStringLiteral("区域名称不能超过20个字符！")},
            {"a box into a disabled area", [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("C01"), offArea); },
             QStringLiteral("所选区域不存在或已停用，请重新选择区域！")},
            {"a box with a name in use", [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("A02"), f.area); },
             kCabinetTaken},
            {"a box name with a control character",
             [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("C\u0001"), f.area); },
             QStringLiteral("寄存柜名称含有不可用的字符！")},
            {"a box name with half a surrogate pair",
             [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("C") + QChar(0xD800) + QStringLiteral("x"), f.area); },
             QStringLiteral("寄存柜名称含有不可用的字符！")},
            {"an area name with half a surrogate pair",
             [&] { return area(d, db::DealAdd, 0, QChar(0xD800) + QStringLiteral("x")); },
             QStringLiteral("区域名称或描述含有不可用的字符！")},
            {"a detail type with half a surrogate pair",
             [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QChar(0xDC00) + QStringLiteral("x"), 0, 0, 0}); },
             QStringLiteral("类型名称含有不可用的字符！")},
            {"a box holding goods modified", [&] { return cabinet(d, db::DealModify, held, QStringLiteral("A01"), f.area); },
             QStringLiteral("修改失败，该寄存柜在使用中！")},
            {"a box holding goods deleted", [&] { return cabinet(d, db::DealDelete, held, QStringLiteral("A01"), f.area); },
             QStringLiteral("删除失败，该寄存柜已经启用！")},
            {"a box holding goods under a stale free mark deleted",
             [&] { return cabinet(d, db::DealDelete, staleMark, QStringLiteral("A04"), f.area); },
             QStringLiteral("删除失败，该寄存柜已经启用！")},
            {"a free box with deposit history deleted",
             [&] { return cabinet(d, db::DealDelete, history, QStringLiteral("A03"), f.area); },
             QStringLiteral("删除失败，该寄存柜已有寄存记录，请将其停用！")},
            {"a free box with deposit history disabled",
             [&] { return cabinet(d, db::DealModify, history, QStringLiteral("A03"), f.area, 1); }, {}},
            {"a free box renamed to another's name",
             [&] { return cabinet(d, db::DealModify, free, QStringLiteral("A01"), f.area); }, kCabinetTaken},
            {"a free box moved to another area",
             [&] { return cabinet(d, db::DealModify, free, QStringLiteral("B01"), emptyArea); }, {}},
            {"a free box without history deleted",
             [&] { return cabinet(d, db::DealDelete, free, QStringLiteral("B01"), emptyArea); }, {}},
            {"an empty area deleted", [&] { return area(d, db::DealDelete, emptyArea, QStringLiteral(" ")); }, {}},
            {"a detail type added", [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QStringLiteral(" 半瓶 "), 0, 0, 1}); },
             {}},
            {"a detail type with a name in use",
             [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QStringLiteral("半瓶"), 0, 0, 0}); },
             QStringLiteral("类型名称已经存在，请重新填写！")},
            {"a detail type without a name", [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QStringLiteral("  "), 0, 0, 0}); },
             QStringLiteral("类型名称不可以为空")},
        };
        for (const Case &c : cases) {
            const db::ProcResult r = c.call();
            QVERIFY2(r.ErrorMessage == c.refusal, qPrintable(QString::fromUtf8(c.what) + QStringLiteral(": ") + r.ErrorMessage));
            QVERIFY2(r.ok() == c.refusal.isEmpty(), c.what);
        }
        QCOMPARE(f.count(QStringLiteral("SELECT CabineSign FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {history}), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {free}), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CabinetArea WHERE AreaSign = 0")), 1);
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT DetailType FROM BL_TBL_DetailType")).toString(), QStringLiteral("半瓶"));
    }

    // Both stations add the same names in the same order at the same time:
    // each name gives one box, and the other station hears that it exists.
    // A run of cabinets goes in whole or not at all; the unique index
    // catches a name another workstation took after the dialog looked.
    void cabinetRunAllOrNone_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("areaEnabled");
        QTest::addColumn<QString>("message");
        QTest::newRow("new names") << QStringList{QStringLiteral("A1"), QStringLiteral("A2")} << true << QString();
        QTest::newRow("one taken meanwhile") << QStringList{QStringLiteral("A1"), QStringLiteral("T")} << true << kCabinetTaken;
        QTest::newRow("area disabled meanwhile")
            << QStringList{QStringLiteral("A1")} << false << QStringLiteral("所选区域不存在或已停用，请重新选择区域！");
        QTest::newRow("name too long")
            << QStringList{QStringLiteral("A1"), QStringLiteral("X").repeated(21)} << true
            << QStringLiteral("寄存柜名称不能超过20个字符！");
        QTest::newRow("more than a thousand")
            << QStringList(1001, QStringLiteral("A")) << true << QStringLiteral("一次最多增加1000个寄存柜！");
    }
    void cabinetRunAllOrNone()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, areaEnabled);
        QFETCH(QString, message);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        f.cabinet(QStringLiteral("T"));
        const int areaId = f.area;
        if (!areaEnabled)
            db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_CabinetArea SET AreaSign = 1 WHERE AreaID = ?"), {areaId});
        const db::ProcResult r = db::AddCabinets(t.db(), names, areaId);
        QCOMPARE(r.ErrorMessage, message);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), message.isEmpty() ? 1 + names.size() : 1);
        if (message.isEmpty())
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetState = 1 "
                                            "AND CabineSign = 0 AND AreaID = ?"), {areaId}),
                     1 + names.size());
    }

    // The names travel to the database as one text: quotes, backslashes and
    // wide characters arrive as typed, and the boxes are numbered in the
    // order of the run.
    void cabinetRunKeepsEveryNameAsGivenInOrder()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const QStringList names{QStringLiteral("B\"2"), QStringLiteral("A\\1"), QStringLiteral("\\\""),
                                QStringLiteral("柜 3"), QStringLiteral("[1,2]"), QStringLiteral("0010")};
        QVERIFY(db::AddCabinets(t.db(), names, f.area).ok());
        QStringList stored;
        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT CabinetName FROM BL_TBL_ConsignCabinet ORDER BY CabinetID"));
        while (q.next())
            stored << q.value(0).toString();
        QCOMPARE(stored, names);
    }

    void twoWorkstationsAddingOneNameGiveOneCabinet()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        constexpr int kNames = 40;
        QList<int> refusals(2, 0);
        const QStringList failures = test::runWorkstations(t, 2, QStringLiteral("10.0.2."), [&](const test::Workstation &w) {
            for (int n = 0; n < kNames; ++n) {
                const db::ProcResult r = cabinet(w.db, db::DealAdd, 0, QStringLiteral("R%1").arg(n), f.area);
                if (r.ok())
                    continue;
                if (r.ErrorMessage != kCabinetTaken)
                    w.fail(r.ErrorMessage);
                ++refusals[w.index];
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), kNames);
        QCOMPARE(refusals[0] + refusals[1], kNames);
    }

    // One station deletes the boxes from the last while the other registers a
    // deposit into each from the first, so they meet somewhere: either the delete is refused and the deposit stands, or the box is
    // gone and no deposit was made into it.
    void deleteRacingARegistrationNeverLeavesADepositInADeletedCabinet()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        const QDateTime end = f.serverNow().addDays(5);
        constexpr int kBoxes = 30;
        QList<int> boxes;
        for (int n = 0; n < kBoxes; ++n)
            boxes << f.cabinet(QStringLiteral("D%1").arg(n));
        const QStringList failures = test::runWorkstations(t, 2, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            for (int i = 0; i < kBoxes; ++i) {
                const int n = w.index == 0 ? kBoxes - 1 - i : i;
                if (w.index == 0) {
                    const db::ProcResult r = cabinet(w.db, db::DealDelete, boxes[n], QStringLiteral("D%1").arg(n), f.area);
                    if (!r.ok() && !r.ErrorMessage.startsWith(QStringLiteral("删除失败")))
                        w.fail(r.ErrorMessage);
                } else {
                    registerInto(w.db, w.ip, boxes[n], goods, end);
                }
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail d "
                                        "LEFT JOIN BL_TBL_ConsignCabinet c ON c.CabinetID = d.CabinetID "
                                        "WHERE c.CabinetID IS NULL")),
                 0);
        const int kept = f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT CabinetID) FROM BL_TBL_Consignation_Detail")), kept);
        qInfo("boxes deleted before their deposit: %d of %d", kBoxes - kept, kBoxes);
    }
};

QTEST_GUILESS_MAIN(TstCabinetProcedures)
#include "tst_cabinet_procedures.moc"
