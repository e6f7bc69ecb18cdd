/*
 * Qt Test suite that drives the customer edit dialog, its relatives page, the new-member grade
 * confirmation and the identity-card wait dialog, each test against a fresh test database. init
 * builds and seeds the database, pins the server clock once for the whole run and opens a staff
 * session; cleanup removes the message hook, then the database, then the session. Message boxes
 * never block: answer installs a hook that records every text shown and returns a fixed reply.
 * Modal dialogs are driven by whenShown, which has to be queued before the click that opens them.
 * Each test then checks recorded messages, widget states and table rows.
 */
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/WindowFit.h"
#include "core/services/PaymentService.h"
#include "database/engine/Sql.h"
#include "database/members/records/Members.h"
#include "members/cards/AppMemberServices.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardValidation.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "members/drivers/idcard/SimulatedIdCard.h"
#include "members/records/MemberRecordWindows.h"
#include "members/records/TFrm_ReadSFZ.h"
#include "members/records/MemberRelativesPage.h"
#include "members/records/TfrmClientToVipCheck.h"
#include "members/records/Tfrm_CustomerEdit.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"
#include "database/engine/ServerClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace dc;
using records::MemberRelativesPage;
using records::Tfrm_CustomerEdit;

namespace {

// Catalogue of card tools with tool 12 missing, and grades using tools 16, 11, 3 and one without a tool.
void seed(const QSqlDatabase &d)
{
    // CardToolID 12 is left out, so the grade that refers to 12 below finds no tool in the
    // catalogue.
    for (int tool : {0, 1, 2, 3, 4, 5, 11, 16, 17, 18, 19, 20})
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CardToolType (CardToolID, CardToolName) VALUES (?, ?)"),
                 {tool, QStringLiteral("卡具%1").arg(tool)});
    // gradeChoosesItsCardTool expects these grades at combo indices 0 to 3 in this order, with
    // tools 16, 11, 3 and none; every grade accepts a card fee of 20, which the form shows as
    // "20.00".
    const QList<QPair<QString, int>> grades = {{QStringLiteral("金卡"), 16}, {QStringLiteral("银卡"), 11},
                                               {QStringLiteral("铜卡"), 3}, {QStringLiteral("无卡具"), 12}};
    for (const auto &g : grades)
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeName, GradeCardToolType, AcceptCardMoney) "
                                   "VALUES (?, ?, 20)"),
                 {g.first, g.second});
    // Two paper-type entries of dictionary type '06'; the app member below uses the first by name.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_OtherDictionary (DictionAryCode, DictionaryType, DictionaryValue, "
                               "DictionaryName) VALUES ('0601', '06', 1, '身份证'), ('0602', '06', 2, '护照')"));
    // The single app account, QB1, with a NULL birthday, which makes the first save in
    // saveThenContinueChangesTheSameMember stop and ask for a date; tests expect its GradeID 1 to
    // select tool 16.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_WXMember (QBID, membername, Sex, mobile, PaperType, PaperNumber, "
                               "GradeID, Address, birthday, Email) VALUES ('QB1', '张三', '女', '13900000001', '身份证', "
                               "'110101199001010011', 1, '北京路1号', NULL, 'a@b.cn')"));
}

// Reads QB1 through acnRAZCharge() rather than t->db(); the result of next() is not checked, so a
// missing row gives an empty record.
QSqlRecord appMember()
{
    QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("SELECT * FROM BL_TBL_WXMember WHERE QBID = 'QB1'"));
    q.next();
    return q.record();
}

// Replaces the message hook so that every later message box records its text in messages and
// returns at once.
void answer(QStringList &messages, int yesNo)
{
    // Each call starts a fresh record, so a test compares only the messages that follow it.
    messages.clear();
    // messages is captured by reference and must outlive the hook; cleanup clears the hook for
    // this reason.
    setMessageHook([&messages, yesNo](const QString &text, int kind) {
        messages << text;
        // Only messages of kind 2 receive the chosen yesNo reply; every other kind gets mrOk.
        return kind == 2 ? yesNo : int(mrOk);
    });
}

