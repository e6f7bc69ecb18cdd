/*
 * Tests grid filtering at three levels: a single GridCondition's display text and matching, the
 * Tfrm_FiltrateCombination dialog that turns a chosen field and editor input into conditions of a
 * FilterCombination, and the TFrm_Filtrate list that deletes from that same combination. Before
 * each test, init installs a message hook that records every message text in m_messages and
 * answers with m_answer, so no box waits for a user. fillGrid gives the dialog five columns, one
 * of them hidden, and the field kinds decide which editors appear. The finished combination is
 * then applied to the grid to check which rows it keeps.
 */
#include "core/MessageBox.h"
#include "core/controls/FilterBuilder.h"
#include "core/grid/DataGrid.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

using namespace dc;

// Declaring these enums as metatypes lets them serve as QTest data columns.
Q_DECLARE_METATYPE(dc::FieldKind)
Q_DECLARE_METATYPE(dc::GridCondition::Mode)

namespace {

void fillGrid(DataGrid *grid)
{
    // Remark is hidden so that the builder has to leave it out of the fields it offers.
    GridColumn hidden = GridColumn::make(QStringLiteral("Remark"), QStringLiteral("备注"));
    hidden.visible = false;
    grid->setColumns({GridColumn::make(QStringLiteral("Name"), QStringLiteral("物品")),
                      GridColumn::make(QStringLiteral("Money"), QStringLiteral("金额")), hidden,
                      GridColumn::make(QStringLiteral("At"), QStringLiteral("寄存时间")),
                      GridColumn::make(QStringLiteral("BigId"), QStringLiteral("编号"))});
    grid->setFieldKind(QStringLiteral("At"), FieldKind::DateTime);
    grid->setFieldKind(QStringLiteral("Money"), FieldKind::Number);
    // BigId holds 9000000000, which is beyond 32 bits and exercises 64-bit integers. Money values
    // 12.5, 100 and 250 and the dates of March 1 to 3 are chosen so the filter at the end keeps
    // exactly the first two rows.
    grid->setRows({"Name", "Money", "Remark", "At", "BigId"},
                  {{"Beer", 12.5, "", QStringLiteral("2026-03-01 10:00:00"), qlonglong(9000000000)},
                   {"beef", 100, "", QStringLiteral("2026-03-02 10:00:00"), qlonglong(1)},
                   {"Wine", 250, "", QStringLiteral("2026-03-03 10:00:00"), qlonglong(2)}});
}

} // namespace

class TstFilterBuilder : public QObject {
    Q_OBJECT
    QStringList m_messages;
    int m_answer = mrYes;

private Q_SLOTS:
    void init()
    {
        m_messages.clear();
        // The hook replaces the message box: the text is recorded and m_answer is returned, while
        // the int argument is ignored.
        setMessageHook([this](const QString &t, int) {
            m_messages << t;
            return m_answer;
        });
    }

