// The login's result names come before the login globals they would shadow.
#include "core/login/LoginThrottle.h"
#include "core/login/StaffLogin.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/login/Rights.h"
#include "core/services/PrintingService.h"
#include "core/settings/PublicData.h"
#include "core/startup/StartupSteps.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/RadioGroup.h"
#include "deposit/cabinets/TfrmBaseSet.h"
#include "deposit/cabinets/TfrmBatchAddBox.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintOutput.h"
#include "deposit/registration/TFrm_Register_Register.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"
#include "deposit/takeout/PopLineGrid.h"
#include "deposit/takeout/TakeOutActions.h"
#include "deposit/takeout/TfrmPOPManage.h"
#include "members/MemberServices.h"
#include "members/cardsale/TFormSendOutCard.h"
#include "members/readcard/TFrm_ReadCard.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "support/ModalDialog.h"
#include "support/PdfText.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

const QString kTool = QStringLiteral("build/tools/depositdb/depositdb");
const QString kIni = QStringLiteral("~/venue/Oravel.ini");

QString sourceDir()
{
    return qEnvironmentVariable("DC_TEST_SOURCE_DIR");
}

// The README's section "Set up a venue", up to the next section.
QString setUpSection()
{
    QFile f(sourceDir() + QStringLiteral("/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString readme = QString::fromUtf8(f.readAll());
    const qsizetype from = readme.indexOf(QStringLiteral("\n## Set up a venue"));
    if (from < 0)
        return {};
    return readme.mid(from, readme.indexOf(QStringLiteral("\n## "), from + 1) - from);
}

// The code blocks of the section written in `language`.
QStringList codeBlocks(const QString &section, const QString &language)
{
    QStringList blocks;
    const QRegularExpression block(QStringLiteral("```%1\\n(.*?)```").arg(language),
                                   QRegularExpression::DotMatchesEverythingOption);
    for (auto it = block.globalMatch(section); it.hasNext();)
        blocks << it.next().captured(1);
    return blocks;
}

// The section's depositdb commands, in order, each as its arguments after
// the configuration.
QList<QStringList> depositDbCommands(const QString &section)
{
    QList<QStringList> commands;
    const QString lead = kTool + QStringLiteral(" --config ") + kIni + QLatin1Char(' ');
    for (const QString &block : codeBlocks(section, QStringLiteral("sh")))
        for (const QString &line : block.split(QLatin1Char('\n')))
            if (line.startsWith(lead))
                commands << line.mid(lead.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return commands;
}

// The README's Oravel.ini for this database: the SQLite one as it stands,
// the PostgreSQL one with the test server's place and database.
QString writeOravelIni(const test::TestDatabase &t, const QString &section, const QString &folder)
{
    const QStringList inis = codeBlocks(section, QStringLiteral("ini"));
    if (inis.size() != 2)
        return {};
    QString text = inis.at(t.isPostgres() ? 1 : 0);
    if (t.isPostgres()) {
        platform::IniFile server(t.writeConfig());
        server.load();
        for (const QString &key : {QStringLiteral("pchDbName"), QStringLiteral("Port"), QStringLiteral("Db Name"),
                                  QStringLiteral("Usr Name")})
            text.replace(QRegularExpression(QStringLiteral("^%1=.*$").arg(QRegularExpression::escape(key)),
                                            QRegularExpression::MultilineOption),
                         key + QLatin1Char('=') + server.value(QStringLiteral("BILL_SH DB"), key));
    }
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Oravel.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text.toUtf8());
    return path;
}

struct Run {
    int exitCode = -1;
    QString err;
};

// depositdb as the README runs it, from the top of the tree.
Run runDepositDb(const QString &ini, const QStringList &arguments, const QByteArray &input)
{
    QProcess p;
    p.setWorkingDirectory(sourceDir());
    p.start(QStringLiteral(DEPOSITDB), QStringList{QStringLiteral("--config"), ini} + arguments);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// A lookup edit as the operator fills it: the spell code typed, the first
// row taken.
void typeLookup(TDictionaryExEdit *edit, const QString &typed)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
}

// With $DC_SCREENSHOT_DIR set, the window as it stands goes there as
// `name`.png (and the printouts, at the end, as PDF files).
void keepScreen(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("DC_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A whole number from the first column (counts, NUMERIC sums).
int count(const QString &sql)
{
    return qRound(db::scalar(acnRAZCharge(), sql).toDouble());
}

} // namespace

// The README's "Set up a venue" as a newcomer follows it, on SQLite and on
// PostgreSQL: its depositdb commands with the real depositdb and the example
// venue, the program started on the result, the manager's steps in the
// program, and then the counter's work: a deposit for a named guest with its
// voucher printed, a part of it taken out, a member card sold in cash at the
// grade's price.
class TstVenueSetupWalk : public QObject {
    Q_OBJECT
    QStringList messages;
    QTemporaryDir pdfs;
    PdfPrintOutput *printed = nullptr;

    void logIn(const QString &number)
    {
        LoginThrottle workstation;
        TStaffLogin login(&workstation);
        login.reportsWorkstation = false;
        QCOMPARE(login.attempt(number, QStringLiteral("Secret-") + number), TStaffLogin::Result::LoggedIn);
    }

    // "基础设置": an area, 24 boxes, the deposit settings.
    void managerSetsUpTheCounter()
    {
        TfrmBaseSet w(acnRAZCharge());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.btnAdd->click();
        w.edt_AreaName->setText(QStringLiteral("吧台A区"));
        w.btnSave->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("寄存柜区域信息保存成功!"));

        w.suiPageControl1->setCurrentIndex(1);
        test::whenModal<TfrmBatchAddBox>([](TfrmBatchAddBox *batch) {
            batch->cb_Area->setCurrentIndex(0);
            batch->Edit_RoomName->setText(QStringLiteral("A"));
            batch->SE_BitCount->setValue(2);
            batch->SE_Begin->setValue(1);
            batch->SE_End->setValue(24);
            batch->btnConfirm->click();
        });
        w.Cabinet_AddBatch->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("批量添加成功！"));

        w.suiPageControl1->setCurrentIndex(2);
        w.RG_StaffCard->item(5)->click();   // 无卡
        w.RG_UserCard->item(1)->click();    // no deposit cards to swipe
        w.RG_Print->item(0)->click();       // vouchers printed
        w.rg_EndDateEditType->item(0)->click();
        w.edt_Consignation_TypeDay->setText(QStringLiteral("30"));
        w.rg_QBcycleNote->item(0)->click();
        w.rg_AutoConfirm->item(0)->click();
        w.Btn_Save->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("线上寄存默认仓库不能为空"));
        w.cbb_ConsignStorage->setCurrentIndex(w.cbb_ConsignStorage->findText(QStringLiteral("吧台酒库")));
        w.Btn_Save->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("线上寄存默认存柜不能为空"));
        typeLookup(w.ConsignCabinetName, QStringLiteral("A01"));
        keepScreen(&w, QStringLiteral("deposit_settings"));
        w.Btn_Save->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("参数保存成功！重启寄存系统，使参数生效！"));
        w.close();
        QCOMPARE(messages.takeLast(), QStringLiteral("寄存柜信息已经修改，请重新启动寄存系统！"));
    }

    // "物品寄存": 2 bottles of 长城干红 for 张先生 in A01, served by the cashier
    // found by the spell code add-staff gave him; the voucher is printed.
    // The deposit's number, as saved (a save just after midnight numbers it
    // afresh from the one shown).
    QString registerDeposit()
    {
        TFrm_Register_Register w(RegisterServices::installed());
        w.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        w.suiEdit1->setText(QStringLiteral("张先生"));
        w.edt_Telephone->setText(QStringLiteral("13800138000"));
        typeLookup(w.gaedit_Name2, QStringLiteral("LSY"));
        typeLookup(w.ConsignCabinetName, QStringLiteral("A01"));
        w.Edit_MaterCode->setText(QStringLiteral("CCGH"));
        test::whenModal<Tfrm_UnitRegisterSelect>([](Tfrm_UnitRegisterSelect *line) {
            line->nedt_insum->setText(QStringLiteral("2"));
            line->Btn_OK->click();
        });
        w.Btn_AddWineOrder->click();
        keepScreen(&w, QStringLiteral("registration"));
        w.btn_save->click();
        return GetSQLString(QStringLiteral("SELECT MAX(ConsignationVoucher) FROM BL_TBL_Consignation"));
    }

    // "物品支取": one of the two bottles.
    void takeOneOut(const QString &voucher)
    {
        TfrmPOPManage w(acnRAZCharge(), defaultTakeOutServices());
        w.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        QCOMPARE(w.edt_VoucherCode->text(), voucher);
        w.Grid_Consignationlist->selectIndex(0);
        test::whenModal<Tfrm_UnitRegisterSelect>([](Tfrm_UnitRegisterSelect *line) {
            line->nedt_insum->setText(QStringLiteral("1"));
            line->Btn_OK->click();
        });
        w.btn_AddClick();
        typeLookup(w.gaedit_POPServeMan, QStringLiteral("LSY"));
        keepScreen(&w, QStringLiteral("take_out"));
        w.btn_saveClick();
    }

    // The unsold card 80000101 swiped at "挂靠会员" on the workstation's
    // reader (card tool 2 types the number and Enter): the sale is offered
    // and made in cash at the grade's card fee and minimum recharge.
    QString sellCardAtTheRegistration()
    {
        TFrm_Register_Register w(RegisterServices::installed());
        w.show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        test::whenModal<members::TFrm_ReadCard>([](members::TFrm_ReadCard *swipe) {
            QTest::keyClicks(swipe, QStringLiteral("80000101"));
            QTest::keyClick(swipe, Qt::Key_Return);
        });
        QString charged;
        test::whenModal<members::TFormSendOutCard>([&charged](members::TFormSendOutCard *sale) {
            charged = sale->EdtChargeTotal->text() + QLatin1Char('/') + sale->EdtCashPay->text();
            keepScreen(sale, QStringLiteral("card_sale"));
            sale->BtnOk->click();
            if (sale->isVisible())
                sale->done(QDialog::Rejected);
        });
        w.btnCustomValue->click();
        [&] { QCOMPARE(w.edt_CustomerID->text(), QStringLiteral("80000101")); }();
        return charged;
    }

