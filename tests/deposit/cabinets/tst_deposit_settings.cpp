/*
 * Tests the deposit parameter page's thirteen keys, first through the load, check and save
 * functions of DepositSettings and then through the TfrmBaseSet window and its controls. Each test
 * function gets a new database holding the values that storeAll writes, so every expectation
 * starts from those numbers. The tests cover how a stored value loads, what a save writes back,
 * which values the check refuses, and that a failing write leaves every key as it was. They also
 * cover what a save does after another program has migrated the schema while the page is open.
 */
#include "core/MessageBox.h"
#include "core/failures/DatabaseGuard.h"
#include "database/engine/Dialect.h"
#include "database/engine/Migrations.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/DepositSettings.h"
#include "deposit/cabinets/RadioGroup.h"
#include "deposit/cabinets/TfrmBaseSet.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;

namespace {

// The thirteen keys as a venue keeps them.
void storeAll(test::DepositFixture &f, int cabinetId)
{
    // The default cabinet key gets the id of the cabinet made in init, and the storage key gets 7,
    // the storage unit that init inserts first. Each of these values names a row that exists.
    const QList<QPair<const char *, QString>> keys = {
        {"Consignation_AlarmDate", QStringLiteral("3")},       {"Consignation_TypeDay", QStringLiteral("30")},
        {"Consignation_EndDateEditType", QStringLiteral("1")}, {"Consignation_Staff_CardSort", QStringLiteral("1")},
        {"Consignation_User_CardSort", QStringLiteral("0")},   {"Consignation_Print", QStringLiteral("1")},
        {"Consignation_StpPOP", QStringLiteral("1")},          {"Consignation_Uru", QStringLiteral("0")},
        {"OnlineBillCycleNote", QStringLiteral("1")},          {"OnlineBillCycleNoteTime", QStringLiteral("15")},
        {"OnlineBillAutoConfirm", QStringLiteral("1")},        {"OnlineBillDefaultCabinetID", QString::number(cabinetId)},
        {"OnlineBillDefaultStorageID", QStringLiteral("7")}};
    // Each key goes through setParameter, so each key has a stored row before any test runs.
    for (const auto &[key, value] : keys)
        f.setParameter(QLatin1String(key), value);
}

// Reads a key's stored text with a bound parameter. The migration test cannot use this helper
// after its save and reads the value another way.
QString stored(const QSqlDatabase &d, const QString &key)
{
    return db::scalar(d, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {key})
        .toString();
}

} // namespace

// The parameter page's keys: what a stored value shows, what a save writes,
// and that a save writes all keys or none.
class TstDepositSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> t;
    // Both pointers are rebuilt in init for each test function, so no test sees another test's
    // writes.
    std::unique_ptr<test::DepositFixture> f;
    // Id of cabinet A01, which storeAll stores as the default cabinet.
    int box = 0;