    void conditions_data()
    {
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<GridCondition::Mode>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QVariant>("field");
        QTest::addColumn<QString>("shown");   // mode name | value text
        QTest::addColumn<bool>("accepts");
        const auto R = GridCondition::Range;
        // Text matching ignores case. Exact needs the whole value, so "bee" fails on Beer, while
        // Prefix needs only the start. Numbers compare by value, so 12.50 equals 12.5 and the text
        // "100.00" lies inside 10..100. Range bounds are inclusive, and a missing bound is simply
        // dropped from the shown text. A null field never matches.
        QTest::newRow("exact text any case") << FieldKind::Text << GridCondition::Exact << "beer" << "" << "" << QVariant("Beer") << "精确查询|beer" << true;
        QTest::newRow("exact text whole") << FieldKind::Text << GridCondition::Exact << "bee" << "" << "" << QVariant("Beer") << "精确查询|bee" << false;
        QTest::newRow("prefix any case") << FieldKind::Text << GridCondition::Prefix << "be" << "" << "" << QVariant("BEER") << "开头部份匹配|be" << true;
        QTest::newRow("exact number") << FieldKind::Number << GridCondition::Exact << "12.50" << "" << "" << QVariant(12.5) << "精确查询|12.50" << true;
        QTest::newRow("both bounds") << FieldKind::Number << R << "" << "10" << "100" << QVariant("100.00") << "按范围|>=10,<=100" << true;
        QTest::newRow("end only") << FieldKind::Integer << R << "" << "" << "5" << QVariant(6) << "按范围|<=5" << false;
        QTest::newRow("start only 64-bit") << FieldKind::Integer << R << "" << "8000000000" << "" << QVariant(qlonglong(9000000000)) << "按范围|>=8000000000" << true;
        QTest::newRow("dates") << FieldKind::DateTime << R << "" << "2026-03-01 00:00" << "2026-03-01 23:59" << QVariant(QDateTime(QDate(2026, 3, 1), QTime(10, 0))) << "按范围|>=2026-03-01 00:00,<=2026-03-01 23:59" << true;
        QTest::newRow("dates outside") << FieldKind::DateTime << R << "" << "2026-03-01 00:00" << "2026-03-01 09:59" << QVariant(QDateTime(QDate(2026, 3, 1), QTime(10, 0))) << "按范围|>=2026-03-01 00:00,<=2026-03-01 09:59" << false;
        QTest::newRow("null never") << FieldKind::Text << GridCondition::Prefix << "a" << "" << "" << QVariant() << "开头部份匹配|a" << false;
    }
    void conditions()
    {
        QFETCH(FieldKind, kind);
        QFETCH(GridCondition::Mode, mode);
        QFETCH(QString, value);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(QVariant, field);
        QFETCH(QString, shown);
        QFETCH(bool, accepts);
        // The condition is built in aggregate order from the row data, with a fixed caption and
        // field name.
        const GridCondition c{QStringLiteral("x"), QStringLiteral("F"), kind, mode, value, lower, upper};
        QCOMPARE(c.modeName() + QLatin1Char('|') + c.valueText(), shown);
        QCOMPARE(c.accepts(field), accepts);
    }

    void editorsFollowTheFieldKind()
    {
        DataGrid grid;
        fillGrid(&grid);
        Tfrm_FiltrateCombination builder(grid);
        // The hidden Remark column is left out, so the field list holds Name, Money, At and BigId,
        // and index 3 is BigId.
        QCOMPARE(builder.LV_HavingField->rowCount(), 4); // the hidden column is not offered
        QCOMPARE(builder.combination().fields().at(3).typeCode(), 2); // 64-bit integers get the number editor

        // Each field kind gets its own editors. Text (0) gets only the value tab with its mode
        // radio group. Number (1) shows both tabs, opens the range tab, and uses line edits for
        // its bounds. Date-time (2) hides the value tab and uses date pickers in place of the
        // bound line edits.
        builder.selectField(0);
        QVERIFY(builder.suiPC_Query->isTabVisible(0));
        QVERIFY(!builder.suiPC_Query->isTabVisible(1));
        QVERIFY(!builder.suiRG_Query->isHidden());

        builder.selectField(1);
        QVERIFY(builder.suiPC_Query->isTabVisible(0) && builder.suiPC_Query->isTabVisible(1));
        QCOMPARE(builder.suiPC_Query->currentIndex(), 1);
        QVERIFY(builder.suiRG_Query->isHidden());
        QVERIFY(!builder.edt_StarBound->isHidden());
        QVERIFY(builder.DTP_Star->isHidden());

        builder.selectField(2);
        QVERIFY(!builder.suiPC_Query->isTabVisible(0));
        QVERIFY(!builder.DTP_Star->isHidden());
        QVERIFY(builder.edt_StarBound->isHidden());
        QVERIFY(builder.btn_EndBound->isHidden());
    }

