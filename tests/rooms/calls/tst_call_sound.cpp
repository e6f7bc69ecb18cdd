#include "core/SqlRoutines.h"
#include "database/engine/Sql.h"
#include "database/rooms/calls/RoomCalls.h"
#include "rooms/calls/CallSoundPlayer.h"
#include "rooms/calls/CallSoundWorker.h"
#include "rooms/calls/TCallSoundThread.h"

#include "support/ErrorLogDay.h"
#include "support/RoomFixture.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>

using namespace dc;
using namespace dc::rooms;

namespace {

constexpr int kCycleMs = 50;
constexpr int kWaitMs = 20000;
const QString kIp = QStringLiteral("10.0.0.5");

std::atomic<int> g_cycles{0};

// The alert sink of the tests: what the thread said, in order.
struct Alerts {
    QList<CallAlert> got;
    explicit Alerts(TCallSoundThread &sound)
    {
        QObject::connect(&sound, &TCallSoundThread::callsWaiting, &sound, [this](CallAlert a) { got << a; });
    }
};

// Waits until `n` more cycles have started: every cycle begun before the
// call has ended by then, and its alert has been delivered.
void letCyclesPass(int n)
{
    const int target = g_cycles.load() + n;
    QTRY_VERIFY_WITH_TIMEOUT(g_cycles.load() >= target, kWaitMs);
    QCoreApplication::processEvents();
}

int logEntries()
{
    QFile log(test::ErrorLogDay::file());
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(log.readAll()).count(QStringLiteral("TCallSoundThread.Execute")));
}

// A room with an open call, in an area the workstation sees.
void venueWithCall(const test::RoomFixture &f, const QString &callSound)
{
    const int a = f.area(QStringLiteral("A区"));
    f.room(QStringLiteral("A01"), QStringLiteral("V101"), a);
    f.machine(kIp, QString::number(a));
    if (!callSound.isNull())
        f.setParameter(QStringLiteral("CallSound"), callSound);
    f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("加冰"), 1);
}

} // namespace