private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row.
    void init()
    {
        t = std::make_unique<test::TestDatabase>();
        DC_OPEN_DB(*t);
        f = std::make_unique<test::DepositFixture>(t->db());
        // Storage unit 7 must exist for the default storage key to refer to a real row.
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitId, StorageName) VALUES (7, '吧台')"));
        box = f->cabinet(QStringLiteral("A01"));
        storeAll(*f, box);
    }

    // The fixture is released before the database it was built on. The message hook is cleared
    // because the hooks set in the tests capture lists that live on those tests' stacks.
    void cleanup()
    {
        f.reset();
        t.reset();
        setMessageHook({});
    }

    // Rows give the stored staff card value, the option the load should choose, and the text a
    // save writes back. Stored "5" and "-99" both load as the no-card option and save as "-99".
    // Stored "8" and the non-number load as -1, meaning no option, and are written back unchanged.
    void cardTypeLoadsAndSaves_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no card") << "-99" << kNoCardOption << "-99";
        QTest::newRow("the last option's index") << "5" << kNoCardOption << "-99";
        QTest::newRow("a card type") << "3" << 3 << "3";
        QTest::newRow("out of range") << "8" << -1 << "8";
        QTest::newRow("not a number") << "磁卡" << -1 << "磁卡";
    }

    // The card key is changed before the load. The load passes a list that collects the names of
    // keys whose values could not be read.
    void cardTypeLoadsAndSaves()
    {
        QFETCH(QString, stored);
        QFETCH(int, option);
        QFETCH(QString, saved);
        f->setParameter(QStringLiteral("Consignation_Staff_CardSort"), stored);
        QStringList bad;
        const DepositSettingsValues v = DepositSettings::load(t->db(), &bad);
        QCOMPARE(v.staffCardOption, option);
        // A value that is not a number is logged and the keys after it still load.
        QCOMPARE(bad.contains(QStringLiteral("Consignation_Staff_CardSort")), stored == QStringLiteral("磁卡"));
        // These two keys come after the card key in the list and still hold their storeAll values.
        QCOMPARE(v.print, 1);
        QCOMPARE(v.defaultCabinetId, QString::number(box));
        QVERIFY(DepositSettings::save(t->db(), v).ok());
        // For the "5" row this reads "-99", so a save rewrites the stored text when the load maps
        // it to no card.
        QCOMPARE(::stored(t->db(), QStringLiteral("Consignation_Staff_CardSort")), saved);
        QCOMPARE(::stored(t->db(), QStringLiteral("Consignation_Print")), QStringLiteral("1"));
    }

    // Only the "no repeat, any minutes" row passes the check. The other rows show that card
    // options 0 and 2 are refused, that blank or 0 minutes are refused while the repeat is on, and
    // that a disabled default cabinet is refused even with card option 5.
    void saveChecks_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<bool>("cabinetDisabled");
        QTest::addColumn<QString>("refusal");
        // The two refusals differ: minutes of " " count as empty, while "0" is refused as not
        // above zero.
        const QString noMinutes = QStringLiteral("是否循环提醒线上寄存单-循环时间不能为空");
        const QString zeroMinutes = QStringLiteral("是否循环提醒线上寄存单-循环时间必须大于0");
        QTest::newRow("IC card") << 0 << 1 << "15" << false << "寄存卡不支持IC卡(明华)和射频卡";
        QTest::newRow("radio card") << 2 << 0 << "" << false << "寄存卡不支持IC卡(明华)和射频卡";
        QTest::newRow("repeating without minutes") << 1 << 1 << " " << false << noMinutes;
        QTest::newRow("repeating every 0 minutes") << 1 << 1 << "0" << false << zeroMinutes;
        QTest::newRow("no repeat, any minutes") << 1 << 0 << "0" << false << "";
        QTest::newRow("a disabled default cabinet") << 5 << 1 << "15" << true << "线上寄存默认存柜不能为空";
    }

    void saveChecks()
    {
        QFETCH(int, card);
        QFETCH(int, cycle);
        QFETCH(QString, minutes);
        QFETCH(bool, cabinetDisabled);
        QFETCH(QString, refusal);
        // Disables every cabinet, and with them the default one that storeAll named.
        if (cabinetDisabled)
            db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabineSign = 1"));
        // The other loaded values are the valid storeAll ones, so each row's refusal comes only
        // from the fields changed below.
        DepositSettingsValues v = DepositSettings::load(t->db());
        v.staffCardOption = card;
        v.cycleNote = cycle;
        v.cycleNoteTime = minutes;
        // The check returns its refusal text, which is empty when it accepts the values.
        QCOMPARE(DepositSettings::check(v).message, refusal);
        if (refusal.isEmpty()) {
            QVERIFY(DepositSettings::save(t->db(), v).ok());
            // Without the repeat the stored minutes stay as they were.
            QCOMPARE(stored(t->db(), QStringLiteral("OnlineBillCycleNoteTime")), QStringLiteral("15"));
            // The repeat switch is saved as "0" while the minutes keep "15" and not the "0" that
            // was passed to the check.
            QCOMPARE(stored(t->db(), QStringLiteral("OnlineBillCycleNote")), QStringLiteral("0"));
        }
    }

    void hiddenSwitchesAndUnchosenGroupsKeepTheirValues()
    {
        DepositSettingsValues v = DepositSettings::load(t->db());
        // -1 is the loaded value for an unchosen radio group. The save keeps the stored "0"
        // instead of writing -1.
        v.userCard = -1;
        QVERIFY(DepositSettings::save(t->db(), v).ok());
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_User_CardSort")), QStringLiteral("0"));
        // StpPOP and Uru are not edited on the page, and a save leaves their stored values in
        // place.
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_StpPOP")), QStringLiteral("1"));
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_Uru")), QStringLiteral("0"));
    }

    void aMissingKeyIsInserted()
    {
        db::exec(t->db(), QStringLiteral("DELETE FROM BL_TBL_SystemParameter WHERE ParameterName = 'OnlineBillAutoConfirm'"));
        DepositSettingsValues v = DepositSettings::load(t->db());
        // A key with no row loads as -1, the same as an unchosen group.
        QCOMPARE(v.autoConfirm, -1);
        v.autoConfirm = 1;
        // The save adds a row for the missing key instead of only updating existing rows.
        QVERIFY(DepositSettings::save(t->db(), v).ok());
        QCOMPARE(stored(t->db(), QStringLiteral("OnlineBillAutoConfirm")), QStringLiteral("1"));
    }

    // The trigger fires only on an UPDATE of OnlineBillCycleNote. That row exists, so the save
    // fails on that key after writing earlier keys.
    void aFailureHalfWayChangesNothing()
    {
        // The database refuses the ninth key's write.
        if (t->isPostgres()) {
            // PostgreSQL needs a trigger function, while SQLite raises the error inside the
            // trigger body.
            db::exec(t->db(), QStringLiteral("CREATE FUNCTION refuse_key() RETURNS trigger AS $$ BEGIN "
                                             "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
            db::exec(t->db(), QStringLiteral("CREATE TRIGGER refuse_key BEFORE UPDATE ON BL_TBL_SystemParameter FOR EACH ROW "
                                             "WHEN (NEW.ParameterName = 'OnlineBillCycleNote') EXECUTE FUNCTION refuse_key()"));
        } else {
            db::exec(t->db(), QStringLiteral("CREATE TRIGGER refuse_key BEFORE UPDATE ON BL_TBL_SystemParameter "
                                             "WHEN NEW.ParameterName = 'OnlineBillCycleNote' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        DepositSettingsValues v = DepositSettings::load(t->db());
        // The first key and a key after the refused one are both changed, so their old values show
        // that the whole save was undone.
        v.alarmDate = QStringLiteral("9");
        v.autoConfirm = 0;
        QVERIFY(!DepositSettings::save(t->db(), v).ok());
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_AlarmDate")), QStringLiteral("3"));
        // Both keys still hold their storeAll values, so the writes made before the refused key
        // were rolled back.
        QCOMPARE(stored(t->db(), QStringLiteral("OnlineBillAutoConfirm")), QStringLiteral("1"));

        // The page says so in its own words and shows no success.
        QStringList messages;
        // The hook records each message and answers OK, so no dialog waits for a user.
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrOk); });
        TfrmBaseSet w(t->db());
        w.show();
        // Tab index 2 holds the deposit parameters.
        w.suiPageControl1->setCurrentIndex(2);
        w.edt_AlarmDate->setText(QStringLiteral("9"));
        w.Btn_Save->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(!messages[0].contains(QStringLiteral("成功")));
        // The raw database error text from the trigger is not shown to the user.
        QVERIFY(!messages[0].contains(QStringLiteral("refused")));
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_AlarmDate")), QStringLiteral("3"));
    }

    // Another workstation's newer program migrates the database while the
    // page is open: the save stops this program in the start-up's words and
    // writes nothing.
    void aSaveOnADatabaseMigratedUnderThePageStopsTheProgram()
    {
        // The hook collects every message the window shows during the save.
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrOk); });
        int ends = 0;
        // The end hook counts calls instead of ending the test process.
        setProgramEnd([&ends] { ++ends; });
        // The scope guard resets the end hook even when a failed QCOMPARE returns from the
        // function early.
        const auto restoreEnd = qScopeGuard([] { setProgramEnd(nullptr); });
        TfrmBaseSet w(t->db());
        w.show();
        w.suiPageControl1->setCurrentIndex(2);
        {
            // The extra connection is closed when the block ends, before the save runs.
            QSqlDatabase other = t->openExtra(QStringLiteral("newer_program"));
            db::exec(other, QStringLiteral("ALTER TABLE BL_TBL_SystemParameter ADD COLUMN ParameterNote VARCHAR(20)"));
            // Records a schema version one above the version this program expects.
            db::exec(other, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
                     {db::programSchemaVersion() + 1, QStringLiteral("later"), QStringLiteral("2030-01-01 00:00:00")});
        }
        w.edt_AlarmDate->setText(QStringLiteral("9"));
        w.Btn_Save->click();
        QCOMPARE(messages.size(), 1);
        // QVERIFY2 prints the message that was actually shown when it has a different start.
        QVERIFY2(messages[0].startsWith(QStringLiteral("本程序版本比数据库旧")), qPrintable(messages[0]));
        // The program end was requested exactly once.
        QCOMPARE(ends, 1);
        // Read without a bound value: the program's own statements are refused now.
        QSqlQuery alarm(t->openExtra(QStringLiteral("after")));
        QVERIFY(alarm.exec(QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                          "WHERE ParameterName = 'Consignation_AlarmDate'"))
                && alarm.next());
        // The alarm days still read "3", so the save wrote nothing.
        QCOMPARE(alarm.value(0).toString(), QStringLiteral("3"));
    }

    // The default keeping days date every deposit: the page saves only a
    // whole number above 0 and otherwise keeps the field focused. Alarm days
    // cleared and saved with F4 while their field has the focus are "0".
    void keepingDaysMustBeAWholeNumberAboveZero_data()
    {
        // Empty and whitespace text get the "not set" refusal. "0", "-3" and "abc" get the "above
        // 0" refusal. Only "45" saves.
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("refusal");
        const QString notSet = QStringLiteral("寄存过期期限录入方式-默认过期天数不能为空");
        const QString notAbove0 = QStringLiteral("寄存过期期限录入方式-默认过期天数必须是大于0的整数");
        QTest::newRow("empty") << "" << notSet;
        QTest::newRow("blank") << "  " << notSet;
        QTest::newRow("0") << "0" << notAbove0;
        QTest::newRow("-3") << "-3" << notAbove0;
        QTest::newRow("abc") << "abc" << notAbove0;
        QTest::newRow("45") << "45" << "";
    }

    void keepingDaysMustBeAWholeNumberAboveZero()
    {
        QFETCH(QString, days);
        QFETCH(QString, refusal);
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrOk); });
        TfrmBaseSet w(t->db());
        w.show();
        // The window must be active so that setFocus and the F4 key press reach it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.suiPageControl1->setCurrentIndex(2);
        w.edt_Consignation_TypeDay->setText(days);
        // The alarm field has the focus when F4 is pressed, so the cleared field is saved as "0"
        // without losing focus first.
        w.edt_AlarmDate->setFocus();
        w.edt_AlarmDate->clear();
        QTest::keyClick(&w, Qt::Key_F4);
        if (refusal.isEmpty()) {
            QCOMPARE(messages, QStringList{QStringLiteral("参数保存成功！重启寄存系统，使参数生效！")});
            QCOMPARE(stored(t->db(), QStringLiteral("Consignation_TypeDay")), days);
            QCOMPARE(stored(t->db(), QStringLiteral("Consignation_AlarmDate")), QStringLiteral("0"));
            return;
        }
        // A refusal shows only its own message and no success text.
        QCOMPARE(messages, QStringList{refusal});
        // After a refusal the keeping days field takes the focus.
        QVERIFY(w.edt_Consignation_TypeDay->hasFocus());
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_TypeDay")), QStringLiteral("30"));
        // A refused save writes neither key, including the alarm days cleared above.
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_AlarmDate")), QStringLiteral("3"));
    }

    void pageShowsAndSavesThroughItsControls()
    {
        // A stored "-99" should select the no-card option on the page.
        f->setParameter(QStringLiteral("Consignation_Staff_CardSort"), QStringLiteral("-99"));
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrOk); });
        TfrmBaseSet w(t->db());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.suiPageControl1->setCurrentIndex(2);
        QCOMPARE(w.RG_StaffCard->itemIndex(), kNoCardOption);
        QCOMPARE(w.rg_EndDateEditType->itemIndex(), 1);
        QCOMPARE(w.edt_QBcycleNoteTime->text(), QStringLiteral("15"));
        // The minutes field is enabled because storeAll stores the repeat switch as "1".
        QVERIFY(w.edt_QBcycleNoteTime->isEnabled());
        // Cleared alarm days become "0" when the field is left.
        w.edt_AlarmDate->setFocus();
        w.edt_AlarmDate->clear();
        // Moving the focus away from the cleared alarm field makes it fill in "0".
        w.edt_Consignation_TypeDay->setFocus();
        QCOMPARE(w.edt_AlarmDate->text(), QStringLiteral("0"));
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(messages, QStringList{QStringLiteral("参数保存成功！重启寄存系统，使参数生效！")});
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_AlarmDate")), QStringLiteral("0"));
        // Saving through the page writes back "-99" unchanged.
        QCOMPARE(stored(t->db(), QStringLiteral("Consignation_Staff_CardSort")), QStringLiteral("-99"));
        // The storage key is kept, since the default storage unit 7 exists.
        QCOMPARE(stored(t->db(), QStringLiteral("OnlineBillDefaultStorageID")), QStringLiteral("7"));
    }
};

QTEST_MAIN(TstDepositSettings)
#include "tst_deposit_settings.moc"