// Runs `act` on the modal dialog of type T once it is up.
template <typename T> void whenShown(const std::function<void(T &)> &act)
{
    // A zero-delay timer only fires once an event loop runs, which is the modal dialog's own exec,
    // so this must be called before the click that opens the dialog.
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        // If no modal widget of type T is active, the failure is recorded and act is skipped,
        // because QVERIFY returns from the lambda.
        QVERIFY(d);
        act(*d);
    });
}

} // namespace

// Each test slot runs between init and cleanup on its own database and session; the fields at the
// end hold that per-test state plus the clock pin that lasts for the whole run.
class TstCustomerEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new database for each test, so row counts such as COUNT(*) = 1 only see this test's
        // rows.
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        // Every form opens and saves at one moment, the server's as the first
        // test began. With no validity set up, a form proposes a card valid
        // until the moment it opened, which the rule refuses once that day
        // is over.
        if (!pinnedClock)
            pinnedClock.emplace(db::serverNow(t->db()));
        // Seeding happens after the clock pin, on the freshly opened database.
        seed(t->db());
        // The session is emplaced after the database exists, and staff S01 is the operator the
        // saves run as.
        session.emplace();
        session->staff(QStringLiteral("S01"));
    }
    void cleanup()
    {
        // The hook goes first, before the database and session it may touch through message boxes.
        setMessageHook({});
        t.reset();
        session.reset();
    }

    // A grade's tool goes by CardToolID; a grade whose tool is not in the
    // catalogue leaves no tool chosen.
    void gradeChoosesItsCardTool()
    {
        // Yes answers any question raised while grades are switched.
        answer(messages, mrYes);
        Tfrm_CustomerEdit form;
        // Pairs of grade index and expected CardToolID; -1 means the tool combo has no selection,
        // as for the grade whose tool 12 is missing.
        const QList<QPair<int, int>> cases = {{0, 16}, {1, 11}, {2, 3}, {3, -1}};
        for (const auto &c : cases) {
            form.CB_Grade->setCurrentIndex(c.first);
            form.CB_GradeSelect();
            // An empty tool combo is mapped to -1 so that it can be compared with the case table.
            QCOMPARE(form.CB_kjlx->currentIndex() < 0 ? -1 : form.CB_kjlx->currentData().toInt(), c.second);
            QCOMPARE(form.EdtAcceptCardMoney->text(), QStringLiteral("20.00"));
        }
        // A chosen tool refuses a number too long for it at once.
        form.edt_CardNum->setText(QStringLiteral("123456789012"));
        // Grade 0 selects tool 16, whose limit is 11 digits, so the 12-digit number already typed
        // is refused when the grade is chosen.
        form.CB_Grade->setCurrentIndex(0);
        form.CB_GradeSelect();
        QCOMPARE(messages, QStringList{QStringLiteral("M1卡会员卡号不能超过11位")});
    }

    // Filled from an app account without a birthday: the save says the app
    // gave none and focuses the date (which shows today) until the operator
    // picks the real day. The second save after "continue" changes the same member.
    void saveThenContinueChangesTheSameMember()
    {
        answer(messages, mrYes);
        Tfrm_CustomerEdit form;
        form.fillFromAppMember(appMember());
        QCOMPARE(form.edit_name->text(), QStringLiteral("张三"));
        QCOMPARE(form.CB_Sex->currentText(), QStringLiteral("女"));
        QCOMPARE(form.QBID, QStringLiteral("QB1"));
        // Grade 1 of the app account selects the first grade's tool, 16.
        QCOMPARE(form.CB_kjlx->currentData().toInt(), 16);
        // The card number and the matching password pair needed for a save.
        form.edt_CardNum->setText(QStringLiteral("80001"));
        form.edit_Carde_Pass->setText(QStringLiteral("8888"));
        form.edtConfirmPass->setText(QStringLiteral("8888"));
        // The form is shown and exposed so that focusWidget reflects the focus the save moves to
        // the date.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.btnSave->click();
        QCOMPARE(messages, QStringList{QStringLiteral("会员APP没有提供出生日期，请选择会员的出生日期!")});
        QCOMPARE(form.focusWidget(), form.dtp_date);
        // The refused save writes no row.
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_Customer")).toInt(), 0);

        messages.clear();
        form.dtp_date->setDate(QDate(1990, 3, 4));
        // The hook answers yes to "continue", so the form stays open in edit mode on the relatives
        // tab.
        form.btnSave->click();
        QCOMPARE(messages, QStringList{QStringLiteral("会员信息保存成功,是否继续录入其他信息？")});
        const QDateTime born = db::toDateTime(db::scalar(t->db(), QStringLiteral("SELECT BirthDate FROM RAZ_TBL_Customer")));
        QCOMPARE(born.date(), QDate(1990, 3, 4));
        QCOMPARE(form.EditMode, 1);
        QVERIFY(form.MemberID > 0);
        QVERIFY(form.pages->isTabVisible(1));
        QCOMPARE(form.pages->currentIndex(), 1);
        QCOMPARE(form.edit_Code->text(), db::scalar(t->db(), QStringLiteral("SELECT CustomerID FROM RAZ_TBL_Customer")).toString());
        // The stored password must differ from the typed 8888, so it is not kept as entered.
        const QString stored = db::scalar(t->db(), QStringLiteral("SELECT MemberPsw FROM RAZ_TBL_Customer")).toString();
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored != form.edit_Carde_Pass->text());

        const int first = form.MemberID;
        form.edit_name->setText(QStringLiteral("张三丰"));
        // Answering no to "continue" this time lets the third save close the dialog as accepted.
        answer(messages, mrNo);
        form.btnSave->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.MemberID, first);
        // Still one row: the second save updated member first instead of inserting another.
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_Customer")).toInt(), 1);
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT CustomerName FROM RAZ_TBL_Customer")).toString(), QStringLiteral("张三丰"));
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT Qbid FROM RAZ_TBL_Customer")).toString(), QStringLiteral("QB1"));
        // One operator log row for each of the two successful saves.
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_OperatorLog")).toInt(), 2);
    }

    // The form's own birth date, today at 00:00, is one the operator may keep.
    void defaultBirthDateSaves()
    {
        // No ends the dialog after the save, keeping the test to this one save.
        answer(messages, mrNo);
        Tfrm_CustomerEdit form;
        // Captured after the form is built, so the check below allows any date from here up to
        // now.
        const QDate before = db::serverNow().date();
        form.edit_name->setText(QStringLiteral("王五"));
        form.Edit_phone->setText(QStringLiteral("13900000002"));
        form.CB_Grade->setCurrentIndex(0);
        form.CB_GradeSelect();
        // No password and no birth date are entered; the grade, name, phone and card number are
        // enough for the save to go through.
        form.edt_CardNum->setText(QStringLiteral("80002"));
        form.btnSave->click();
        QCOMPARE(messages, QStringList{QStringLiteral("会员信息保存成功,是否继续录入其他信息？")});
        const QDateTime born = db::toDateTime(db::scalar(t->db(), QStringLiteral("SELECT BirthDate FROM RAZ_TBL_Customer")));
        QCOMPARE(born.time(), QTime(0, 0));
        QVERIFY(born.date() >= before && born.date() <= db::serverNow().date());
    }

    // A phone held by another living member asks; "no" keeps the form open.
    void phoneInUseAsks()
    {
        // A living member (Status 1) that already holds QB1's mobile number.
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, RelationPhone, Status) "
                                         "VALUES ('X1', '别人', '70001', '13900000001', 1)"));
        // No refuses the duplicate phone, so nothing is saved.
        answer(messages, mrNo);
        Tfrm_CustomerEdit form;
        form.fillFromAppMember(appMember());
        form.dtp_date->setDate(QDate(1990, 1, 1));
        form.edt_CardNum->setText(QStringLiteral("80001"));
        form.btnSave->click();
        QCOMPARE(messages, QStringList{QStringLiteral("联系电话已存在，是否允许重复？(Y/N)")});
        // Only X1 is stored.
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_Customer")).toInt(), 1);
    }

    // Checks the column lengths given to the QQ, MSN and email editors and the characters their
    // key filters drop: letters in QQ, the comma in email, and the hyphen in a card number, whose
    // letters stay.
    void addressEditorsTakeTheirColumnsAndKeys()
    {
        Tfrm_CustomerEdit form;
        QCOMPARE(form.EdtQQ->maxLength(), 60);
        QCOMPARE(form.EdtMSN->maxLength(), 60);
        QCOMPARE(form.EdtEmail->maxLength(), 80);
        form.show();
        // keyClicks goes through the editors' key handling, so the filters apply as they do for
        // typing.
        QTest::keyClicks(form.EdtQQ, QStringLiteral("12a3"));
        QCOMPARE(form.EdtQQ->text(), QStringLiteral("123"));
        QTest::keyClicks(form.EdtEmail, QStringLiteral("a.b@c,d"));
        QCOMPARE(form.EdtEmail->text(), QStringLiteral("a.b@cd"));
        QTest::keyClicks(form.edt_CardNum, QStringLiteral("A1-b2"));
        QCOMPARE(form.edt_CardNum->text(), QStringLiteral("A1b2"));
    }

    // Walks the relatives page through browse, add, refused and accepted saves, cancel, delete and
    // exit against one stored member.
    void relativesPage()
    {
        answer(messages, mrYes);
        // A bare member row for the page to hang relatives on.
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum) VALUES ('C1', '会员', '80009')"));
        const int memberId = db::scalar(t->db(), QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer")).toInt();
        MemberRelativesPage page;
        page.enter(memberId);
        // Encodes the page as add, change, delete, save, cancel and exit as 1 or 0, then g if the
        // grid is enabled and e if the editors are, for example "100001g-" in browse mode with no
        // rows.
        auto state = [&page] {
            QString s;
            for (QPushButton *b : {page.btnAdd, page.btnChange, page.btnDelete, page.btnSave, page.btnCancel, page.btnExit})
                s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            s += page.grid->isEnabled() ? QLatin1Char('g') : QLatin1Char('-');
            s += page.editors->isEnabled() ? QLatin1Char('e') : QLatin1Char('-');
            return s;
        };
        // Browse with an empty list: change and delete do nothing.
        QCOMPARE(state(), QStringLiteral("100001g-"));
        page.btnChange->click();
        // F3 is tried as well as the button; neither may start editing or raise a message without
        // a row.
        page.handleKey(Qt::Key_F3);
        QVERIFY(!page.editing());
        QVERIFY(messages.isEmpty());

        page.btnAdd->click();
        // Add enables only save, cancel and exit, locks the grid and opens the editors.
        QCOMPARE(state(), QStringLiteral("000111-e"));
        page.btnSave->click();
        QCOMPARE(messages.takeFirst(), QStringLiteral("亲友姓名不能为空,请重新输入!"));
        page.edtName->setText(QStringLiteral("母亲"));
        page.rbLunar->setChecked(true);
        // Checked as a lunar date, 2025-04-30 is refused before the phone is checked.
        page.dtpBirthday->setDate(QDate(2025, 4, 30));
        page.btnSave->click();
        QCOMPARE(messages.takeFirst(), QStringLiteral("指定的出生日期不是合法的农历日期"));
        // With an accepted lunar date the next rule to fail is the empty phone.
        page.dtpBirthday->setDate(QDate(2025, 6, 30));
        page.btnSave->click();
        QCOMPARE(messages.takeFirst(), QStringLiteral("联系电话不能为空！"));
        page.edtPhone->setText(QStringLiteral("13700000000"));
        page.btnSave->click();
        // A complete relative saves without any message.
        QVERIFY(messages.isEmpty());
        page.btnAdd->click();
        page.edtName->setText(QStringLiteral("父亲"));
        page.edtPhone->setText(QStringLiteral("13600000000"));
        page.btnSave->click();
        QCOMPARE(page.rowCount(), 2);
        const int newest = db::scalar(t->db(), QStringLiteral("SELECT MAX(MemberFriendsInfoID) FROM BL_TBL_MemberFriendsInfo")).toInt();
        // After saving, the selection moves to the row just inserted, the highest
        // MemberFriendsInfoID.
        QCOMPARE(page.currentRelativeId(), newest);
        // After the save the page returns to browse mode: add, change, delete and exit enabled,
        // grid on, editors off.
        QCOMPARE(state(), QStringLiteral("111001g-"));

        // Cancel restores what is stored.
        page.grid->setCurrentCell(0, 0);
        page.btnChange->click();
        page.edtName->setText(QStringLiteral("改了"));
        page.btnCancel->click();
        QCOMPARE(page.edtName->text(), QStringLiteral("母亲"));
        // The lunar choice is restored as well as the name.
        QVERIFY(page.rbLunar->isChecked());

        // Delete writes without checks.
        page.grid->setCurrentCell(1, 0);
        // Clearing the phone before deleting shows that delete does not run the save checks.
        page.edtPhone->clear();
        page.btnDelete->click();
        // The yes reply set by answer confirms the deletion.
        QCOMPARE(messages.takeFirst(), QStringLiteral("确定删除？"));
        QCOMPARE(page.rowCount(), 1);
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT FriendsName FROM BL_TBL_MemberFriendsInfo")).toString(), QStringLiteral("母亲"));

        // Exit only emits exitRequested; the page itself does not close.
        QSignalSpy exit(&page, &MemberRelativesPage::exitRequested);
        page.btnExit->click();
        QCOMPARE(exit.size(), 1);
    }

    // After a save answered "continue", the relatives page's exit button is what ends the customer
    // form, and it ends it as accepted.
    void exitEndsTheFormWithOk()
    {
        answer(messages, mrYes);
        Tfrm_CustomerEdit form;
        form.fillFromAppMember(appMember());
        form.dtp_date->setDate(QDate(1990, 1, 1));
        form.edt_CardNum->setText(QStringLiteral("80001"));
        form.btnSave->click();
        form.relatives->btnExit->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // The confirmation as card validation uses it: no grade in use leaves
    // only cancel; cancel keeps -1 and asks again; OK stores the grade.
    void newMemberConfirmation()
    {
        // installMemberRecordWindows changes card validation's global follow-ups, so they are
        // saved here and restored at the end.
        const cards::CardValidationFollowUps saved = cards::cardValidationFollowUps();
        records::installMemberRecordWindows(nullptr);
        // GradeID -1 with AcceptMoneySign 1 is the member state for which validating card 800700
        // shows the confirmation dialog.
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, GradeID, AcceptMoneySign) "
                                         "VALUES ('C7', '会员7', '800700', -1, 1)"));
        answer(messages, mrYes);
        int shown = 0;
        whenShown<records::TfrmClientToVipCheck>([&](records::TfrmClientToVipCheck &d) {
            ++shown;
            d.btnCancel->click();
        });
        QString card = QStringLiteral("800700");
        // Cancel makes validation fail and leaves the grade at -1.
        QVERIFY(!cards::ValidateCard(0, 1, card));
        QCOMPARE(shown, 1);
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT GradeID FROM RAZ_TBL_Customer")), -1);

        whenShown<records::TfrmClientToVipCheck>([&](records::TfrmClientToVipCheck &d) {
            ++shown;
            d.btnOk->click();
            // OK with no grade chosen is refused with a message and the dialog stays open.
            QCOMPARE(messages.last(), QStringLiteral("请选择会员等级！"));
            // Index 1 is 银卡, the second grade seeded.
            d.cmb_CustomerGrade->setCurrentIndex(1);
            d.btnOk->click();
        });
        // A second validation of the same card asks again, and this time succeeds.
        QVERIFY(cards::ValidateCard(0, 1, card));
        QCOMPARE(shown, 2);
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT GradeID FROM RAZ_TBL_Customer")),
                 GetSQLInt(QStringLiteral("SELECT GradeID FROM BL_TBL_MemberGrade WHERE GradeName = '银卡'")));
        // Confirming also sets DataDealState to 2.
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT DataDealState FROM RAZ_TBL_Customer")), 2);

        // Status 1 on every grade leaves none in use for the dialog to offer.
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_MemberGrade SET GradeStatus = 1"));
        messages.clear();
        records::TfrmClientToVipCheck none(QStringLiteral("1"), QStringLiteral("x"));
        none.show();
        QCOMPARE(messages, QStringList{QStringLiteral("请先设置会员等级信息！")});
        QCOMPARE(none.cmb_CustomerGrade->count(), 0);
        none.btnOk->click();
        // OK with an empty grade list leaves the dialog open.
        QVERIFY(none.isVisible());
        cards::cardValidationFollowUps() = saved;
    }

    // The identity card, through the simulated reader.
    void identityCard_data()
    {
        // Each row gives the ID number and birth string the simulated reader reports, when the
        // card is placed or -1 for Esc, whether the form is filled, and the messages expected.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("placeAfterMs");   // -1: Esc instead
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QStringList>("shown");
        const QStringList ask{QStringLiteral("请放入身份证！")};
        QTest::newRow("card after 2 s") << "110101199001020011" << "19900102" << 2000 << true << ask;
        // A 10-digit number is reported as incomplete and fills nothing.
        QTest::newRow("short number") << "1101011990" << "19900102" << 0 << false
                                      << ask + QStringList{QStringLiteral("读取信息不全")};
        // An unconvertible birth string still fills the number and name but leaves the date as it
        // was.
        QTest::newRow("birth date that does not convert") << "110101199001020011" << "19901350" << 0 << true << ask;
        QTest::newRow("esc") << "" << "" << -1 << false << ask;
    }
    void identityCard()
    {
        QFETCH(QString, number);
        QFETCH(QString, birth);
        QFETCH(int, placeAfterMs);
        QFETCH(bool, filled);
        QFETCH(QStringList, shown);
        session->machine(QStringLiteral("10.0.0.9"));
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID) "
                                         "VALUES ('10.0.0.9', 1, 15)"));
        // The field is shared, so the test can place a card in front of the port the form opens.
        auto field = std::make_shared<drivers::SimulatedCardField>();
        records::CustomerEditServices services;
        // Each port the form opens reports this row's birth string.
        services.openIdCardPort = [field, birth] {
            auto port = std::make_unique<drivers::idcard::SimulatedIdCard>(field);
            port->person.birthDate = birth;
            return std::unique_ptr<drivers::idcard::IdCardPort>(std::move(port));
        };
        answer(messages, mrYes);
        Tfrm_CustomerEdit form(services);
        form.show();
        QVERIFY(form.btnReadIdCard->isVisible());
        // Kept to show that a failed or absent read leaves the date untouched.
        const QDateTime before = form.dtp_date->dateTime();
        qint64 escToClose = -1;
        whenShown<records::TFrm_ReadSFZ>([&](records::TFrm_ReadSFZ &wait) {
            if (placeAfterMs < 0) {
                // Esc is pressed 700 ms into the wait, and the time until the dialog hides is
                // measured.
                QTimer::singleShot(700, &wait, [&wait, &escToClose] {
                    QElapsedTimer clock;
                    clock.start();
                    QTest::keyClick(&wait, Qt::Key_Escape);
                    QTRY_VERIFY_WITH_TIMEOUT(!wait.isVisible(), 500);
                    escToClose = clock.elapsed();
                });
                return;
            }
            // Otherwise the card is placed after the row's delay, 2000 ms in the first row.
            QTimer::singleShot(placeAfterMs, [field, number] { field->present({number}); });
        });
        // click returns only after the modal wait dialog has closed.
        form.btnReadIdCard->click();
        // Every way out of the read leaves save, cancel and the ID-card button enabled again.
        for (QPushButton *b : {form.btnSave, form.btnCancel, form.btnReadIdCard})
            QVERIFY(b->isEnabled());
        QCOMPARE(messages, shown);
        QCOMPARE(form.edt_CardNum->text(), filled ? number : QString());
        QCOMPARE(form.edit_name->text(), filled ? QStringLiteral("张三") : QString());
        if (filled)
            QCOMPARE(form.CB_Sex->currentText(), QStringLiteral("男"));
        // Only a filled read with the convertible string 19900102 moves the date, to 1990-01-02 at
        // 00:00.
        const QDateTime expectedBirth = filled && birth == QLatin1String("19900102") ? QDate(1990, 1, 2).startOfDay() : before;
        QCOMPARE(form.dtp_date->dateTime(), expectedBirth);
        if (placeAfterMs < 0)
            QVERIFY(escToClose >= 0 && escToClose < 500);
        // The port is used whenever a card is placed; after Esc it may not have been.
        QVERIFY(!field->calls().isEmpty() || placeAfterMs < 0);
        // Each open of the port is matched by a close, whichever way the read ended.
        QCOMPARE(field->count(QStringLiteral("open")), field->count(QStringLiteral("close")));
    }

    // Without a card the wait gives up by itself and holds nobody.
    void identityCardWaitTimesOut()
    {
        auto field = std::make_shared<drivers::SimulatedCardField>();
        drivers::idcard::SimulatedIdCard port(field);
        answer(messages, mrYes);
        // With a third argument of 1 and no card placed, the wait gives up after at least 1000 ms
        // with an empty ID number.
        records::TFrm_ReadSFZ wait(port, nullptr, 1);
        QElapsedTimer clock;
        clock.start();
        wait.exec();
        QVERIFY(clock.elapsed() >= 1000);
        QVERIFY(wait.PersonInfo.idNumber.isEmpty());
        QCOMPARE(messages, QStringList{QStringLiteral("放卡超时")});
    }

    // Member codes that begin with the shop number show the two parts
    // under their own labels instead of the one code.
    void shopNumberAndCodeLabels()
    {
        // MultipleShopMode is a global, so it is saved here and restored after both modes are
        // tried.
        const QString mode = MultipleShopMode;
        for (const QString &shopMode : {QStringLiteral("0"), QStringLiteral("1")}) {
            MultipleShopMode = shopMode;
            Tfrm_CustomerEdit form;
            form.show();
            // Mode "0" shows the shop number and code in two editors; mode "1" shows the single
            // edit_Code instead.
            const bool parts = shopMode == QLatin1String("0");
            QCOMPARE(form.lblShopNo->text(), QStringLiteral("分店号"));
            QCOMPARE(form.lblCode->text(), QStringLiteral("会员编码"));
            for (QWidget *w : std::initializer_list<QWidget *>{form.lblShopNo, form.edtShopNo, form.lblCode, form.edtCode})
                QCOMPARE(w->isVisible(), parts);
            QCOMPARE(form.edit_Code->isVisible(), !parts);
            QCOMPARE(form.btnReadCard->text(), QStringLiteral("刷卡[F6]"));
            // The swipe button keeps its label but stays hidden in both modes.
            QVERIFY(!form.btnReadCard->isVisible());
        }
        MultipleShopMode = mode;
    }

    // The reader the application gives the form: the workstation's driver
    // set, the simulator on a simulated workstation, "no driver" on a real one.
    void identityCardOfTheWorkstation()
    {
        session->machine(QStringLiteral("10.0.0.9"));
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID) "
                                         "VALUES ('10.0.0.9', 1, 15)"));
        records::CustomerEditServices services;
        // The application's own port factory, which picks a driver from the workstation's card
        // tool and the backend chosen below.
        services.openIdCardPort = &cards::openIdCardPort;
        // With the simulator backend, the card is placed through the shared simulator of
        // cards::cardDrivers().
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
        const QString number = QStringLiteral("110101199001020011");
        answer(messages, mrYes);
        {
            Tfrm_CustomerEdit form(services);
            form.show();
            QVERIFY(form.btnReadIdCard->isVisible());
            QCOMPARE(form.btnReadIdCard->text(), QStringLiteral("刷身份证"));
            whenShown<records::TFrm_ReadSFZ>(
                [number](records::TFrm_ReadSFZ &) { cards::cardDrivers().simulator().present({number}); });
            form.btnReadIdCard->click();
            QCOMPARE(messages, QStringList{QStringLiteral("请放入身份证！")});
            QCOMPARE(form.edt_CardNum->text(), number);
            QCOMPARE(form.edit_name->text(), QStringLiteral("张三"));
            QCOMPARE(form.dtp_date->date(), QDate(1990, 1, 2));
        }
        cards::useCardDeviceBackend(drivers::DeviceBackend::Hardware);
        answer(messages, mrYes);
        Tfrm_CustomerEdit form(services);
        form.show();
        QVERIFY(form.btnReadIdCard->isVisible());
        form.btnReadIdCard->click();
        // On hardware, tool 15 has no driver, so the read stops after the prompt with a message
        // and fills nothing.
        QCOMPARE(messages, (QStringList{QStringLiteral("请放入身份证！"), QStringLiteral("卡具[15]没有可用的设备驱动")}));
        QVERIFY(form.edt_CardNum->text().isEmpty());
        QVERIFY(form.btnReadIdCard->isEnabled());
    }

    // The photo comes from the picture editor over the form; showing the
    // form forgets this workstation's unused online card-sale payments.
    void photoFromTheEditorAndPaymentsForgotten()
    {
        // Records each request to delete temporary online payments instead of performing it.
        struct Payments : services::NoPaymentService {
            void DeleteTempAlipayInfo(const QString &ip, int platform, int useKind) override
            {
                calls << QStringLiteral("%1 %2 %3").arg(ip).arg(platform).arg(useKind);
            }
            QStringList calls;
        } payments;
        // The service is installed only for construction and showing, because payments is a local
        // that dies with the test.
        services::installPaymentService(&payments);
        session->machine(QStringLiteral("10.0.0.7"));
        QImage picture(299, 162, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QWidget *owner = nullptr;
        records::CustomerEditServices s;
        // Stands in for the picture editor: records the owner widget and returns a picture only
        // for the name 张三.
        s.editPicture = [&](QWidget *o, int, const QString &name) -> std::optional<QImage> {
            owner = o;
            return name == QStringLiteral("张三") ? std::optional<QImage>(picture) : std::nullopt;
        };
        Tfrm_CustomerEdit form(s);
        form.fillFromAppMember(appMember());
        form.show();
        services::installPaymentService(nullptr);
        // Showing the form asks once to forget payments for this workstation's address, with
        // platform -1 and use kind 1.
        QCOMPARE(payments.calls, QStringList{QStringLiteral("10.0.0.7 -1 1")});
        QVERIFY(form.lblNoPicture->isVisible());
        QVERIFY(form.btnLoadPicture->isEnabled());
        form.btnLoadPicture->click();
        QCOMPARE(owner, &form);
        QCOMPARE(form.photo(), picture);
        QVERIFY(!form.lblNoPicture->isVisible());
        form.edit_name->setText(QStringLiteral("李四"));
        // With the name changed the editor returns nothing, and the previous photo stays.
        form.btnLoadPicture->click();
        QCOMPARE(form.photo(), picture);   // nothing accepted: the photo stays
        // A form built without services has no picture editor, so its load button is disabled.
        QVERIFY(!Tfrm_CustomerEdit().btnLoadPicture->isEnabled());
        // Leaves MachineIP empty for the tests that follow.
        MachineIP.clear();
    }

    void screenshot()
    {
        Tfrm_CustomerEdit form;
        form.fillFromAppMember(appMember());
        QImage photo(148, 126, QImage::Format_RGB32);
        photo.fill(QColor(90, 140, 200));
        // A photo is set so that the no-picture label is hidden in the grab.
        form.setPhoto(photo);
        // Fits the smallest screen, title bar and panel included, on both pages.
        form.pages->setTabVisible(1, true);
        // The confirmation dialog is parented to the form, so it is deleted along with it.
        for (QWidget *w : std::initializer_list<QWidget *>{&form, new records::TfrmClientToVipCheck({}, {}, &form)}) {
            // The larger of the size hint and any fixed minimum is what has to fit the smallest
            // supported client size.
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            QVERIFY2(least.width() <= SmallestClientSize().width() && least.height() <= SmallestClientSize().height(),
                     qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        }
        form.pages->setTabVisible(1, false);
        // The grab is taken at the smallest client size, with the relatives tab hidden again.
        form.resize(SmallestClientSize());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.lblNoPicture->isVisible());
        // A screenshot is written only when DC_SCREENSHOT_DIR is set; otherwise the test just
        // checks layout and visibility.
        const QString out = qEnvironmentVariable("DC_SCREENSHOT_DIR");
        if (!out.isEmpty())
            form.grab().save(out + QStringLiteral("/customer-edit.png"));
    }

private:
    std::unique_ptr<test::TestDatabase> t;
    std::optional<test::SessionScope> session;
    // Emplaced once by the first init and never reset, so every test sees the same server moment.
    std::optional<db::ServerClockPin> pinnedClock;
    // Filled by the hook installed through answer and compared by each test.
    QStringList messages;
};

QTEST_MAIN(TstCustomerEdit)
#include "tst_customeredit.moc"
