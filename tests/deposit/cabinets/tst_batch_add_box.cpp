/*
 * Checks the batch box dialog: the rule it uses to build box names, how the digit count bounds the
 * number spinners, the input checks that refuse before any write, and the run itself. A run adds
 * boxes in number order, can ask about names already taken, and ends on a cancel, on a name taken
 * meanwhile or on a lost connection, keeping what it wrote before that point. Each test builds its
 * own database, fixture and dialog; only the captured messages and the queued answers are shared,
 * and init clears both.
 */
#include "core/MessageBox.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/BatchAddBoxRules.h"
#include "deposit/cabinets/TfrmBatchAddBox.h"
#include "support/DepositFixture.h"
#include "support/LoseConnection.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;

class TstBatchAddBox : public QObject {
    Q_OBJECT

    QStringList messages;
    QList<int> answers;   // to the questions, in order; then no

private Q_SLOTS:
    void init()
    {
        messages.clear();
        answers.clear();
        // Only messages of kind 2 draw from answers, and they get mrNo once the queue is empty,
        // which ends a run; every other message gets mrOk.
        setMessageHook([this](const QString &text, int kind) {
            messages << text;
            return kind == 2 ? (answers.isEmpty() ? int(mrNo) : answers.takeFirst()) : int(mrOk);
        });
    }
    void cleanup() { setMessageHook({}); }

