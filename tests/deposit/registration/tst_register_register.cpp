/*
 * Tests the deposit registration window TFrm_Register_Register end to end. Each test gets a
 * session bound to a fixed machine address and a fresh database with two goods, one cabinet, one
 * member and two staff. It also gets a message hook that records every message and answers with
 * answer. open() builds the window with RegisterServices callbacks that record card writes,
 * printed vouchers, board refreshes and visual-card prints into the fields, plus a line dialog
 * that types quantity. Tests drive the window by clicks and keys, then compare saved rows,
 * recorded effects and messages.
 */
#include "platform/AppPaths.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/LookupEdit.h"
#include "core/controls/WindowFit.h"
#include "core/grid/DataGrid.h"
#include "database/demo/Demo.h"
#include "database/deposit/Consignation.h"
#include "database/engine/ServerClock.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintOutput.h"
#include "deposit/registration/EndDateField.h"
#include "deposit/registration/TFrm_Register_Register.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"
#include "support/PrintCapture.h"
#include "support/DepositFixture.h"
#include "support/ErrorLogDay.h"
#include "support/PdfText.h"
#include "support/MemberCardSwipe.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QDateEdit>
#include <QScrollBar>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

// Adds a staff member whose id also serves as code and spell code, with a fixed password, so a
// lookup by code finds it by its id.
void addStaff(const QSqlDatabase &d, const QString &id, const QString &name, const QString &group)
{
    db::demo::StaffRow row;
    row.staffId = id;
    row.staffCode = id;
    row.staffName = name;
    row.spellCode = id;
    row.group = group;
    row.password = QStringLiteral("pw");
    db::demo::addStaffMember(d, row);
}

} // namespace

