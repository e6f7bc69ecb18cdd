#include "core/settings/BusinessDay.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/GridExport.h"
#include "core/grid/BackgroundWork.h"
#include "core/grid/GridPrinting.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/TitleLayout.h"
#include "deposit/reports/DateSearchRules.h"
#include "deposit/reports/MovementReportRules.h"
#include "deposit/reports/TFrm_AveConsignInOutDetail.h"
#include "deposit/reports/TFrm_ConsignationInOut.h"
#include "deposit/reports/TForm_ResidualConsignation.h"
#include "deposit/reports/TForm_Search.h"
#include "deposit/reports/TForm_WineResidualConsignation.h"
#include "database/deposit/stock/Stock.h"
#include "database/engine/Procedure.h"
#include "database/engine/ServerClock.h"
#include "support/LoseConnection.h"
#include "support/ModalDialog.h"
#include "support/PdfText.h"
#include "support/RecordMessages.h"
#include "support/ReportFixture.h"
#include "support/TestDatabase.h"
#include "support/XlsxEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPrinter>
#include <QScopeGuard>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;
using test::ReportFixture;

namespace {

QStringList column(const DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->fieldValue(r, field).toString();
    return out;
}


// The in/out report over the fixture's business days.
void presetMay(TFrm_ConsignationInOut &w)
{
    w.DTP_Begin->setDate(QDate(2024, 5, 1));
    w.DTP_End->setDate(QDate(2024, 5, 3));
}

// The column of a field.
int columnOf(const DataGrid *grid, const QString &field)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->columns().at(c).fieldName == field)
            return c;
    return -1;
}

// A number to the hundredth, any other text as it stands: how a figure
// reads whatever its number of decimals.
QString figure(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return number.match(text).hasMatch() ? QString::number(text.toDouble(), 'f', 2) : text;
}

QStringList figures(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows) {
        QStringList cells = row.split(QLatin1Char(' '));
        for (QString &cell : cells)
            cell = figure(cell);
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// One row as the grid shows it: its cells' texts, blanks left out, joined
// by blanks (how a printout or sheet is compared with it).
QString rowTexts(const DataGrid *grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (const QString text = grid->text(row, c).trimmed(); !text.isEmpty())
            out << text;
    return out.join(QLatin1Char(' '));
}

QString footerTexts(const DataGrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (const QString text = grid->footerText(0, c).trimmed(); !text.isEmpty())
            out << text;
    return out.join(QLatin1Char(' '));
}

// The rows of a printed grid as pdftotext lays them out: each line whose
// first word is a row's first cell or the footer's, in order on each page;
// a row continued on a further page (its first column repeated) is joined
// to its start.
QStringList printedRows(const QString &pdf, const DataGrid *grid)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    QSet<QString> starts{grid->footerText(0, 0)};
    for (int r = 0; r < grid->rowCount(); ++r)
        starts << grid->text(r, 0);
    QStringList rows;
    for (const QString &page : pages) {
        int row = 0;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            QStringList words = test::comparable(line).isEmpty() ? QStringList{} : line.simplified().split(QLatin1Char(' '));
            if (words.isEmpty() || !starts.contains(words.first()))
                continue;
            if (row < rows.size())
                rows[row] += QLatin1Char(' ') + words.mid(1).join(QLatin1Char(' '));
            else
                rows << words.join(QLatin1Char(' '));
            ++row;
        }
    }
    return rows;
}

// The last rows of the first sheet of an exported workbook, as many as the
// grid's rows and footer, each as its cells' texts (figures to the hundredth).
QStringList exportedRows(const QString &xlsx, const DataGrid *grid)
{
    QStringList out;
    for (QStringList cells : test::sheetRows(xlsx)) {
        cells.removeAll(QString()); // blanks left out, as rowTexts() leaves them
        out << cells.join(QLatin1Char(' '));
    }
    // The rows and the footer are the last ones.
    return figures(out.mid(std::max<qsizetype>(0, out.size() - grid->rowCount() - 1)));
}

} // namespace

class TstReportWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        BusinessTimeBegin = 8;
        BusinessTimeEnd = 8;
    }

    // The period dialog's four kinds, its refusals and the reports' default
    // periods, with days beginning at 08:00.
    void periods_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("expected");   // "begin / end" or the message
        QTest::newRow("month 3 of 2024") << 1 << "2024" << 3 << "2024-03-01 08:00:00 / 2024-04-01 08:00:00";
        QTest::newRow("december runs into January") << 1 << "2024" << 12 << "2024-12-01 08:00:00 / 2025-01-01 08:00:00";
        QTest::newRow("year") << 0 << "2024" << 1 << "2024-01-01 08:00:00 / 2025-01-01 08:00:00";
        QTest::newRow("day 2024-03-15") << 2 << "" << 1 << "2024-03-15 08:00:00 / 2024-03-16 08:00:00";
        QTest::newRow("range to the minute") << 3 << "" << 1 << "2024-03-15 09:30:00 / 2024-03-16 02:05:00";
        QTest::newRow("no year") << 0 << " " << 1 << "请选择查询年份！";
        QTest::newRow("month without year") << 1 << "" << 3 << "请选择查询年份！";
        QTest::newRow("year forming no date") << 1 << "0000" << 3 << "请选择查询年份！";
    }
    void periods()
    {
        QFETCH(int, kind);
        QFETCH(QString, year);
        QFETCH(int, month);
        QFETCH(QString, expected);
        DateSearchInput in;
        in.kind = kind;
        in.year = year;
        in.monthYear = year;
        in.month = month;
        in.day = QDate(2024, 3, 15);
        in.rangeBeginDate = QDate(2024, 3, 15);
        in.rangeBeginTime = QTime(9, 30, 45);
        in.rangeEndDate = QDate(2024, 3, 16);
        in.rangeEndTime = QTime(2, 5);
        QDateTime begin, end;
        const QString refused = DateSearchPeriod(in, 8, {}, {}, &begin, &end);
        const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        QCOMPARE(refused.isEmpty() ? begin.toString(f) + QStringLiteral(" / ") + end.toString(f) : refused, expected);
    }

    // The statement opened from the in/out report covers the same business days.
    void statementPeriod_data()
    {
        QTest::addColumn<QTime>("dayStart");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::newRow("days from 08:00") << QTime(8, 0) << "2024-05-01 08:00:00" << "2024-05-04 07:59:59";
        QTest::newRow("days from midnight") << QTime(0, 0) << "2024-05-01 00:00:00" << "2024-05-03 23:59:59";
    }
    void statementPeriod()
    {
        QFETCH(QTime, dayStart);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        const StatementPeriod p = StatementPeriodOf(QDate(2024, 5, 1), QDate(2024, 5, 3), QDateTime(QDate(2026, 1, 1), dayStart));
        QCOMPARE(p.begin, begin);
        QCOMPARE(p.end, end);
    }

    // The dialog opens on "时间段" and gives nothing back when left.
    void dialogOpensOnRange()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        TForm_Search dialog(QStringLiteral("存酒结存报表"));
        QVERIFY(dialog.Rg_Date->isChecked());
        QCOMPARE(dialog.Kind, 3);
        QCOMPARE(dialog.DT_BeginTime->time(), QTime(8, 0));
        QCOMPARE(dialog.Dt_EndDate->date(), dialog.Dt_BeginDate->date().addDays(1));
        int kind = 1;
        QString begin = QStringLiteral("b"), end = QStringLiteral("e");
        QTimer::singleShot(0, [] {
            if (auto *d = qobject_cast<TForm_Search *>(QApplication::activeModalWidget()))
                d->Btn_Close->click();
        });
        QVERIFY(!ShowDateSearch(QStringLiteral("寄存汇总报表"), &kind, &begin, &end));
        QCOMPARE(kind, 1);
        QCOMPARE(begin, QStringLiteral("b"));
    }

    // Default periods: the balance report's month reaches the first moment of
    // the next one, as the dialog's month does; the summary's likewise.
    void defaultPeriods()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        TForm_ResidualConsignation balance;
        TForm_WineResidualConsignation summary;
        const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        for (PeriodReportWindow *w : std::initializer_list<PeriodReportWindow *>{&balance, &summary}) {
            QCOMPARE(w->PeriodKind, 1);
            const QDateTime begin = QDateTime::fromString(w->PeriodBegin, f);
            QVERIFY(begin.isValid());
            QCOMPARE(begin.time(), QTime(8, 0));
            QCOMPARE(w->PeriodEnd, begin.addMonths(1).toString(f));
        }
    }

    // The windows that open on the business day follow the server's clock
    // across the moment the day changes (08:00 here): a second before it
    // they still show the day before, from it the new day.
    void businessDayAtItsEdge_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDate>("day");
        QTest::newRow("a second before") << QDateTime(QDate(2024, 3, 1), QTime(7, 59, 59)) << QDate(2024, 2, 29);
        QTest::newRow("at the day's start") << QDateTime(QDate(2024, 3, 1), QTime(8, 0)) << QDate(2024, 3, 1);
    }

    void businessDayAtItsEdge()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QDate, day);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const int firstDay = BusinessFirstDay;
        const auto restore = qScopeGuard([firstDay] { BusinessFirstDay = firstDay; });
        BusinessFirstDay = 1;
        const db::ServerClockPin clock(moment);

        const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        const QDateTime month(QDate(day.year(), day.month(), 1), QTime(8, 0));
        TForm_ResidualConsignation balance;
        TForm_WineResidualConsignation summary;
        for (PeriodReportWindow *w : std::initializer_list<PeriodReportWindow *>{&balance, &summary}) {
            QCOMPARE(w->PeriodBegin, month.toString(f));
            QCOMPARE(w->PeriodEnd, month.addMonths(1).toString(f));
        }
        TFrm_ConsignationInOut inOut;
        QCOMPARE(inOut.DTP_Begin->date(), day);
        QCOMPARE(inOut.DTP_End->date(), day);
        TForm_Search search(QStringLiteral("存酒结存报表"));
        QCOMPARE(search.Dt_SearchDay->date(), day);
        QCOMPARE(search.Cmb_SearchMonth->currentIndex() + 1, day.month());
    }

    // The in/out report: "全部" and a unit numbered 999, a category text typed
    // without a choice, the statement's refusal without rows.
    void inOutWindow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        QStringList messages;
        test::recordMessages(messages);
        TFrm_ConsignationInOut w;
        QCOMPARE(w.ComboBoxCode1->currentText(), QStringLiteral("全部"));
        w.Btn_DetailClick();
        QCOMPARE(messages, QStringList{QStringLiteral("请先执行寄存查询操作！")});
        presetMay(w);
        w.Btn_FoundClick();
        QCOMPARE(column(w.DBGE_ConsignationInOut, QStringLiteral("StorageName")),
                 (QStringList{"吧台", "九九九库", "", "九九九库"}));
        w.ComboBoxCode1->setCurrentIndex(w.ComboBoxCode1->findText(QStringLiteral("九九九库")));
        w.Btn_FoundClick();
        QCOMPARE(column(w.DBGE_ConsignationInOut, QStringLiteral("MaterName")), (QStringList{"干红", "啤酒"}));
        QCOMPARE(w.DBGE_ConsignationInOut->footerText(0, 6), QStringLiteral("4.00"));
        w.Dee_Sort->setText(QStringLiteral("不存在"));
        w.Btn_FoundClick();
        QVERIFY(w.DBGE_ConsignationInOut->isEmpty());
        setMessageHook({});
    }

    // The statement from its own conditions: "全部" units, then part bottles only.
    void statementWindow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        TFrm_AveConsignInOutDetail w;
        QCOMPARE(w.StorageIDText, QStringLiteral("全部"));
        w.dtp_BeginDate->setDate(QDate(2024, 5, 1));
        w.dtp_begintime_CreateTime->setTime(QTime(8, 0));
        w.dtp_EndDate->setDate(QDate(2024, 5, 4));
        w.dtp_endtime_CreateTime->setTime(QTime(7, 59));
        w.Btn_FoundClick();
        QCOMPARE(w.DBGE_ConsigInOutDetail->rowCount(), 6);
        QCOMPARE(w.EndText, QStringLiteral("2024-05-04 07:59:59"));
        w.CB_IsInt->setCurrentIndex(2);
        w.Btn_FoundClick();
        QCOMPARE(column(w.DBGE_ConsigInOutDetail, QStringLiteral("TypeName")), QStringList{QStringLiteral("转入库")});
    }

    // The statement from an in/out row without a unit shows that row's
    // movements only and sums to it; from a row collected over every unit
    // it shows every unit.
    void statementFromInOutRow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        TFrm_ConsignationInOut w;
        presetMay(w);
        w.Btn_FoundClick();
        QString shown;
        const auto capture = [&shown] {
            test::whenModal<TFrm_AveConsignInOutDetail>([&shown](TFrm_AveConsignInOutDetail *s) {
                DataGrid *g = s->DBGE_ConsigInOutDetail;
                int quantity = -1;
                for (int c = 0; c < g->columnCount(); ++c)
                    if (g->columns().at(c).fieldName == QLatin1String("InOutNumber"))
                        quantity = c;
                shown = QStringLiteral("%1 %2 %3 %4")
                            .arg(s->cbb_ConsignStorage2->currentText(), s->StorageIDText)
                            .arg(g->rowCount())
                            .arg(g->footerText(0, quantity));
                s->reject();
            });
        };
        // 干红 without a unit: V4's 4.00, deposited on the last day.
        w.DBGE_ConsignationInOut->setCurrentRow(int(column(w.DBGE_ConsignationInOut, QStringLiteral("StorageName")).indexOf(QString())));
        capture();
        w.Btn_DetailClick();
        QCOMPARE(shown, QStringLiteral("未入库 未入库 1 4.00"));

        w.schckbx_Collect->setChecked(true);
        w.Btn_FoundClick();
        w.DBGE_ConsignationInOut->setCurrentRow(0);
        capture();
        w.Btn_DetailClick();
        QCOMPARE(shown, QStringLiteral("全部 全部 5 3.50"));
    }

    // The print's condition gives the period as yyyy-MM-dd, whatever the
    // locale of the process.
    void inOutConditionDates()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        TFrm_ConsignationInOut w;
        presetMay(w);
        const QString condition = w.conditionText();
        QLocale::setDefault(before);
        QVERIFY2(condition.startsWith(QStringLiteral("查询时间：从2024-05-01至2024-05-03 ")), qPrintable(condition));
    }

    // A failed query says so; it never reads as a report without data.
    void failureIsNotNoData()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        QStringList messages;
        test::recordMessages(messages);
        TFrm_ConsignationInOut w;
        presetMay(w);
        // PostgreSQL: the session lost is the grid's own, open since an
        // earlier search. SQLite: the file is gone for the grid's first one.
        if (t.isPostgres())
            w.Btn_FoundClick();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        {
            test::LoseConnection lost(t);
            w.Btn_FoundClick();
            lost.back();
        }
        QCOMPARE(messages, QStringList{db::failureMessage(db::FailureKind::Unreachable)});
        QVERIFY(w.DBGE_ConsignationInOut->isEmpty());
        setMessageHook({});
    }

    // A unit whose name cannot be found opens the statement on "全部" but
    // still asks for that unit.
    void statementPresetUnknownUnit()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        QStringList messages;
        test::recordMessages(messages);
        QString shown;
        int rows = -1;
        test::whenModal<TFrm_AveConsignInOutDetail>([&](TFrm_AveConsignInOutDetail *s) {
            shown = s->cbb_ConsignStorage2->currentText() + QLatin1Char(' ') + s->StorageIDText;
            rows = s->DBGE_ConsigInOutDetail->rowCount();
            s->reject();
        });
        ShowAveConsignInOutDetail(QStringLiteral("55"), QStringLiteral("2024-05-01 08:00:00"), QStringLiteral("2024-05-04 07:59:59"),
                                  1, {}, {}, QStringLiteral("干红"), QString::number(f.wine));
        QCOMPARE(shown, QStringLiteral("全部 55"));
        QCOMPARE(rows, 0);
        test::whenModal<TFrm_AveConsignInOutDetail>([&](TFrm_AveConsignInOutDetail *s) {
            rows = s->DBGE_ConsigInOutDetail->rowCount();
            shown = s->cbb_ConsignStorage2->currentText();
            s->reject();
        });
        ShowAveConsignInOutDetail(QStringLiteral("999"), QStringLiteral("2024-05-01 08:00:00"), QStringLiteral("2024-05-04 07:59:59"),
                                  1, {}, {}, QStringLiteral("干红"), QString::number(f.wine));
        QCOMPARE(shown, QStringLiteral("九九九库"));
        QCOMPARE(rows, 2);
        QVERIFY(messages.isEmpty());
        setMessageHook({});
    }

    void expiryColour_data()
    {
        QTest::addColumn<QString>("ifTimeOut");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("expired and marked: red wins") << "是" << 1 << QColor(255, 0, 0);
        QTest::newRow("expired") << "是" << 0 << QColor(255, 0, 0);
        QTest::newRow("about to expire") << "否" << 1 << QColor(0xA6, 0xCA, 0xF0);
        QTest::newRow("plain") << "否" << 0 << QColor();
    }
    void expiryColour()
    {
        QFETCH(QString, ifTimeOut);
        QFETCH(int, flag);
        QFETCH(QColor, colour);
        QCOMPARE(BalanceRowBackground(ifTimeOut, flag), colour);
    }

    // Each title group of the balance report stands once over its columns:
    // scrolled right, "支取" is not met a second time.
    void balanceTitleGroupsStandOnce()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        TForm_ResidualConsignation w;
        QStringList titles;
        for (const GridColumn &c : w.DBGridEh1->columns())
            titles << c.title;
        QStringList groups;
        for (const TitleCell &cell : TitleLayout::build(titles).cells)
            if (cell.row == 0)
                groups << cell.text;
        QCOMPARE(groups, (QStringList{QStringLiteral("寄存卡信息"), QStringLiteral("物品信息"), QStringLiteral("结存"),
                                      QStringLiteral("支取")}));
        QCOMPARE(titles.size(), 20);
    }

    // The balance report keeps the operator's sort over "刷新".
    void balanceSortKeptOnRefresh()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        TForm_ResidualConsignation w;
        w.PeriodKind = 3;
        w.PeriodBegin = QStringLiteral("2024-04-01 08:00:00");
        w.PeriodEnd = QStringLiteral("2024-06-01 08:00:00");
        w.btn_RefreshClick();
        QCOMPARE(w.DBGridEh1->rowCount(), 8);
        const int voucher = 0;
        w.DBGridEh1->sortByColumn(voucher);   // descending first
        const QStringList sorted = column(w.DBGridEh1, QStringLiteral("ConsignationVoucher"));
        QCOMPARE(sorted.first(), QStringLiteral("V5"));
        w.btn_RefreshClick();
        QCOMPARE(column(w.DBGridEh1, QStringLiteral("ConsignationVoucher")), sorted);
        QVERIFY(w.pnlShowMonthTime->text().contains(QStringLiteral("2024年04月01日")));
    }

    // The summary's goods filter works on the loaded rows, without a query.
    void summaryGoodsFilter()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        TForm_WineResidualConsignation w;
        w.PeriodBegin = QStringLiteral("2024-05-01 08:00:00");
        w.PeriodEnd = QStringLiteral("2024-06-01 08:00:00");
        w.btn_RefreshClick();
        QCOMPARE(w.DBGridEh1->rowCount(), 4);
        const quint64 before = db::statementsRun();
        w.edt_Material->setText(QStringLiteral("啤酒"));
        w.edt_Material->SelectedValue = QString::number(f.beer);
        w.filterGoods();
        QCOMPARE(column(w.DBGridEh1, QStringLiteral("MaterName")), QStringList{QStringLiteral("啤酒")});
        w.edt_Material->setText({});
        QCOMPARE(w.DBGridEh1->rowCount(), 4);
        QCOMPARE(db::statementsRun(), before);
        w.cbb_ConsignStorage->setCurrentIndex(w.cbb_ConsignStorage->findText(QStringLiteral("九九九库")));
        w.btn_RefreshClick();   // back to "全部"
        QCOMPARE(w.DBGridEh1->rowCount(), 4);
    }

    // A report on paper (PDF read back) and in a spreadsheet shows the
    // grid's figures, row by row, and its footer sums, with V4 booked into
    // 吧台 in the period (its own figures, out of no unit and into 吧台).
    void printAndExport_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::newRow("in/out report") << false;
        QTest::newRow("summary report") << true;
    }
    void printAndExport()
    {
        QFETCH(bool, summary);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        {
            const db::ServerClockPin pin(ReportFixture::at("2024-05-10 12:00:00"));
            QVERIFY(db::BL_HV_OldConsignationToStorage(t.db(), QStringLiteral("7")).ok());
        }
        TFrm_ConsignationInOut inOut;
        TForm_WineResidualConsignation total;
        DataGrid *grid = nullptr;
        if (summary) {
            total.PeriodBegin = QStringLiteral("2024-05-01 08:00:00");
            total.PeriodEnd = QStringLiteral("2024-06-01 08:00:00");
            total.btn_RefreshClick();
            grid = total.DBGridEh1;
        } else {
            inOut.DTP_Begin->setDate(QDate(2024, 5, 1));
            inOut.DTP_End->setDate(QDate(2024, 5, 31));
            inOut.Btn_FoundClick();
            grid = inOut.DBGE_ConsignationInOut;
        }
        QCOMPARE(grid->rowCount(), 4);
        // The footers sum the rows; the booking leaves no unit as it enters 吧台.
        const QString bookedIn = summary ? QStringLiteral("BookInNumber") : QStringLiteral("MiddleBookInNumber");
        const QString bookedOut = summary ? QStringLiteral("BookOutNumber") : QStringLiteral("MiddleBookOutNumber");
        for (const QString &field : {bookedIn, bookedOut}) {
            const int c = columnOf(grid, field);
            QVERIFY2(c >= 0, qPrintable(field));
            QCOMPARE(grid->footerText(0, c), QStringLiteral("4.00"));
        }

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            const std::shared_ptr<const GridSnapshot> rows = grid->snapshot();
            ChoosePageOrientation(*rows, &printer);
            const GridPages pages(rows, printer, QStringLiteral("星光KTV寄存报表"), QStringLiteral("查询时间：从2024/5/1至2024/5/31"),
                                  PrintFooterLine(QDateTime(QDate(2024, 6, 4), QTime(9, 30)), QStringLiteral("张三")));
            BackgroundJob job;
            QCOMPARE(PrintPages(pages, &printer, 0, pages.count() - 1, job), PrintEnd::Printed);
        }
        const QStringList printed = printedRows(pdf, grid);
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r)
            shown << rowTexts(grid, r);
        shown << footerTexts(grid);
        QCOMPARE(printed, shown);

        TDBGridEhToExcel excel;
        excel.DBGridEh = grid;
        excel.ShowProgress = false;
        excel.ShowOpenExcel = false;
        excel.TitleName = QStringLiteral("寄存报表");
        excel.FileName = dir.filePath(QStringLiteral("report.xlsx"));
        QVERIFY(excel.ExportToExcel());
        QCOMPARE(exportedRows(excel.FileName, grid), figures(shown));
    }
};

QTEST_MAIN(TstReportWindows)
#include "tst_report_windows.moc"
