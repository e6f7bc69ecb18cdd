/*
 * Tests the deposit line dialog, first through its pure helpers and then through its widgets. The
 * helpers are the quantity text editing and the ordered confirm checks, each driven by data rows.
 * The widget tests cover the opening state, typing and the number pad, Enter moving between
 * fields, the cabinet lookup, the end date, part-bottle types and take-out mode. Before each test,
 * init builds a fresh database holding cabinets A01 and A02 and two detail types, and routes every
 * shown message into `messages`, so tests compare the exact texts the operator would see.
 */
#include "core/MessageBox.h"
#include "core/settings/PublicData.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"
#include "deposit/registration/UnitRegisterSelectLogic.h"
#include "support/DepositFixture.h"
#include "support/RecordMessages.h"
#include "support/TestDatabase.h"
#include "database/engine/ServerClock.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;
namespace L = dc::deposit::UnitRegisterSelect;

class TstUnitRegisterSelect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The hook stays installed for the whole test; cleanup removes it with an empty hook so no
        // later code writes into this object.
        test::recordMessages(messages);
        // Each test gets its own database, so rows written by one test are never seen by the next.
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        test::DepositFixture f(t->db());
        // The key of A01 is kept because tests pass it as the cabinet's selected value and compare
        // it with the confirmed line's cabinetId.
        cabinet = f.cabinet(QStringLiteral("A01"));
        f.cabinet(QStringLiteral("A02"), 1);
        // With these two rows, the tests expect the whole-bottle list to show only 整瓶 and the
        // part-bottle list to be empty.
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_DetailType (DetailType, IsUser, IsInt) VALUES "
                                         "('整瓶', 0, 0), ('停用类型', 1, 0)"));
    }
    void cleanup()
    {
        // The database is dropped before the hook is cleared, so any message raised while closing
        // it is still recorded.
        t.reset();
        setMessageHook({});
    }

    void quantityText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("digit");   // -1 = "退格"
        QTest::addColumn<QString>("after");
        // The rows pin the helpers' edges: a lone "0" is replaced rather than extended, the text
        // stops growing at six characters, and backspace on one character gives "0" rather than
        // empty text.
        QTest::newRow("leading zero goes") << "0" << 7 << "7";
        QTest::newRow("appends") << "12" << 3 << "123";
        QTest::newRow("six characters take no more") << "123456" << 7 << "123456";
        QTest::newRow("five take a sixth") << "12345" << 6 << "123456";
        QTest::newRow("backspace") << "123" << -1 << "12";
        QTest::newRow("backspace to empty gives 0") << "5" << -1 << "0";
    }
    void quantityText()
    {
        QFETCH(QString, before);
        QFETCH(int, digit);
        QFETCH(QString, after);
        // A negative digit selects backspace, so a single data table covers both helpers.
        QCOMPARE(digit < 0 ? L::withBackspace(before) : L::withDigit(before, digit), after);
    }

    // "确认" checks in order: quantity, cabinet, end date, part-bottle type.
    void confirmChecks_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("cabinetEnabled");
        QTest::addColumn<QString>("cabinetValue");
        QTest::addColumn<int>("endInDays");
        QTest::addColumn<bool>("part");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("refusal");
        // Refusals travel through the table as ints because the column is declared int; the result
        // is cast the same way before comparing.
        const int none = int(L::Refusal::None);
        QTest::newRow("complete") << "2" << true << "5" << 0 << false << "" << none;
        QTest::newRow("quantity 0") << "0" << true << "5" << 0 << false << "" << int(L::Refusal::Quantity);
        QTest::newRow("quantity 00") << "00" << true << "5" << 0 << false << "" << int(L::Refusal::Quantity);
        QTest::newRow("quantity blank") << " " << true << "5" << 0 << false << "" << int(L::Refusal::Quantity);
        QTest::newRow("quantity with a space inside") << "1 2" << true << "5" << 0 << false << "" << int(L::Refusal::Quantity);
        // Every check fails in this row, yet the expected refusal is Quantity, which shows check
        // stops at the first failure in its order.
        QTest::newRow("quantity before cabinet") << "0" << true << "" << -3 << true << "" << int(L::Refusal::Quantity);
        QTest::newRow("cabinet not chosen") << "1" << true << "" << 0 << false << "" << int(L::Refusal::Cabinet);
        QTest::newRow("end date yesterday") << "1" << true << "5" << -1 << false << "" << int(L::Refusal::EndDate);
        QTest::newRow("part bottle without type") << "1" << true << "5" << 0 << true << "" << int(L::Refusal::PartBottleType);
        QTest::newRow("whole bottle without type") << "1" << true << "5" << 0 << false << "" << none;
        // With the cabinet disabled, a blank cabinet and an end date nine days back both pass, so
        // only the quantity is checked.
        QTest::newRow("take-out: quantity only") << "3" << false << "" << -9 << false << "" << none;
    }
    void confirmChecks()
    {
        QFETCH(QString, quantity);
        QFETCH(bool, cabinetEnabled);
        QFETCH(QString, cabinetValue);
        QFETCH(int, endInDays);
        QFETCH(bool, part);
        QFETCH(QString, type);
        QFETCH(int, refusal);
        // A fixed date keeps the rows deterministic: endInDays -1 gives 2026-02-28, before today,
        // and is refused, while 0 gives today and passes.
        const QDate today(2026, 3, 1);
        // Fields in order: quantity text, cabinet enabled, cabinet name, cabinet key, end date,
        // today, part-bottle flag, detail type.
        L::LineInput in{quantity, cabinetEnabled, QStringLiteral("A01"), cabinetValue, today.addDays(endInDays), today, part, type};
        QCOMPARE(int(L::check(in)), refusal);
    }

    void opensWithZeroAndRefusesAtOnce()
    {
        Tfrm_UnitRegisterSelect dialog;
        dialog.setCabinet(QStringLiteral("A01"), QString::number(cabinet));
        // This text is set before show, and the check below expects show to reset it to "0".
        dialog.nedt_insum->setText(QStringLiteral("9"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.nedt_insum->text(), QStringLiteral("0"));
        QCOMPARE(dialog.Cbc_DetailType->count(), 1);
        QCOMPARE(dialog.Cbc_DetailType->currentText(), QStringLiteral("整瓶"));
        // Confirming with "0" is refused at once, and the dialog stays open.
        dialog.Btn_OK->click();
        QCOMPARE(messages, QStringList{QStringLiteral("请选择数量")});
        QVERIFY(dialog.isVisible());

        // Typing: digits only, five at most; the pad's digits reach six.
        QTest::keyClicks(dialog.nedt_insum, QStringLiteral("a1b2345678"));
        QCOMPARE(dialog.nedt_insum->text(), QStringLiteral("12345"));
        // The first 9 makes the sixth character, "123459"; the second is dropped because the pad
        // stops at six.
        dialog.Btn_Number[9]->click();
        dialog.Btn_Number[9]->click();
        QCOMPARE(dialog.nedt_insum->text(), QStringLiteral("123459"));
        dialog.Btn_Back->click();
        QCOMPARE(dialog.nedt_insum->text(), QStringLiteral("12345"));
        dialog.Btn_OK->click();
        QCOMPARE(dialog.result(), int(mrOk));
    }

    // Enter goes from field to field as the operator fills the line and,
    // from the last one, confirms it; a refusal brings the operator back.
    void enterWalksTheFieldsAndConfirms()
    {
        Tfrm_UnitRegisterSelect dialog;
        dialog.setCabinet(QStringLiteral("A01"), QString::number(cabinet));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Return goes to whichever widget holds focus, so the walk follows the dialog's own focus
        // moves rather than forcing them.
        const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
        // Focus held by a child of a field counts as focus on that field.
        const auto focused = [&dialog](QWidget *field) {
            QWidget *f = QApplication::focusWidget();
            return f == field || field->isAncestorOf(f);
        };
        const QList<QWidget *> walk = {dialog.ConsignCabinetName, dialog.dtp_Material, dialog.RB_Whole,
                                       dialog.Cbc_DetailType, dialog.Edit_DetailRemark};
        QVERIFY(focused(dialog.nedt_insum));
        for (QWidget *field : walk) {
            enter();
            QVERIFY2(focused(field), qPrintable(field->metaObject()->className()));
        }
        // Enter on the last field confirms; the quantity is still "0", so the line is refused and
        // focus returns to the quantity.
        enter();
        QCOMPARE(messages, QStringList{QStringLiteral("请选择数量")});
        QVERIFY(dialog.isVisible());
        QVERIFY(focused(dialog.nedt_insum));

        // Typing "2" replaces the leading "0" as in the helper rows.
        QTest::keyClicks(dialog.nedt_insum, QStringLiteral("2"));
        // The loop runs walk.size() + 1 times: five moves and then the confirm.
        for (int i = 0; i <= int(walk.size()); ++i)
            enter();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(mrOk));
        QCOMPARE(dialog.line()->quantity, Fixed2::fromWhole(2));
        QCOMPARE(dialog.line()->cabinetId, cabinet);
        // The only message is the refusal from the first pass.
        QCOMPARE(messages.size(), 1);
    }

    void cabinetTypedButNotChosenIsRefused()
    {
        Tfrm_UnitRegisterSelect dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.nedt_insum->setText(QStringLiteral("2"));
        dialog.ConsignCabinetName->setFocus();
        // Text set directly names a cabinet but gives it no key; leaving the field triggers the
        // lookup check, and QTRY_COMPARE waits for it to arrive.
        dialog.ConsignCabinetName->setText(QStringLiteral("ZZ"));
        dialog.Edit_DetailRemark->setFocus();
        QTRY_COMPARE(messages, QStringList{QStringLiteral("录入存柜不存在,请从新录入")});
        QVERIFY(dialog.ConsignCabinetName->text().isEmpty());
        QVERIFY(dialog.ConsignCabinetName->hasFocus());

        // Even a real name typed without a choice leaves the key unset, so confirm is refused with
        // the cabinet message.
        dialog.ConsignCabinetName->setText(QStringLiteral("A01"));
        dialog.Btn_OK->click();
        QCOMPARE(messages.last(), QStringLiteral("存柜不存在,请从新录入"));
        QVERIFY(dialog.isVisible());

        // Chosen from the drop-down: the key comes with the name.
        messages.clear();
        dialog.ConsignCabinetName->clear();
        // Lowercase "a01" plus Return picks A01 from the list, storing the name in its listed case
        // and its key.
        QTest::keyClicks(dialog.ConsignCabinetName, QStringLiteral("a01"));
        QTest::keyClick(dialog.ConsignCabinetName, Qt::Key_Return);
        QCOMPARE(dialog.ConsignCabinetName->text(), QStringLiteral("A01"));
        QCOMPARE(dialog.ConsignCabinetName->SelectedValue, QString::number(cabinet));
        dialog.Btn_OK->click();
        QCOMPARE(dialog.result(), int(mrOk));
        QVERIFY(messages.isEmpty());
    }

    void endDateInThePastIsRefused()
    {
        Tfrm_UnitRegisterSelect dialog;
        dialog.setCabinet(QStringLiteral("A01"), QString::number(cabinet));
        // Today is read from the server clock, and the date is expected to reset to this value.
        const QDate today = db::serverNow().date();
        dialog.dtp_Material->setDate(today.addDays(-2));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.nedt_insum->setText(QStringLiteral("1"));
        dialog.Btn_OK->click();
        // The refusal also puts the end date back to today.
        QCOMPARE(messages, QStringList{QStringLiteral("过期期限不可以小于当前时间")});
        QCOMPARE(dialog.dtp_Material->date(), today);

        messages.clear();
        // Leaving the date field with yesterday gives the same refusal and reset without any
        // confirm.
        dialog.dtp_Material->setDate(today.addDays(-1));
        dialog.dtp_Material->setFocus();
        dialog.Edit_DetailRemark->setFocus();
        QTRY_COMPARE(messages, QStringList{QStringLiteral("过期期限不可以小于当前时间")});
        QCOMPARE(dialog.dtp_Material->date(), today);
    }

    void partBottleWithoutTypesIsRefused()
    {
        Tfrm_UnitRegisterSelect dialog;
        dialog.setCabinet(QStringLiteral("A01"), QString::number(cabinet));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.nedt_insum->setText(QStringLiteral("1"));
        dialog.RB_Part->click();
        // With init's rows the part-bottle list is empty, so confirm is refused with the
        // configuration message.
        QCOMPARE(dialog.Cbc_DetailType->count(), 0);
        dialog.Btn_OK->click();
        QCOMPARE(messages, QStringList{QStringLiteral("不存在非整瓶的寄存类型,请先到基础设置配置")});
        // Switching back to whole bottle refills the list.
        dialog.RB_Whole->click();
        QCOMPARE(dialog.Cbc_DetailType->currentText(), QStringLiteral("整瓶"));
    }

    void takeOutModeAsksTheQuantityOnly()
    {
        Tfrm_UnitRegisterSelect dialog;
        // Both are set before show; the date in 2000 passes because, as in the take-out row above,
        // a disabled cabinet leaves only the quantity checked.
        dialog.disableCabinet();
        dialog.PopMode = true;
        dialog.dtp_Material->setDate(QDate(2000, 1, 1));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("支取"));
        QVERIFY(!dialog.ConsignCabinetName->isVisible());
        QVERIFY(!dialog.dtp_Material->isVisible());
        QVERIFY(!dialog.Cbc_DetailType->isVisible());
        QVERIFY(dialog.nedt_insum->isVisible());
        QTest::keyClicks(dialog.nedt_insum, QStringLiteral("4"));
        QTest::keyClick(dialog.nedt_insum, Qt::Key_Return); // the only field: Enter confirms
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(mrOk));
        QCOMPARE(dialog.quantity(), 4);
        QVERIFY(messages.isEmpty());

        // askTakeOutQuantity blocks in its own modal loop; the timer fires inside that loop, finds
        // the dialog as the active modal widget, presses 7 and confirms. A failed QVERIFY here
        // only leaves the lambda.
        QTimer::singleShot(50, [] {
            auto *d = qobject_cast<Tfrm_UnitRegisterSelect *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->Btn_Number[7]->click();
            d->Btn_OK->click();
        });
        int asked = 0;
        // It returns true on OK and writes the confirmed quantity into asked.
        QVERIFY(askTakeOutQuantity(nullptr, QStringLiteral("干红"), asked));
        QCOMPARE(asked, 7);

        Tfrm_UnitRegisterSelect closed;
        closed.PopMode = true;
        closed.show();
        // Escape closes the dialog with mrCancel even without waiting for the window to become
        // active.
        QTest::keyClick(closed.nedt_insum, Qt::Key_Escape);
        QCOMPARE(closed.result(), int(mrCancel));
    }

private:
    // Recreated by init and dropped by cleanup for every test.
    std::unique_ptr<test::TestDatabase> t;
    QStringList messages;
    // Key of cabinet A01, set by init.
    int cabinet = 0;
};

QTEST_MAIN(TstUnitRegisterSelect)
#include "tst_unitregisterselect.moc"