class TstRegisterRegister : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A fresh session for each test, bound to a fixed machine address.
        session.emplace();
        session->machine(QStringLiteral("10.0.0.9"));
        // One test object runs every test function, so everything the services and the hook record
        // is emptied here.
        messages.clear();
        written.clear();
        printed.clear();
        refreshed = 0;
        onPrint = {};
        visualCards.clear();
        answer = mrYes;
        // Every message box is routed here: its text is recorded and answer is returned, so
        // confirmations default to yes.
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return answer;
        });
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        f.reset(new test::DepositFixture(t->db()));
        // 1001 keeps no days of its own and 1002 keeps 3, which the per-goods end date test relies
        // on.
        f->goods(QStringLiteral("1001"), QStringLiteral("干红"), 0, QStringLiteral("GH"));
        f->goods(QStringLiteral("1002"), QStringLiteral("啤酒"), 3, QStringLiteral("PJ"));
        cabinet = f->cabinet(QStringLiteral("A01"));
        member = f->member(QStringLiteral("8001"), QStringLiteral("李明"), QStringLiteral("13800000001"));
        addStaff(t->db(), QStringLiteral("901"), QStringLiteral("张经办"), QStringLiteral("A"));
        addStaff(t->db(), QStringLiteral("902"), QStringLiteral("李服务"), QStringLiteral("A"));
        // Card sort 2 is the tool passed to writeDepositCard, hence the recorded "2:" prefix; 30
        // default keeping days apply to goods without their own.
        f->setParameter(QStringLiteral("Consignation_Staff_CardSort"), QStringLiteral("2"));
        f->setParameter(QStringLiteral("Consignation_TypeDay"), QStringLiteral("30"));
        // The logged-in staff 901, whom the window proposes as handling staff.
        session->staff(QStringLiteral("901"), QStringLiteral("张经办"));
    }
    void cleanup()
    {
        // The window goes first, since it uses the database; the hook is removed before the
        // session ends.
        window.reset();
        f.reset();
        t.reset();
        setMessageHook({});
        session.reset();
    }

    void guestDepositIsSavedCardWrittenAndVoucherPrinted()
    {
        const db::ServerClockPin clock(f->serverNow());  // the number shown stays the day's next
        open();
        const QString proposed = window->edt_vouchercode->text();
        QCOMPARE(window->gaedit_Name1->SelectedValue, QStringLiteral("901"));
        window->suiEdit1->setText(QStringLiteral("周先生"));
        // A quote typed into the depositor name is not accepted.
        QTest::keyClick(window->suiEdit1, '\'');
        QCOMPARE(window->suiEdit1->text(), QStringLiteral("周先生"));
        // The telephone keeps only digits and the hyphen, dropping the letter.
        QTest::keyClicks(window->edt_Telephone, QStringLiteral("139a000-0011"));
        QCOMPARE(window->edt_Telephone->text(), QStringLiteral("139000-0011"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("2"));
        addLine(QStringLiteral("PJ"), QStringLiteral("3"));
        QCOMPARE(window->Grid_DataFrom->rowCount(), 2);
        // F2 saves from the depositor field without a click on the save button.
        QTest::keyClick(window->suiEdit1, Qt::Key_F2);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));

        QSqlQuery h = db::exec(t->db(), QStringLiteral("SELECT ConsignationVoucher, ClientName, ClientTelephone, MemberID, ClientID, "
                                                       "DealWithPerson, ServeManID, RoomID FROM BL_TBL_Consignation"));
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), proposed);
        QCOMPARE(h.value(1).toString(), QStringLiteral("周先生"));
        QCOMPARE(h.value(2).toString(), QStringLiteral("139000-0011"));
        // A guest deposit stores 0 as both member and client id.
        QCOMPARE(h.value(3).toInt(), 0);
        QCOMPARE(h.value(4).toInt(), 0);
        QCOMPARE(h.value(5).toString(), QStringLiteral("901"));
        QCOMPARE(h.value(6).toString(), QStringLiteral("902"));
        // No room was chosen, so RoomID stays NULL.
        QVERIFY(h.value(7).isNull());
        // 2 + 3 from the two lines.
        QCOMPARE(f->count(QStringLiteral("SELECT SUM(OperationNumber) FROM BL_TBL_Consignation_Detail")), 5);
        // One card written with tool 2 and one voucher printed, both with the shown number, and
        // the board refreshed once.
        QCOMPARE(written, QStringList{QStringLiteral("2:") + proposed});
        QCOMPARE(printed, QStringList{proposed});
        QCOMPARE(refreshed, 1);
        // Cleared for the next deposit: a new number, no lines, no staff.
        QVERIFY(window->edt_vouchercode->text() != proposed);
        QCOMPARE(window->Grid_DataFrom->rowCount(), 0);
        QVERIFY(window->gaedit_Name1->text().isEmpty());
        QVERIFY(window->ConsignCabinetName->SelectedValue.isEmpty());

        // Keys: Enter in the remark goes to the cabinet, Esc leaves.
        window->edt_remark->setFocus();
        QTest::keyClick(window->edt_remark, Qt::Key_Return);
        QVERIFY(window->ConsignCabinetName->hasFocus());
        QTest::keyClick(window->suiEdit1, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void memberByCardAndByPhone_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("member card") << 0;
        QTest::newRow("phone") << 1;
        QTest::newRow("guest search") << 2;
    }
    void memberByCardAndByPhone()
    {
        QFETCH(int, way);
        open();
        if (way == 0) {
            // The card service returns card, 8001, which is the fixture member's card number.
            window->btnCustomValue->click();
        } else if (way == 1) {
            window->edt_Telephone->setFocus();
            // Typing the member's phone and leaving the field looks the member up; QTRY_COMPARE
            // waits until it is set.
            QTest::keyClicks(window->edt_Telephone, QStringLiteral("13800000001"));
            window->edt_remark->setFocus();
            QTRY_COMPARE(window->depositor().memberId, member);
        } else {
            // The guest search service returns the member directly.
            window->SpeedButton1->click();
        }
        QCOMPARE(window->depositor().memberId, member);
        QCOMPARE(window->edt_CustomerID->text(), QStringLiteral("8001"));
        QCOMPARE(window->suiEdit1->text(), QStringLiteral("李明"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        window->btn_save->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QSqlQuery h = db::exec(t->db(), QStringLiteral("SELECT MemberID, ClientID, CardNum FROM BL_TBL_Consignation"));
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toInt(), member);
        // A member deposit also stores the member id as client id, plus the card number.
        QCOMPARE(h.value(1).toInt(), member);
        QCOMPARE(h.value(2).toString(), QStringLiteral("8001"));
        QVERIFY(written.isEmpty()); // members get no deposit card
    }

    // The member card read through the swipe dialog from a simulated M1
    // reader: the card data carries the number, the venue, the card sort and
    // the write count.
    void memberCardFromASimulatedReader()
    {
        // Grade and write count are set on the customer so they can be compared with what the
        // simulated card carries.
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeName) VALUES ('金卡')"));
        db::exec(t->db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET GradeID = 1, WriteCardTime = 4"));
        test::SimulatedMemberCardReader reader(*f);

        // The installed services are used as they are, so the card is read through the swipe
        // dialog and the simulated reader rather than open()'s recording lambdas.
        RegisterServices s = RegisterServices::installed();
        TFrm_Register_Register w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The reader is primed before the click so it answers when the dialog asks for a swipe.
        reader.swipeWhenAsked({QStringLiteral("800103104"), 1u});
        w.btnCustomValue->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(w.depositor().memberId, member);
        QCOMPARE(w.edt_CustomerID->text(), QStringLiteral("8001"));
        QCOMPARE(w.suiEdit1->text(), QStringLiteral("李明"));
    }

    // The voucher printed after the save, through the printing form, shows
    // the deposit's lines.
    void printedVoucherShowsTheLines()
    {
        // Real templates and a PDF output take the place of the recorded printVoucher; the
        // DepositPrinting service is installed for the save only.
        QVERIFY(test::installShippedTemplates(t->folder(), t->db()));
        f->setParameter(QStringLiteral("Consignation_User_CardSort"), QStringLiteral("1"));
        QTemporaryDir pdfs;
        auto output = std::make_unique<PdfPrintOutput>(pdfs.path());
        PdfPrintOutput *pdf = output.get();
        setPrintOutput(std::move(output));
        DepositPrinting printing;
        services::installPrintingService(&printing);
        AllPrint_Prevew = 0;
        ConsignInPrintCopies = 1;
        session->printers(1);

        RegisterServices s = RegisterServices::installed();
        // Only identifyStaff is overridden, so the waiter button picks 902.
        s.identifyStaff = [] { return std::pair<QString, QString>{QStringLiteral("902"), QStringLiteral("李服务")}; };
        TFrm_Register_Register w(s);
        w.ConsignCabinetName->setText(QStringLiteral("A01"));
        w.ConsignCabinetName->SelectedValue = QString::number(cabinet);
        w.setLineDialog([this](Tfrm_UnitRegisterSelect &dialog) {
            dialog.nedt_insum->setText(quantity);
            return int(mrOk);
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString voucher = w.edt_vouchercode->text();
        w.suiEdit1->setText(QStringLiteral("周先生"));
        w.btnSvrName->click();
        // quantity is set before each add because the line dialog types it in.
        for (const auto &[spell, qty] : {std::pair{"GH", "2"}, std::pair{"PJ", "3"}}) {
            quantity = QString::fromLatin1(qty);
            w.Edit_MaterCode->setText(QString::fromLatin1(spell));
            w.Btn_AddWineOrder->click();
        }
        w.btn_save->click();
        // Removed right after the save, so no service still points at the local printing object
        // once the test returns.
        services::installPrintingService(nullptr);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(pdf->files.size(), 1);
        const QString text = test::pdfText(pdf->files.first());
        // pdf is the object handed to setPrintOutput, so its file is read before the output is set
        // to null.
        setPrintOutput(nullptr);
        for (const QString &expected : {voucher, QStringLiteral("周先生"), QStringLiteral("干红"), QStringLiteral("啤酒"),
                                        QStringLiteral("A01"), QStringLiteral("李服务")})
            QVERIFY2(test::pdfHas(text, expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }

    // The rewritable card is offered only where the card layer says the
    // workstation's printer prints the deposit list.
    void rewritableCardOnlyWithAListPrinter_data()
    {
        QTest::addColumn<bool>("printsList");
        QTest::newRow("list printer") << true;
        QTest::newRow("no list printer") << false;
    }
    void rewritableCardOnlyWithAListPrinter()
    {
        QFETCH(bool, printsList);
        // Sets CardToolType 5 on the member, the card case this test is about.
        db::exec(t->db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET CardToolType = 5"));
        printerPrintsList = printsList;
        open();
        window->btnCustomValue->click();
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        window->btn_save->click();
        // Reset at once, since init does not reset printerPrintsList.
        printerPrintsList = false;
        // With a list printer the save asks whether to print the visual card and, answered yes,
        // prints it for the member. Without one it asks nothing and prints nothing.
        QCOMPARE(messages, printsList ? QStringList{QStringLiteral("是否要打印视窗卡")} : QStringList{});
        QCOMPARE(visualCards, printsList ? QList<int>{member} : QList<int>{});
    }

    void unknownCardLeavesNoMember()
    {
        // 7777 belongs to no member.
        card = QStringLiteral("7777");
        open();
        window->btnCustomValue->click();
        QCOMPARE(messages, QStringList{QStringLiteral("该会员不存在，请重新读卡！")});
        QCOMPARE(window->depositor().memberId, 0);
    }

    // The save's checks in their order; each stops with nothing written.
    void saveChecks_data()
    {
        // missing picks which check fails: 0 online mode without the right, 1 no line, 2 no
        // depositor, 3 no handling staff, 4 a staff name typed but not chosen, 5 no waiter.
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("online without right") << 0 << QStringLiteral("对不起，您没有在线寄存确认的权限！");
        QTest::newRow("no line") << 1 << QStringLiteral("没有相关寄存物品");
        QTest::newRow("no depositor") << 2 << QStringLiteral("寄存人不可以为空");
        QTest::newRow("no handling staff") << 3 << QStringLiteral("经办人不存在,请重新录入");
        QTest::newRow("handling staff typed only") << 4 << QStringLiteral("经办人不存在,请重新录入");
        QTest::newRow("no waiter") << 5 << QStringLiteral("服务员不存在,请重新录入");
    }
    void saveChecks()
    {
        QFETCH(int, missing);
        QFETCH(QString, message);
        // Online mode only for case 0, which alone shows the online bill number field.
        open(missing == 0);
        QCOMPARE(window->edt_OnlineBillNo->isVisible(), missing == 0);
        if (missing != 1)
            addLine(QStringLiteral("GH"), QStringLiteral("1"));
        if (missing != 2)
            window->suiEdit1->setText(QStringLiteral("周先生"));
        if (missing == 3)
            window->gaedit_Name1->SelectedValue.clear();
        if (missing == 4) {
            window->gaedit_Name1->SelectedValue.clear();
            window->gaedit_Name1->setText(QStringLiteral("ZJB"));
        }
        if (missing != 5)
            chooseWaiter();
        // Messages from filling in are dropped so only the save's single message is compared.
        messages.clear();
        window->btn_save->click();
        QCOMPARE(messages, QStringList{message});
        // Neither the deposit table nor the temporary registration table gets a row.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation")), 0);
        // A refused handling staff is also emptied from the field.
        if (missing == 3 || missing == 4)
            QVERIFY(window->gaedit_Name1->text().isEmpty());
    }

    // The number shown is only a proposal: another workstation saving it
    // first leaves this save the next one, which the window tells and the
    // card and the voucher carry.
    void theSaveTakesTheNextNumberWhenTheShownOneWasSaved()
    {
        const db::ServerClockPin clock(f->serverNow());  // the day's sequence stays one day's
        open();
        const QString proposed = window->edt_vouchercode->text();
        window->suiEdit1->setText(QStringLiteral("周先生"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("4"));
        // Another workstation is simulated by saving the proposed number directly.
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES (?, ?)"),
                 {proposed, db::dateTimeParam(f->serverNow())});
        window->btn_save->click();
        // The saved number keeps the first six characters and adds one to the last four,
        // zero-padded: a proposal of 2512120003 becomes 2512120004.
        const QString saved = proposed.left(6) + QStringLiteral("%1").arg(proposed.right(4).toInt() + 1, 4, 10, QLatin1Char('0'));
        QCOMPARE(messages, QStringList{QStringLiteral("寄存单号已改为：") + saved});
        QCOMPARE(written, QStringList{QStringLiteral("2:") + saved});
        QCOMPARE(printed, QStringList{saved});
        QCOMPARE(f->count(QStringLiteral("SELECT SUM(d.OperationNumber) FROM BL_TBL_Consignation_Detail d JOIN BL_TBL_Consignation h "
                                         "ON h.ConsignationID = d.ConsignationID WHERE h.ConsignationVoucher = ?"),
                          {saved}),
                 4);
        // The next proposal is one past the number actually saved.
        QCOMPARE(window->edt_vouchercode->text().right(4).toInt(), saved.right(4).toInt() + 1);
    }

    // A number typed by hand is saved as typed; taken, it is refused with
    // the lines kept and a new number proposed, with which the next save goes through.
    void aTakenTypedNumberKeepsLinesAndProposesANewOne()
    {
        const db::ServerClockPin clock(f->serverNow());
        open();
        window->suiEdit1->setText(QStringLiteral("周先生"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("4"));
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES (?, ?)"),
                 {QStringLiteral("VIP-7"), db::dateTimeParam(f->serverNow())});
        // A typed number that is already taken.
        window->edt_vouchercode->setText(QStringLiteral("VIP-7"));
        window->btn_save->click();
        // Refused with the duplicate message while the line stays in the grid.
        QCOMPARE(messages, QStringList{QStringLiteral("当前寄存单号重复，系统将重新获取寄存单号。\n\r请重新保存。")});
        QCOMPARE(window->Grid_DataFrom->rowCount(), 1);
        const QString second = window->edt_vouchercode->text();
        // The VIP-7 row is not a day-sequence number, so the new proposal is the day's first,
        // ending 0001.
        QCOMPARE(second.right(4), QStringLiteral("0001"));
        messages.clear();
        window->btn_save->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(printed, QStringList{second});

        // The save cleared the form, so depositor, handling staff, waiter and a line are filled in
        // again before the second typed number.
        window->suiEdit1->setText(QStringLiteral("吴先生"));
        window->gaedit_Name1->setText(QStringLiteral("张经办"));
        window->gaedit_Name1->SelectedValue = QStringLiteral("901");
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        window->edt_vouchercode->setText(QStringLiteral("VIP-8"));
        window->btn_save->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(printed, (QStringList{second, QStringLiteral("VIP-8")}));
    }

    // Only a saved deposit uses a number up: the next window is proposed
    // the number of one closed without saving.
    void aWindowClosedUnsavedLeavesNoGap()
    {
        const db::ServerClockPin clock(f->serverNow());
        open();
        const QString proposed = window->edt_vouchercode->text();
        // Destroying the window closes it unsaved.
        window.reset();
        open();
        // Same proposal: the first window used nothing up.
        QCOMPARE(window->edt_vouchercode->text(), proposed);
    }

    void refusedLineStopsTheSaveWithNothingWritten()
    {
        open();
        window->suiEdit1->setText(QStringLiteral("周先生"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        addLine(QStringLiteral("PJ"), QStringLiteral("2"));
        // Every cabinet gets CabineSign 1, so each line's cabinet is refused at save time.
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabineSign = 1"));
        window->btn_save->click();
        // The message names the first line; the save stops there.
        QCOMPARE(messages, QStringList{QStringLiteral("第1行：存柜不存在或已停用,请重新录入")});
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation")), 0);
        // Both lines stay in the grid for correction.
        QCOMPARE(window->Grid_DataFrom->rowCount(), 2);
    }

    // A second F2 while the save runs (here: while the voucher prints) does nothing.
    // A quantity the line dialog hands back although it is no whole number
    // above zero never becomes a line, so it can never reach the save: the
    // lines keep the good one and the deposit saves with it alone.
    void unreadableQuantityNeverReachesTheSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("blank") << " ";
        QTest::newRow("zero") << "0";
        QTest::newRow("fraction") << "1.5";
        QTest::newRow("space inside") << "1 2";
        QTest::newRow("sign") << "-2";
    }

    void unreadableQuantityNeverReachesTheSave()
    {
        QFETCH(QString, typed);
        open();
        window->suiEdit1->setText(QStringLiteral("周先生"));
        chooseWaiter();
        // The dialog hands back typed, and the line is dropped before it reaches the grid.
        addLine(QStringLiteral("GH"), typed);
        QVERIFY(window->lines().isEmpty());
        QCOMPARE(window->Grid_DataFrom->rowCount(), 0);
        window->btn_save->click();
        // With no line, the save stops at the no-goods check.
        QCOMPARE(messages, QStringList{QStringLiteral("没有相关寄存物品")});
        messages.clear();

        addLine(QStringLiteral("PJ"), QStringLiteral("2"));
        // A good line, then a bad one: only the good line with quantity 2 remains.
        addLine(QStringLiteral("GH"), typed);
        QCOMPARE(window->lines().size(), 1);
        QCOMPARE(window->lines().first().quantity, Fixed2::fromWhole(2));
        window->btn_save->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail")), 1);
        // One detail row, with quantity 2.
        QCOMPARE(f->count(QStringLiteral("SELECT SUM(OperationNumber) FROM BL_TBL_Consignation_Detail")), 2);
    }

    void saveDoesNotRunTwiceAtOnce()
    {
        open();
        window->suiEdit1->setText(QStringLiteral("周先生"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        // F2 is pressed from inside printVoucher, while the save is still running.
        onPrint = [this] { QTest::keyClick(window->suiEdit1, Qt::Key_F2); };
        window->btn_save->click();
        // The nested F2 prints nothing more, saves no second row and shows no message.
        QCOMPARE(printed.size(), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 1);
        QVERIFY(messages.isEmpty());
    }

    void noDepositCardToolIsTold()
    {
        // With card sort -99 and Consignation_Print 1 the deposit is still saved, but no card is
        // written and no voucher printed; only the card-setting message is shown.
        f->setParameter(QStringLiteral("Consignation_Staff_CardSort"), QStringLiteral("-99"));
        f->setParameter(QStringLiteral("Consignation_Print"), QStringLiteral("1"));
        open();
        window->suiEdit1->setText(QStringLiteral("周先生"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        window->btn_save->click();
        QCOMPARE(messages, QStringList{QStringLiteral("卡设置无卡,若要写卡请修改基础设置")});
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 1);
        QVERIFY(written.isEmpty());
        QVERIFY(printed.isEmpty());
    }

    void addingNeedsACabinetAndPerGoodsEndDates()
    {
        // EndDateEditType 1 gives each line its own end date from its goods.
        f->setParameter(QStringLiteral("Consignation_EndDateEditType"), QStringLiteral("1"));
        open();
        const QDate base = window->dtp_Material->date();
        addLine(QStringLiteral("PJ"), QStringLiteral("1"));
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        const QList<RegisterLine> lines = window->lines();
        QCOMPARE(lines.size(), 2);
        // 啤酒 keeps 3 days: base plus 3.
        QCOMPARE(lines.at(0).endDate, base.addDays(3));
        // Goods without keeping days keep the default keeping days.
        QCOMPARE(lines.at(1).endDate, base.addDays(30));

        // With no cabinet chosen, adding is refused and the two lines stay.
        window->ConsignCabinetName->clear();
        window->ConsignCabinetName->SelectedValue.clear();
        window->Btn_AddWineOrder->click();
        QCOMPARE(messages, QStringList{QStringLiteral("存柜不存在,请重新录入")});
        QCOMPARE(window->Grid_DataFrom->rowCount(), 2);

        messages.clear();
        // Selects row 0, the beer added first; removal asks to confirm, and the hook's yes removes
        // it.
        window->Grid_DataFrom->setCurrentCell(0, 2);
        window->suiButton2->click();
        QCOMPARE(messages, QStringList{QStringLiteral("是否撤销物品[啤酒]吗?")});
        QCOMPARE(window->Grid_DataFrom->rowCount(), 1);
    }

    // Default keeping days that are missing or no whole number above 0 are
    // never read as 0 (a deposit ending the moment it is made): no end date
    // is proposed, the error log says why once, and a line saved without an
    // end date is refused.
    void badDefaultKeepingDaysProposeNoEndDate_data()
    {
        QTest::addColumn<QString>("days");
        QTest::newRow("missing") << QString();
        QTest::newRow("empty") << "";
        QTest::newRow("0") << "0";
        QTest::newRow("-3") << "-3";
        QTest::newRow("abc") << "abc";
    }

    void badDefaultKeepingDaysProposeNoEndDate()
    {
        QFETCH(QString, days);
        // A null days value deletes the parameter row instead of setting it.
        if (days.isNull())
            db::exec(t->db(), QStringLiteral("DELETE FROM BL_TBL_SystemParameter WHERE ParameterName = 'Consignation_TypeDay'"));
        else
            f->setParameter(QStringLiteral("Consignation_TypeDay"), days);
        const test::ErrorLogDay logDay;
        open();
        // No end date is proposed and the field shows blank.
        QVERIFY(!shownEndDate(window->dtp_Material).isValid());
        QCOMPARE(window->dtp_Material->text().trimmed(), QString());
        window->suiEdit1->setText(QStringLiteral("周先生"));
        chooseWaiter();
        addLine(QStringLiteral("GH"), QStringLiteral("1"));
        // The added line carries the missing end date.
        QVERIFY(!window->lines().at(0).endDate.isValid());
        window->btn_save->click();
        // The save refuses the line for its end date and writes nothing.
        QCOMPARE(messages, QStringList{QStringLiteral("第1行：过期期限不可以小于当前时间")});
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 0);
        QFile log(test::ErrorLogDay::file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("Consignation_TypeDay")), 1);
    }

    // Enter in a closed waiter lookup moves on; it never presses the guest search beside the depositor.
    void enterInAWaiterLookupPressesNoSideButton()
    {
        open();
        // Enter in either waiter lookup must leave the depositor name blank; pressing the guest
        // search would have filled in 李明.
        for (TDictionaryExEdit *waiter : {window->gaedit_Name2, window->edtSalesManager}) {
            waiter->setFocus();
            QTest::keyClick(waiter, Qt::Key_Return);
            QCOMPARE(window->suiEdit1->text(), QString());
        }
    }

    // Reached from the handling staff with Enter, the empty waiter field's
    // first Down opens its list on the first row.
    void firstDownInTheWaiterOpensOnTheFirstRow()
    {
        open();
        window->gaedit_Name1->setFocus();
        // Down opens the handling staff list; Enter then moves on to the waiter field.
        QTest::keyClick(window->gaedit_Name1, Qt::Key_Down);
        QVERIFY(window->gaedit_Name1->isDroppedDown());
        QTest::keyClick(window->gaedit_Name1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->gaedit_Name2);
        // The first Down in the empty waiter field opens its list at row 0.
        QTest::keyClick(window->gaedit_Name2, Qt::Key_Down);
        QVERIFY(window->gaedit_Name2->isDroppedDown());
        QCOMPARE(window->gaedit_Name2->currentRow(), 0);
    }

    // Down then Esc in the room lookup leaves the operator in it: what is
    // typed next does not land in the remark.
    void downThenEscStaysInTheRoomLookup()
    {
        open();
        window->Cmb_RoomName->setFocus();
        QTest::keyClick(window->Cmb_RoomName, Qt::Key_Down);
        QVERIFY(window->Cmb_RoomName->isDroppedDown());
        // Esc closes only the list. Focus stays in the room lookup, so the typed v does not reach
        // the remark.
        QTest::keyClick(window->Cmb_RoomName, Qt::Key_Escape);
        QVERIFY(!window->Cmb_RoomName->isDroppedDown());
        QVERIFY(window->isVisible()); // Esc closed the list, not the window
        QCOMPARE(QApplication::focusWidget(), window->Cmb_RoomName);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("v"));
        QCOMPARE(window->edt_remark->text(), QString());
    }

    // At the smallest screen the goods list and the deposit lines show every column without scrolling.
    // The picture is kept in the test's folder.
    void listsFitTheSmallestScreen()
    {
        open();
        addLine(QStringLiteral("GH"), QStringLiteral("2"));
        // Sized to the smallest supported client area before grabbing.
        window->setGeometry(QRect(QPoint(0, 0), SmallestClientSize()));
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        // Saved relative to the working directory.
        QVERIFY(shot.save(QStringLiteral("register_register.png")));
        QCOMPARE(shot.size(), SmallestClientSize());
        // A horizontal scroll bar maximum of 0 means every column fits.
        for (QAbstractScrollArea *list : {static_cast<QAbstractScrollArea *>(window->DBG_CanOrderMaterial->view()),
                                          static_cast<QAbstractScrollArea *>(window->Grid_DataFrom)})
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

private:
    // Builds the window with recording services. Card reads return card, card writes record
    // tool:voucher, and prints record the voucher and then run onPrint. Staff identification
    // yields 902, guest search yields the fixture member, board refreshes are counted and
    // visual-card prints are recorded.
    void open(bool online = false)
    {
        RegisterServices s;
        s.readMemberCard = [this](QString &number) {
            number = card;
            return true;
        };
        s.writeDepositCard = [this](int tool, const QString &voucher) { written << QString::number(tool) + ':' + voucher; };
        s.printVoucher = [this](const QString &voucher) {
            printed << voucher;
            if (onPrint)
                onPrint();
        };
        s.identifyStaff = [] { return std::pair<QString, QString>{QStringLiteral("902"), QStringLiteral("李服务")}; };
        s.searchGuest = [this] {
            return services::GuestChoice{member, QStringLiteral("李明"), QStringLiteral("13800000001"), QStringLiteral("男")};
        };
        s.refreshBoard = [this] { ++refreshed; };
        s.visualCardHasFields = [](int) { return true; };
        s.printVisualCard = [this](int memberId) { visualCards << memberId; };
        s.visualCardPrintsDepositList = [this] { return printerPrintsList; };
        window.reset(new TFrm_Register_Register(s));
        // Set before show, so the window opens in the requested mode.
        window->OnlineMode = online ? 1 : 0;
        // A cabinet is chosen up front so lines can be added at once.
        window->ConsignCabinetName->setText(QStringLiteral("A01"));
        window->ConsignCabinetName->SelectedValue = QString::number(cabinet);
        // Replaces the quantity dialog: it types quantity and is accepted.
        window->setLineDialog([this](Tfrm_UnitRegisterSelect &dialog) {
            dialog.nedt_insum->setText(quantity);
            return int(mrOk);
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // The waiter button takes the staff from identifyStaff, which is 902 here.
    void chooseWaiter() { window->btnSvrName->click(); }

    // Restores the cabinet when a save or a test emptied it, types the spell code and adds the
    // line through the dialog typing qty. It then clears the code for the next line.
    void addLine(const QString &spell, const QString &qty)
    {
        quantity = qty;
        if (window->ConsignCabinetName->SelectedValue.isEmpty()) {
            window->ConsignCabinetName->setText(QStringLiteral("A01"));
            window->ConsignCabinetName->SelectedValue = QString::number(cabinet);
        }
        window->Edit_MaterCode->setText(spell);
        window->Btn_AddWineOrder->click();
        window->Edit_MaterCode->clear();
    }

    std::optional<test::SessionScope> session;
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::DepositFixture> f;
    std::unique_ptr<TFrm_Register_Register> window;
    // Every message text in the order shown, filled by the hook.
    QStringList messages;
    // One tool:voucher entry for each card written.
    QStringList written;
    QStringList printed;
    // Run inside printVoucher; empty unless a test sets it.
    std::function<void()> onPrint;
    QList<int> visualCards;
    bool printerPrintsList = false;
    QString card = QStringLiteral("8001");
    QString quantity;
    int refreshed = 0;
    // Returned by the message hook for every message.
    int answer = mrYes;
    // Fixture ids of the cabinet and the member, set in init.
    int cabinet = 0;
    int member = 0;
};

QTEST_MAIN(TstRegisterRegister)
#include "tst_register_register.moc"
