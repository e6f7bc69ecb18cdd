/*
 * Tests FingerprintRoutines and FingerprintPanel against SimulatedFingerprintEngine and a test
 * database. Templates are inserted straight into BL_TBL_Finger. The routines then start an engine,
 * load templates of one kind into an engine cache, or map a finger id to a staff value. The panel
 * tests install routines as the global fingerprint service, let the panel create its own engine
 * through the routines' factory, and place fingers on that engine to drive the panel's signals and
 * error mark. Every test that installs a service clears it again with nullptr.
 */
#include "members/IdentityFixture.h"

#include "core/login/FingerprintPanel.h"
#include "core/SqlRoutines.h"
#include "members/fingerprint/FingerprintRoutines.h"
#include "members/fingerprint/SimulatedFingerprintEngine.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QtTest>

using namespace dc;
using services::FingerField;
using services::FingerKind;

namespace {

// Stores a template with its id, owner number and kind, the kind saved as the enum's integer
// value.
void enroll(int fingerId, const QString &owner, FingerKind kind, const QByteArray &finger)
{
    ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Finger (FingerID, FingerNum, FingerType, FINGER) VALUES (?, ?, ?, ?)"),
                {fingerId, owner, static_cast<int>(kind), finger});
}

// Each call of the factory yields a fresh simulated engine, so routines built here never share
// one.
members::FingerprintRoutines simulatorRoutines()
{
    return members::FingerprintRoutines([] { return std::make_unique<members::SimulatedFingerprintEngine>(); });
}

} // namespace

