/*
 * Tests the card reader chooser in two steps. First come the model's item texts and how its height
 * and width grow with row count and text length. Then comes the dialog built from this
 * workstation's rows of BL_TBL_MachineCardToolSet: a key picks a reader, Esc rejects, and the
 * confirmed tool ID is stored in Configure.dll under MultCardSelect/CardID and preselected next
 * time. Each test runs in a fresh session scope that init sets to machine 10.0.0.5.
 */
#include "core/failures/ErrorLog.h"
#include "platform/AppPaths.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "members/cards/MultCardSelectModel.h"
#include "members/cards/Tfrm_MultCardSelect.h"
#include "platform/IniFile.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QGroupBox>
#include <QtTest>

using namespace dc;
using namespace dc::cards;

class TstMultCardSelect : public QObject {
    Q_OBJECT
private:
    // Inserts one reader row for the session's machine, always with card sort 1; remark and key
    // name default to empty, and the item text then leaves them out.
    static void addTool(int tool, const QString &name, const QString &key, const QString &remark = {},
                        const QString &keyName = {})
    {
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID, CardToolName, "
                                   "keyValue, ReMark, KeyName) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                    {MachineIP, tool, name, key, remark, keyName});
    }

    // Reads back, from the same ini file the model writes, the tool ID the chooser stored, so the
    // write can be checked without a dialog.
    static QString remembered()
    {
        platform::IniFile ini(AppPaths::inProgramFolder(QStringLiteral("Configure.dll")));
        ini.load();
        return ini.value(QStringLiteral("MultCardSelect"), QStringLiteral("CardID"));
    }

private Q_SLOTS:
    void init()
    {
        // The scope is rebuilt before every test function, and cleanup destroys it after each one.
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.5"));
    }
    void cleanup() { m_session.reset(); }

    void itemTextsAndSizes()
    {
        struct Case { QString remark; QString keyName; QString text; };
        // A blank remark counts as none, as the third case shows: only the key name goes in
        // brackets; with both, remark and key name are joined by one space.
        const Case cases[] = {
            {{}, {}, QStringLiteral("M1卡")},
            {QStringLiteral("前台"), {}, QStringLiteral("M1卡(前台)")},
            {QStringLiteral(" "), QStringLiteral("F1"), QStringLiteral("M1卡(F1)")},
            {QStringLiteral("前台"), QStringLiteral("F1"), QStringLiteral("M1卡(前台 F1)")},
        };
        for (const Case &c : cases)
            QCOMPARE(MultCardSelectModel::itemText(QStringLiteral("M1卡"), c.remark, c.keyName), c.text);

        MultCardSelectModel m;
        m.setRows({{QStringLiteral("3"), QStringLiteral("a"), 0}, {QStringLiteral("9"), QStringLiteral("b"), 0}});
        // Two short rows need no extra height, and the group keeps its base width of 300.
        QCOMPARE(m.extraHeight(), 0);
        QCOMPARE(m.groupWidth(), 300);
        m.setRows({{QStringLiteral("3"), QStringLiteral("读卡器一二三四五六七abcdefghijk"), 0},
                   {QStringLiteral("9"), QStringLiteral("b"), 0},
                   {QStringLiteral("4"), QStringLiteral("c"), 0}});
        // The long text has 10 Chinese characters and 11 Latin letters, and byteLength gives 31,
        // so each Chinese character counts 2; with it the group widens to 310, and three rows need
        // 60 extra height.
        QCOMPARE(MultCardSelectModel::byteLength(m.rows()[0].text), 31);
        QCOMPARE(m.extraHeight(), 60);
        QCOMPARE(m.groupWidth(), 310);
        QList<MultCardSelectModel::Row> four = m.rows();
        four << MultCardSelectModel::Row{QStringLiteral("5"), QStringLiteral("d"), 0};
        m.setRows(four);
        // Four rows need 90.
        QCOMPARE(m.extraHeight(), 90);
    }

    void chooserKeysAndMemory()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addTool(3, QStringLiteral("M1卡读写器"), QStringLiteral("112"), QStringLiteral("前台"), QStringLiteral("F1"));
        addTool(9, QStringLiteral("手工输入"), QStringLiteral("113"), {}, QStringLiteral("F2"));
        addTool(4, QStringLiteral("明华M1"), QStringLiteral("27"));     // Esc wins over this hot key
        addTool(16, QStringLiteral("USB M1"), QStringLiteral("113"));   // same key as the second row
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID) VALUES ('10.0.0.6', 1, 17)"));

        {
            Tfrm_MultCardSelect form;
            QCOMPARE(form.windowTitle(), QStringLiteral("读卡器选择"));
            QCOMPARE(form.group()->title(), QStringLiteral("卡具类型"));
            QCOMPARE(form.selectedRow(), 0);           // nothing remembered yet: the first row
            QCOMPARE(form.group()->width(), 300);
            form.show();
            // The screenshot goes into the test database's folder; only a successful save is
            // checked.
            QVERIFY(form.grab().save(t.folder() + QStringLiteral("/multcardselect.png")));
            QTest::keyClick(&form, Qt::Key_F2);
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.selectedToolId(), 9);        // the first row with that key
        }
        // What is stored is the accepted tool ID, not the row index.
        QCOMPARE(remembered(), QStringLiteral("9"));
        {
            Tfrm_MultCardSelect form;
            QCOMPARE(form.selectedRow(), 1);           // preselects the tool confirmed last
            form.show();
            QTest::keyClick(&form, Qt::Key_Escape);
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        {
            // rememberTool writes the ini entry directly, so the next form preselects tool 16, the
            // fourth row.
            MultCardSelectModel::rememberTool(QStringLiteral("16"));
            Tfrm_MultCardSelect form;
            QCOMPARE(form.selectedRow(), 3);
            form.show();
            // F4 accepts the dialog with tool 16, the fourth listed row.
            QTest::keyClick(&form, Qt::Key_F4);
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.selectedToolId(), 16);
        }
        // A tool ID that is not a number is stored as 0, which matches no row, so the first row is
        // preselected again.
        MultCardSelectModel::rememberTool(QStringLiteral("x"));
        QCOMPARE(remembered(), QStringLiteral("0"));
        Tfrm_MultCardSelect form;
        QCOMPARE(form.selectedRow(), 0);

        // Gives tool 4 a key value that does not parse, for the load below.
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_MachineCardToolSet SET keyValue = 'F9' WHERE CardToolID = 4"));
        // A hot key that does not parse: the reader stays listed without one, and the log says why.
        MultCardSelectModel m;
        m.load();
        QVERIFY(!m.rows().isEmpty());
        // The log of the current day should mention F9 exactly once: the forms above were built
        // before the update and could not have logged it.
        QFile log(errorLogFileFor(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("热键值[F9]")), 1);
    }

private:
    // Optional so that init can build the scope anew for each test and cleanup can end it.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstMultCardSelect)
#include "tst_multcardselect.moc"