    // boxName pads the number with zeros to the digit count, trims the text and puts it in front
    // when prefix is true and behind otherwise.
    void nameRule_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("name");
        // 5 padded to 3 digits gives "005".
        QTest::newRow("5 to 5") << 5 << 3 << "" << true << "005";
        QTest::newRow("prefix") << 5 << 3 << "A" << true << "A005";
        QTest::newRow("suffix") << 5 << 3 << "号柜" << false << "005号柜";
        // "  B " is trimmed to "B", giving "B012".
        QTest::newRow("blanks trimmed") << 12 << 3 << "  B " << true << "B012";
        QTest::newRow("one digit") << 7 << 1 << "" << true << "7";
        // A number longer than the digit count is kept whole: 150 at 2 digits gives "C150".
        QTest::newRow("more digits than asked") << 150 << 2 << "C" << true << "C150";
    }

    void nameRule()
    {
        QFETCH(int, number);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QFETCH(bool, prefix);
        QFETCH(QString, name);
        QCOMPARE(BatchAddBoxRules::boxName(number, digits, text, prefix), name);
    }

    void digitsClampTheNumbers()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        TfrmBatchAddBox w(t.db());
        w.show();
        // At the default 3 digits the range starts at 001 and ends at 009, shown padded.
        QCOMPARE(w.SE_Begin->text(), QStringLiteral("001"));
        QCOMPARE(w.SE_End->text(), QStringLiteral("009"));
        // One digit caps the end at 9 and shows it unpadded.
        w.SE_BitCount->setValue(1);
        QCOMPARE(w.SE_End->maximum(), 9);
        QCOMPARE(w.SE_End->text(), QStringLiteral("9"));
        w.SE_BitCount->setValue(3);
        w.SE_End->setValue(150);
        // 150 does not fit in 2 digits, so the end drops to the new maximum, 99.
        w.SE_BitCount->setValue(2);
        QCOMPARE(w.SE_End->value(), 99);
        QCOMPARE(w.SE_End->text(), QStringLiteral("99"));
    }

    void inputChecksRefuseBeforeWriting()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        TfrmBatchAddBox w(t.db());
        w.show();
        // The area list is filled but nothing in it is chosen, so the first click is refused.
        w.btnConfirm->click();   // the list is filled, nothing chosen
        w.SE_Begin->setValue(5);
        w.SE_End->setValue(4);
        // Begin 5 above end 4 is the second refusal.
        w.btnConfirm->click();
        QCOMPARE(messages, (QStringList{QStringLiteral("寄存柜所属区域不能为空，请先维护区域字典!"),
                                        QStringLiteral("开始编号不能大于结束编号！")}));
        // No rows, so both refusals came before any write.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 0);
    }

    void oneBoxFiveToFive()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        TfrmBatchAddBox w(t.db());
        w.show();
        // Index 0 is the fixture's area.
        w.cb_Area->setCurrentIndex(0);
        // A range of one, from 5 to 5.
        w.SE_Begin->setValue(5);
        w.SE_End->setValue(5);
        w.Edit_RoomName->setText(QStringLiteral("A"));
        w.btnConfirm->click();
        QCOMPARE(messages, QStringList{QStringLiteral("批量添加成功！")});
        // Success closes the dialog as accepted.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT CabinetName FROM BL_V_Cabinet WHERE CabinetState = 1 "
                                                   "AND CabineSign = 0")).toString(),
                 QStringLiteral("A005"));
    }

    // F4 confirms from any field, also from the area list, whose own F4
    // would open it.
    void f4ConfirmsFromTheAreaList()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        TfrmBatchAddBox w(t.db());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cb_Area->setCurrentIndex(0);
        // The begin stays at its default of 1, so the range 1 to 2 adds two boxes.
        w.SE_End->setValue(2);
        w.cb_Area->setFocus();
        QTest::keyClick(w.cb_Area, Qt::Key_F4);
        QCOMPARE(messages, QStringList{QStringLiteral("批量添加成功！")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 2);
    }

    void everyNameExistsAndIsSkipped()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // Boxes 001 to 003 exist, and an end of 3 covers exactly those.
        for (int n = 1; n <= 3; ++n)
            f.cabinet(QStringLiteral("00%1").arg(n));
        TfrmBatchAddBox w(t.db());
        w.show();
        w.cb_Area->setCurrentIndex(0);
        w.SE_End->setValue(3);
        // statementsRun counts what the database layer executes, so the difference shows what one
        // click costs.
        const quint64 before = db::statementsRun();
        w.btnConfirm->click();
        QCOMPARE(db::statementsRun() - before, quint64(1));   // one read of the names, no procedure call
        QCOMPARE(messages, QStringList{QStringLiteral("批量添加成功！")});
        // The dialog reports success and closes even though every name was skipped, and with the
        // box-info option off no question was asked.
        QVERIFY(!w.isVisible());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 3);
    }

    void cancelledAtTheThirdExistingName()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // Every even name from 1 to 9 is taken.
        for (const char *name : {"002", "004", "006", "008"})
            f.cabinet(QLatin1String(name));
        TfrmBatchAddBox w(t.db());
        w.show();
        w.cb_Area->setCurrentIndex(0);
        // With this option checked, each taken name raises a question.
        w.RB_BoxInfo->setChecked(true);
        // Yes skips 002 and 004; no at 006 ends the run after 001, 003 and 005 were added.
        answers = {mrYes, mrYes, mrNo};
        w.btnConfirm->click();
        auto question = [](const char *name) {
            return QStringLiteral("当前批量增加的寄存柜名称: [%1]已存在！是否直接跳过？").arg(QLatin1String(name));
        };
        QCOMPARE(messages, (QStringList{question("002"), question("004"), question("006"),
                                        QStringLiteral("用户取消批量增加操作！")}));
        QVERIFY(w.isVisible());
        // After a cancel the bar is hidden and confirm can be clicked again.
        QVERIFY(w.PB_Main->isHidden());
        QVERIFY(w.btnConfirm->isEnabled());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetName IN ('001', '003', '005')")),
                 3);
        // Seven rows: the four from the fixture plus the three added.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 7);
    }

    // Boxes go in a thousand at a time; a stop keeps every box before it,
    // those of the thousand under way included.
    void stopAfterTheFirstThousandKeepsEveryBoxBeforeIt()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // 4 digits over 1 to 1500, with 1200 taken: 0001 to 1199 go in first, and the question at
        // 1200 is answered no.
        f.cabinet(QStringLiteral("1200"));
        TfrmBatchAddBox w(t.db());
        w.show();
        w.cb_Area->setCurrentIndex(0);
        w.SE_BitCount->setValue(4);
        w.SE_End->setValue(1500);
        w.RB_BoxInfo->setChecked(true);
        answers = {mrNo};
        w.btnConfirm->click();
        QCOMPARE(messages.last(), QStringLiteral("用户取消批量增加操作！"));
        // 1199 new boxes plus the existing 1200 make 1200 rows, so the boxes of the unfinished
        // second thousand stay as well.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 1200);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetName = '1199'")), 1);
    }

    // A name another workstation took after the dialog looked: the run
    // stops at it with its refusal, the boxes before it stay, and the
    // dialog stays open with the bar where the run stopped.
    void nameTakenMeanwhileStopsTheRunThere()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        TfrmBatchAddBox w(t.db());
        w.show();
        w.cb_Area->setCurrentIndex(0);
        // Runs while the bar moves, after the dialog read the names.
        QTimer::singleShot(0, &w, [&] { f.cabinet(QStringLiteral("005")); });
        w.btnConfirm->click();
        // Boxes 001 to 004 went in; 005, added by the timer, brings its refusal text as the only
        // message.
        QCOMPARE(messages, QStringList{QStringLiteral("寄存柜名[005]已经存在！")});
        QVERIFY(w.isVisible());
        // Unlike a cancel, this stop leaves the bar shown.
        QVERIFY(w.PB_Main->isVisible());
        QVERIFY(w.btnConfirm->isEnabled());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetName < '005'")), 4);
        // Five rows: the four added and the 005 the timer inserted.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 5);
    }

    // The connection lost while the run goes on: the dialog's own words lead
    // the plain words for the failure, never the database's text; the bar
    // goes and the dialog stays open.
    void failureEndsTheRunInTheDialogsWords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        TfrmBatchAddBox w(t.db());
        w.show();
        w.cb_Area->setCurrentIndex(0);
        // Held in an optional so the loss can start inside the run, from the timer; back() is
        // called before t goes out of scope.
        std::optional<test::LoseConnection> lost;
        QTimer::singleShot(0, &w, [&] { lost.emplace(t); });
        w.btnConfirm->click();
        QCOMPARE(messages.size(), 1);
        // The text after the dialog's own first line.
        const QString words = messages.first().mid(QStringLiteral("批量添加失败！\n").size());
        QVERIFY2(messages.first().startsWith(QStringLiteral("批量添加失败！\n")), qPrintable(messages.first()));
        // The rest must be non-empty and contain neither fragment.
        QVERIFY2(!words.isEmpty() && !words.contains(QLatin1String("terminat")) && !words.contains(QLatin1String("SQL")),
                 qPrintable(words));
        QVERIFY(w.isVisible());
        QVERIFY(w.PB_Main->isHidden());
        lost->back();
    }
};

QTEST_MAIN(TstBatchAddBox)
#include "tst_batch_add_box.moc"