private Q_SLOTS:
    void initTestCase()
    {
        members::installMemberServices();
        auto output = std::make_unique<PdfPrintOutput>(pdfs.path());
        printed = output.get();
        setPrintOutput(std::move(output));
    }
    void cleanupTestCase() { setPrintOutput(nullptr); }

    void setUpAsTheReadmeSays()
    {
        test::TestDatabase t;
        QString reason;
        if (!t.open(&reason, false)) {
            if (test::TestDatabase::postgresRequired())
                QFAIL(qPrintable(reason));
            QSKIP(qPrintable(reason));
        }
        const QString section = setUpSection();
        const QString ini = writeOravelIni(t, section, t.folder() + QStringLiteral("/venue"));
        QVERIFY2(!ini.isEmpty(), "the README's set-up has an Oravel.ini for SQLite and one for PostgreSQL");
        const QList<QStringList> commands = depositDbCommands(section);
        const QList<QStringList> expected = {{QStringLiteral("migrate")},
                                             {QStringLiteral("load-venue"), QStringLiteral("docs/venue-example")},
                                             {QStringLiteral("add-staff")},
                                             {QStringLiteral("add-staff")}};
        QCOMPARE(commands, expected);
        // What the README says to answer: the manager of group 01, a cashier of group 02.
        QList<QByteArray> answers = {"1001\n王经理\n01\nSecret-1001\nSecret-1001\n",
                                     "1002\n李收银\n02\ny\nSecret-1002\nSecret-1002\n"};
        for (const QStringList &command : commands) {
            const QByteArray input = command.first() == QLatin1String("add-staff") ? answers.takeFirst() : QByteArray();
            const Run run = runDepositDb(ini, command, input);
            QVERIFY2(run.exitCode == 0, qPrintable(command.join(QLatin1Char(' ')) + QStringLiteral(": ") + run.err));
        }

        // The program starts on it: the README's Oravel.ini, the program folder of the build.
        QSqlDatabase::removeDatabase(QLatin1String(kSharedConnection));
        AppPaths::setConfigFile(ini);
        AppPaths::setProgramFolder(QStringLiteral(DC_PROGRAM_FOLDER));
        test::SessionScope session;
        session.loggedOut();
        setMessageHook([this](const QString &text, int kind) {
            messages << text;
            return kind == 2 ? int(mrYes) : int(mrOk);
        });
        std::optional<TfrmPublicData> data(std::in_place, startup::dataModuleSteps());
        QCOMPARE(data->DataModuleCreate(), TfrmPublicData::StartupResult::Ready);
        QCOMPARE(MachineIP, QStringLiteral("192.168.1.101"));

        // What the set-up commands alone made.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialCode")), 10);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_StorageUnit")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT GroupID) FROM RAZ_TBL_GroupPopedomRef")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberGrade WHERE AcceptCardMoney > 0 "
                                      "AND ReChargeMoney > 0")),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_Customer WHERE AcceptMoneySign = 0")), 20);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_BillApply WHERE BillSortID IN (12, 13, 44)")), 3);
        QCOMPARE(GetSQLString(QStringLiteral("SELECT StaffSpellCode FROM RAZ_TBL_STAFF WHERE StaffCode = '1001'")),
                 QStringLiteral("WJL"));
        QCOMPARE(GetSQLString(QStringLiteral("SELECT StaffSpellCode FROM RAZ_TBL_STAFF WHERE StaffCode = '1002'")),
                 QStringLiteral("LSY"));

        // The manager's steps in the program, then a restart.
        logIn(QStringLiteral("1001"));
        QVERIFY(HasPopedom(1205, CurrentStaffID));
        managerSetsUpTheCounter();
        data.reset();
        data.emplace(startup::dataModuleSteps());
        QCOMPARE(data->DataModuleCreate(), TfrmPublicData::StartupResult::Ready);
        QCOMPARE(messages, QStringList());

        // A printer for vouchers.
        session.printers(1);
        DepositPrinting printing;
        services::installPrintingService(&printing);

        // The cashier's day.
        logIn(QStringLiteral("1002"));
        for (int right : {1201, 1202, 260102, 260111})
            QVERIFY(HasPopedom(right, CurrentStaffID));
        const QString voucher = registerDeposit();
        messages.removeIf([](const QString &m) { return m.startsWith(QStringLiteral("寄存单号已改为：")); });
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
        QCOMPARE(printed->files.size(), 1);
        const QString depositVoucher = test::pdfText(printed->files.last());
        for (const QString &shown : {voucher, QStringLiteral("张先生"), QStringLiteral("长城干红"), QStringLiteral("A01"),
                                     QStringLiteral("星光KTV")})
            QVERIFY2(test::pdfHas(depositVoucher, shown), qPrintable(shown + QStringLiteral(" missing in:\n") + depositVoucher));

        takeOneOut(voucher);
        QCOMPARE(messages, QStringList{QStringLiteral("支取成功！")});
        messages.clear();
        QCOMPARE(printed->files.size(), 2);
        QVERIFY(test::pdfHas(test::pdfText(printed->files.last()), QStringLiteral("[支取]长城干红1")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail "
                                      "WHERE OperationNumber + DrawNumber + StoreNumber = 1")),
                 1);

        const QString charged = sellCardAtTheRegistration();
        QCOMPARE(charged, QStringLiteral("250/250"));
        QCOMPARE(messages, (QStringList{QStringLiteral("该卡未发卡，是否发卡？"), QStringLiteral("确定要售卡吗？(Y/N)"),
                                        QStringLiteral("售卡成功！")}));
        // The recharge voucher and the card issue voucher, from the templates migrate bound.
        QCOMPARE(printed->files.size(), 4);
        QVERIFY(test::pdfHas(test::pdfText(printed->files.at(2)), QStringLiteral("80000101")));
        QCOMPARE(count(QStringLiteral("SELECT AcceptMoneySign FROM RAZ_TBL_Customer WHERE CardNum = '80000101'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT SUM(PaymentMoney) FROM BL_TBL_MemberCreditPayment WHERE PaymentType = 0")), 250);
        services::installPrintingService(nullptr);
        // The printouts go with the screens, when they are kept.
        const QString kept = qEnvironmentVariable("DC_SCREENSHOT_DIR");
        for (qsizetype i = 0; !kept.isEmpty() && i < printed->files.size(); ++i)
            QFile::copy(printed->files.at(i), kept + QStringLiteral("/printout_%1.pdf").arg(i + 1));
    }
};

QTEST_MAIN(TstVenueSetupWalk)
#include "tst_venue_setup_walk.moc"