class TstFingerprint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startResults()
    {
        members::FingerprintRoutines routines = simulatorRoutines();
        // Results 0 to 3 each set their own status text; any other result, negative included,
        // fails without touching status.
        struct Case { int result; bool ok; QString status; };
        const Case cases[] = {
            {0, true, QStringLiteral("初始化成功!")},
            {1, false, QStringLiteral("指纹识别驱动程序加载失败!")},
            {2, false, QStringLiteral("没有链接指纹识别仪!")},
            {3, false, QStringLiteral("连接的指纹仪不存在!")},
            {4, false, QStringLiteral("unchanged")},
            {-7, false, QStringLiteral("unchanged")},
        };
        for (const Case &c : cases) {
            members::SimulatedFingerprintEngine engine;
            engine.setStartResult(c.result);
            // Preset so the test can tell an untouched status from one that was set.
            QString status = QStringLiteral("unchanged");
            QCOMPARE(routines.InitFingerprint(&engine, status), c.ok);
            QCOMPARE(status, c.status);
        }
        // An engine whose start throws yields false with a generic failure status instead of
        // letting the exception escape.
        members::SimulatedFingerprintEngine broken;
        broken.setStartThrows(true);
        QString status;
        QVERIFY(!routines.InitFingerprint(&broken, status));
        QCOMPARE(status, QStringLiteral("初始化失败!"));
        // A null engine is refused outright.
        QVERIFY(!routines.InitFingerprint(nullptr, status));
    }

    void templatesOfOneKindReachTheEngineClosedByTwoZeros()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Lengths are given explicitly so the embedded zero byte in template 12 is kept instead of
        // ending the literal.
        enroll(11, QStringLiteral("7"), FingerKind::Staff, QByteArray("abc", 3));
        enroll(12, QStringLiteral("3"), FingerKind::Staff, QByteArray("\x01\x00\xff", 3));
        // Owner 3 also owns staff template 12, so only the kind keeps this row out of the cache.
        enroll(13, QStringLiteral("3"), FingerKind::Member, QByteArray("member"));
        members::FingerprintRoutines routines = simulatorRoutines();
        members::SimulatedFingerprintEngine engine;
        QString status;
        QVERIFY(routines.InitFingerprint(&engine, status));
        const int cache = engine.createCache();
        routines.LoadFingerTemplates(cache, engine, FingerKind::Staff);
        const QMap<int, QByteArray> loaded = engine.cacheContents(cache);
        QCOMPARE(loaded.keys(), (QList<int>{11, 12}));
        // Each loaded template gets two zero bytes appended: the 3 bytes abc arrive as 5, and
        // template 12 keeps its own zero byte before the two added ones.
        QCOMPARE(loaded.value(11), QByteArray("abc\0\0", 5));
        QCOMPARE(loaded.value(12), QByteArray("\x01\x00\xff\0\0", 5));
    }

    // Only an active staff member's template of the staff kind names him.
    void identifyStaff()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The identity fixture supplies the staff rows these fingers point to.
        test::addIdentityStaff(t.db());
        enroll(1, QStringLiteral("90101"), FingerKind::Staff, QByteArray("a"));
        enroll(2, QStringLiteral("90103"), FingerKind::Staff, QByteArray("b")); // stopped
        enroll(3, QStringLiteral("90101"), FingerKind::Member, QByteArray("c")); // a member's finger
        members::FingerprintRoutines routines = simulatorRoutines();
        // The field argument picks which of the owner's values comes back: his id, his card number
        // or his staff code.
        QCOMPARE(routines.IdentifyFinger(1, FingerKind::Staff, FingerField::Id), QStringLiteral("90101"));
        QCOMPARE(routines.IdentifyFinger(1, FingerKind::Staff, FingerField::CardNumber), QStringLiteral("C0101"));
        QCOMPARE(routines.IdentifyFinger(1, FingerKind::Staff, FingerField::StaffCode), QStringLiteral("0101"));
        // Finger 2 belongs to a stopped staff member, finger 3 is of the member kind and 99 has no
        // row, so each yields an empty string.
        QCOMPARE(routines.IdentifyFinger(2, FingerKind::Staff, FingerField::Id), QString());
        QCOMPARE(routines.IdentifyFinger(3, FingerKind::Staff, FingerField::Id), QString());
        QCOMPARE(routines.IdentifyFinger(99, FingerKind::Staff, FingerField::Id), QString());
    }

    // The panel runs the engine against the templates of its kind and reports
    // each finger: poor image, no match, a match without an active owner, a match.
    void panelReportsEachFinger()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        enroll(21, QStringLiteral("5"), FingerKind::Staff, QByteArray("known"));
        enroll(22, QStringLiteral("6"), FingerKind::Staff, QByteArray("stopped"));

        // Overrides identification so that only finger 21 names an owner; the panel's outcome then
        // depends on this override, not on the owners in the database.
        class Routines : public members::FingerprintRoutines {
        public:
            Routines() : FingerprintRoutines([] { return std::make_unique<members::SimulatedFingerprintEngine>(); }) {}
            QString IdentifyFinger(int fingerId, FingerKind, FingerField) override
            {
                return fingerId == 21 ? QStringLiteral("S005") : QString();
            }
        } routines;
        // The panel below obtains its routines, and through them its engine, from this installed
        // service.
        services::installFingerprintService(&routines);

        {
            // The scope ends the panel's life before the service is cleared again at the end of
            // the test.
            FingerprintPanel panel(FingerKind::Staff, FingerField::StaffCode);
            QVERIFY(panel.start());
            auto *engine = static_cast<members::SimulatedFingerprintEngine *>(panel.engine());
            // By the time start returns, the engine has threshold 9 and an identify cache.
            QCOMPARE(engine->identifyThreshold(), 9);
            QVERIFY(engine->cacheExists(engine->identifyCache()));
            QSignalSpy found(&panel, &FingerprintPanel::identified);
            QSignalSpy missing(&panel, &FingerprintPanel::notIdentified);

            // This placement is the poor-image case: the error mark shows and neither signal
            // fires.
            engine->placeFinger(QByteArray("known"), 3);
            QVERIFY(panel.errorShown());
            QCOMPARE(found.count() + missing.count(), 0);

            // A finger matching no template only shows the error mark; notIdentified stays silent.
            engine->placeFinger(QByteArray("unknown"));
            QVERIFY(panel.errorShown());
            QCOMPARE(missing.count(), 0);

            // A matched template whose owner the routines do not name emits notIdentified as well
            // as showing the mark.
            engine->placeFinger(QByteArray("stopped"));
            QVERIFY(panel.errorShown());
            QCOMPARE(missing.count(), 1);

            // A match clears the mark and emits the value returned by IdentifyFinger.
            engine->placeFinger(QByteArray("known"));
            QVERIFY(!panel.errorShown());
            QCOMPARE(found.count(), 1);
            QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("S005"));
        }
        services::installFingerprintService(nullptr);
    }

    void panelWithoutAWorkingEngineStaysIdle()
    {
        // A factory that returns no engine leaves the panel without one, and start fails.
        members::FingerprintRoutines none([] { return nullptr; });
        services::installFingerprintService(&none);
        FingerprintPanel panel(FingerKind::Member, FingerField::CardNumber);
        QVERIFY(!panel.start());
        QVERIFY(!panel.engine());

        members::FingerprintRoutines failing([] {
            auto engine = std::make_unique<members::SimulatedFingerprintEngine>();
            engine->setStartResult(2);
            return engine;
        });
        services::installFingerprintService(&failing);
        // The same panel tries again after the failing service is installed; an engine whose start
        // returns 2 also makes start fail.
        QVERIFY(!panel.start());
        services::installFingerprintService(nullptr);
    }
};

QTEST_MAIN(TstFingerprint)
#include "tst_fingerprint.moc"