    void buildingConditions()
    {
        DataGrid grid;
        fillGrid(&grid);
        Tfrm_FiltrateCombination builder(grid);
        // With no conditions, ensure reports 无过滤内容 and leaves the dialog rejected.
        builder.btn_ensure->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("无过滤内容")});
        QCOMPARE(builder.result(), int(QDialog::Rejected));

        // Text: the quote key does not come through; blanks are trimmed; one row per field.
        builder.selectField(0);
        // The editor drops the quote key. The leading blanks stay in the edit box but are trimmed
        // from the stored value.
        QTest::keyClicks(builder.edt_FieldValue, QStringLiteral("  b'e"));
        QCOMPARE(builder.edt_FieldValue->text(), QStringLiteral("  be"));
        // Each field holds at most one row: picking a new mode replaces the row, and
        // btn_FieldValue removes it.
        builder.prefixItem->click();
        QCOMPARE(builder.combination().conditions().size(), 1);
        QCOMPARE(builder.combination().conditions().at(0).value, QStringLiteral("be"));
        QCOMPARE(builder.combination().conditions().at(0).mode, GridCondition::Prefix);
        builder.exactItem->click();
        QCOMPARE(builder.combination().conditions().size(), 1);
        builder.btn_FieldValue->click();
        QVERIFY(builder.combination().conditions().isEmpty());

        // Numbers: only the end bound; shown again when the field comes back.
        builder.selectField(1);
        // The x is not accepted, which leaves 100. editingFinished is emitted directly so the
        // builder reads the value without a focus change.
        QTest::keyClicks(builder.edt_EndBound, QStringLiteral("1x00"));
        Q_EMIT builder.edt_EndBound->editingFinished();
        QCOMPARE(builder.combination().conditions().at(0).valueText(), QStringLiteral("<=100"));
        // Moving away from a field and back refills its editors from the stored condition, and the
        // unset start bound stays empty.
        builder.selectField(0);
        builder.selectField(1);
        QCOMPARE(builder.edt_EndBound->text(), QStringLiteral("100"));
        QVERIFY(builder.edt_StarBound->text().isEmpty());

        // Text again, set second: conditions keep the order they were first set.
        builder.selectField(0);
        // The text row was removed earlier, so it is added again after Money, which gives the
        // caption order checked further down.
        QTest::keyClicks(builder.edt_FieldValue, QStringLiteral("be"));
        builder.prefixItem->click();

        // Dates: a start after the end is refused and put back to the end.
        builder.selectField(2);
        m_messages.clear();
        // Each picker change updates the date condition. Setting the start to March 5, after the
        // end, brings up the message and resets the start to the end's 2026-03-02 12:00, while the
        // condition keeps the last valid range.
        builder.DTP_Star->setDate(QDate(2026, 3, 1));
        builder.DTP_StarTime->setTime(QTime(0, 0));
        builder.DTP_End->setDate(QDate(2026, 3, 2));
        builder.DTP_EndTime->setTime(QTime(12, 0));
        QVERIFY(m_messages.isEmpty());
        builder.DTP_Star->setDate(QDate(2026, 3, 5));
        QCOMPARE(m_messages, QStringList{QStringLiteral("起始时间不可以大于结束时间")});
        QCOMPARE(builder.DTP_Star->date(), QDate(2026, 3, 2));
        QCOMPARE(builder.DTP_StarTime->time(), QTime(12, 0));
        const GridCondition *dates = builder.combination().conditionOf(QStringLiteral("寄存时间"));
        QVERIFY(dates);
        QCOMPARE(dates->valueText(), QStringLiteral(">=2026-03-01 00:00,<=2026-03-02 12:00"));

        QStringList captions;
        for (const GridCondition &c : builder.combination().conditions())
            captions << c.caption;
        QCOMPARE(captions, (QStringList{"金额", "物品", "寄存时间"}));
        builder.btn_ensure->click();
        QCOMPARE(builder.result(), int(QDialog::Accepted));
        // Traced: Money <=100 keeps Beer (12.5) and beef (100) and drops Wine (250). Prefix "be"
        // ignores case, and both kept dates fall between March 1 00:00 and March 2 12:00, so two
        // rows stay in their original order.
        grid.setFilter(builder.combination().filter());
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.text(0, 0), QStringLiteral("Beer"));
        QCOMPARE(grid.text(1, 0), QStringLiteral("beef"));

        // The conditions list deletes after asking.
        TFrm_Filtrate list(const_cast<FilterCombination &>(builder.combination()));
        QCOMPARE(list.Grid_Provision->rowCount(), 3);
        QCOMPARE(list.Grid_Provision->item(0, 2)->text(), QStringLiteral("<=100"));
        // With mrNo the row is kept. With mrYes row 1, the 物品 condition, is deleted from the list
        // and from the builder's combination.
        m_answer = mrNo;
        list.deleteRow(1);
        QCOMPARE(list.Grid_Provision->rowCount(), 3);
        m_answer = mrYes;
        list.deleteRow(1);
        QCOMPARE(list.Grid_Provision->rowCount(), 2);
        QVERIFY(!builder.combination().conditionOf(QStringLiteral("物品")));
    }
};

QTEST_MAIN(TstFilterBuilder)
#include "tst_filterbuilder.moc"