class TstCallSound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        CallSoundWorker::cycleHook() = [] { ++g_cycles; };
    }

    void alertKindByParameter_data()
    {
        QTest::addColumn<QString>("callSound");
        QTest::addColumn<CallAlert>("alert");
        QTest::newRow("1") << QStringLiteral("1") << CallAlert::SoundFile;
        QTest::newRow("0") << QStringLiteral("0") << CallAlert::TwoTone;
        QTest::newRow("missing") << QString() << CallAlert::TwoTone;
        QTest::newRow("abc") << QStringLiteral("abc") << CallAlert::TwoTone;
    }
    void alertKindByParameter()
    {
        QFETCH(QString, callSound);
        QFETCH(CallAlert, alert);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        venueWithCall(test::RoomFixture(t.db()), callSound);
        TCallSoundThread sound(QString::fromLatin1(kSharedConnection), nullptr, kCycleMs);
        Alerts alerts(sound);
        sound.Resume(kIp);
        QTRY_VERIFY_WITH_TIMEOUT(alerts.got.size() >= 3, kWaitMs); // one each cycle while the call waits
        QCOMPARE(alerts.got.first(), alert);
        QCOMPARE(alerts.got.count(alert), alerts.got.size());
    }

    // An answered call silences the next cycles; switching off halts at once;
    // switching on again goes on without reading CallSound again.
    void silenceOffAndOn()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const test::RoomFixture f(t.db());
        venueWithCall(f, QStringLiteral("1"));
        TCallSoundThread sound(QString::fromLatin1(kSharedConnection), nullptr, kCycleMs);
        Alerts alerts(sound);
        sound.Resume(kIp);
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.got.isEmpty(), kWaitMs);

        QVERIFY(db::BL_HV_ResponseRoomCall(t.db(), QStringLiteral("A01"), QStringLiteral("S1")).ok());
        letCyclesPass(2);
        alerts.got.clear();
        letCyclesPass(3);
        QVERIFY(alerts.got.isEmpty()); // polling goes on, quietly

        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("买单"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.got.isEmpty(), kWaitMs);
        sound.Suspend();
        alerts.got.clear();
        const int cycles = g_cycles.load();
        QTest::qWait(10 * kCycleMs);
        QVERIFY(alerts.got.isEmpty());
        QVERIFY(g_cycles.load() <= cycles + 1); // at most the cycle under way

        f.setParameter(QStringLiteral("CallSound"), QStringLiteral("0"));
        sound.Resume(kIp);
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.got.isEmpty(), kWaitMs);
        QCOMPARE(alerts.got.first(), CallAlert::SoundFile);
    }

    // The database goes (PostgreSQL: the server ends the thread's session;
    // both: the calls cannot be read) and comes back: one log entry for the
    // outage, no alert meanwhile, alerts again afterwards.
    void databaseGoneAndBack()
    {
        const test::ErrorLogDay logDay;
        test::TestDatabase t;
        DC_OPEN_DB(t);
        venueWithCall(test::RoomFixture(t.db()), QStringLiteral("0"));
        TCallSoundThread sound(QString::fromLatin1(kSharedConnection), nullptr, kCycleMs);
        Alerts alerts(sound);
        sound.Resume(kIp);
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.got.isEmpty(), kWaitMs);
        const int logged = logEntries();

        db::exec(t.db(), QStringLiteral("ALTER TABLE BL_TBL_CallService RENAME TO BL_TBL_CallService_away"));
        if (t.isPostgres()) {
            QSqlQuery kill(t.db());
            QVERIFY(kill.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                             "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
        }
        letCyclesPass(2);
        alerts.got.clear();
        letCyclesPass(4);
        QVERIFY(alerts.got.isEmpty());
        QCOMPARE(logEntries(), logged + 1);

        db::exec(t.db(), QStringLiteral("ALTER TABLE BL_TBL_CallService_away RENAME TO BL_TBL_CallService"));
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.got.isEmpty(), kWaitMs);
        QCOMPARE(logEntries(), logged + 1);
    }

    // A worker held up inside a cycle (a slow server) never holds up the
    // GUI: switching and the GUI's own timers go on; stopping joins the
    // thread and removes its connection.
    void slowWorkerNeverDelaysTheGui()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        venueWithCall(test::RoomFixture(t.db()), QStringLiteral("0"));
        QSemaphore entered;
        QSemaphore release;
        std::atomic<bool> hold{true};
        CallSoundWorker::cycleHook() = [&] {
            ++g_cycles;
            if (hold.load()) {
                entered.release();
                release.acquire();
            }
        };
        {
            TCallSoundThread sound(QString::fromLatin1(kSharedConnection), nullptr, kCycleMs);
            Alerts alerts(sound);
            sound.Resume(kIp);
            QVERIFY(entered.tryAcquire(1, kWaitMs));
            sound.Suspend();
            sound.Resume(kIp);
            bool ticked = false;
            QTimer::singleShot(1, [&] { ticked = true; });
            QTRY_VERIFY_WITH_TIMEOUT(ticked, kWaitMs);
            QVERIFY(alerts.got.isEmpty());
            hold = false;
            release.release();
            QTRY_VERIFY_WITH_TIMEOUT(!alerts.got.isEmpty(), kWaitMs);
            sound.Stop();
            QVERIFY(sound.isFinished());
        }
        CallSoundWorker::cycleHook() = [] { ++g_cycles; };
        const QStringList names = QSqlDatabase::connectionNames();
        QVERIFY(std::none_of(names.begin(), names.end(),
                             [](const QString &n) { return n.startsWith(QLatin1String("call_sound_")); }));
    }

    void soundChoice()
    {
        test::TestDatabase t; // its folder is the program folder
        DC_OPEN_DB(t);
        QCOMPARE(CallSoundPlayer::soundFileFor(CallAlert::SoundFile), QString()); // no file: the two tones
        QFile wav(t.folder() + QStringLiteral("/CallSound.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(CallSoundPlayer::twoToneWave());
        wav.close();
        QCOMPARE(CallSoundPlayer::soundFileFor(CallAlert::SoundFile), wav.fileName());
        QCOMPARE(CallSoundPlayer::soundFileFor(CallAlert::TwoTone), QString());
        const QByteArray wave = CallSoundPlayer::twoToneWave();
        QVERIFY(wave.startsWith("RIFF"));
        QCOMPARE(wave.size(), 44 + 2 * 22050 * 600 / 1000); // 600 ms of 16-bit mono
    }
};

QTEST_MAIN(TstCallSound)
#include "tst_call_sound.moc"
