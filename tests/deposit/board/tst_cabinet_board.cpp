/*
 * Qt Test cases that drive TCabinetBoard against a fresh test database in each test: the tile
 * layout for a given area size, paging of cabinets over tiles, area buttons and their pages,
 * search, arrow-key movement, and the goods grid of the selected cabinet. Each test seeds areas
 * and cabinets through the helpers below and sizes the tile area with AutoTaticBoxPanel before it
 * loads with RefreshBoxStatusExecute, because paging depends on how many tiles a page holds.
 * Message boxes go through the hook set in init. The hook records their text instead of showing
 * them, so a test can assert exactly which messages a step produced.
 */
#include "core/MessageBox.h"
#include "core/failures/DatabaseGuard.h"
#include "database/engine/Sql.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"
#include "support/LoseConnection.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QHeaderView>
#include <QtTest>

using namespace dc;
using deposit::BoardGrid;
using deposit::CabinetBoardData;
using deposit::TCabinetBoard;

namespace {

// Areas with `counts[i]` enabled cabinets each, named <prefix><n>.
void addCabinets(const QSqlDatabase &d, const QList<QPair<QString, int>> &areas)
{
    // Each area is inserted, then its AreaID is read back by name, so its cabinets can point at it
    // without a key returned from the insert.
    for (const auto &[name, count] : areas) {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES (?)"), {name});
        const int area = db::scalar(d, QStringLiteral("SELECT AreaID FROM BL_TBL_CabinetArea WHERE AreaName = ?"), {name}).toInt();
        // A cabinet's name is its area ID, a dash and its number padded to three digits: cabinet 7
        // of area 1 is "1-007".
        for (int i = 1; i <= count; ++i)
            db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) VALUES (?, ?)"),
                     {QStringLiteral("%1-%2").arg(area).arg(i, 3, 10, QLatin1Char('0')), area});
    }
}

// One goods item and one deposit, for lines put in the first cabinet.
void addGoodsAndDeposit(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('01', '红酒')"));
    // The goods item takes the newest sort through MAX(MaterialSortID), so it links to the row
    // just added without reading that ID first.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) SELECT '1', '干红', MAX(MaterialSortID) FROM BL_TBL_Material_Sort"));
    // A single deposit; addLineInFirstCabinet attaches every line to the newest one through
    // MAX(ConsignationID).
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES ('V1', '2026-01-01 10:00:00')"));
}

// Adds a detail line for the newest deposit and goods item, in the cabinet with the lowest
// CabinetID. The put and drawn amounts go in as text, and drawn is negative for goods taken out.
// The tests count what is left as put plus drawn, so 2.00 with -0.50 leaves 1.5. A GoodsSign of 1
// keeps the line off the goods grid.
void addLineInFirstCabinet(const QSqlDatabase &d, const QString &put, const QString &drawn, int goodsSign)
{
    db::exec(d,
             QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, OperationNumber, "
                            "DrawNumber, EndDate, GoodsSign) "
                            "SELECT MAX(ConsignationID), (SELECT MAX(WineMaterialID) FROM BL_TBL_MaterialCode), "
                            "(SELECT MIN(CabinetID) FROM BL_TBL_ConsignCabinet), ?, ?, '2099-01-01 00:00:00', ? "
                            "FROM BL_TBL_Consignation"),
             {put, drawn, goodsSign});
}

// Counts the tiles that are not hidden among all CreatedBoxCount tiles made, which is how the
// tests see how many cabinets the current page shows.
int visibleTiles(const TCabinetBoard &b)
{
    int n = 0;
    for (int i = 1; i <= b.CreatedBoxCount; ++i)
        n += b.tile(i)->isHidden() ? 0 : 1;
    return n;
}

} // namespace

class TstCabinetBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. It forgets the previous test's messages and reinstalls the hook,
    // which records each message box's text and answers 1 without showing anything.
    void init()
    {
        m_messages.clear();
        setMessageHook([this](const QString &text, int) { m_messages << text; return 1; });
    }

    void tilesPerPageFollowTheTileArea()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        TCabinetBoard board(t.db());
        // At 774 by 506 the area holds 5 columns of 5 rows, so 25 tiles a page.
        QCOMPARE(board.AutoTaticBoxPanel(QSize(774, 506)), 25);
        QCOMPARE(board.grid.cols, 5);
        QCOMPARE(board.grid.rows, 5);
        // The expected positions put tile n at column (n-1)%5 and row (n-1)/5, on a 138 by 92
        // pitch from (2, 2): tile 6 opens row two at (2, 2+92) = (2, 94).
        QCOMPARE(board.tile(6)->pos(), QPoint(2, 94));
        QCOMPARE(board.tile(25)->pos(), QPoint(2 + 4 * 138, 2 + 4 * 92));
        // A smaller area keeps the tiles made, hidden and blank.
        QCOMPARE(board.AutoTaticBoxPanel(QSize(300, 200)), 4);
        // The call returns the new per-page count of 4, while the count of tiles made stays at 25.
        QCOMPARE(board.CreatedBoxCount, 25);
        QCOMPARE(board.tile(10)->Status(), 0);
        // An area only 100 wide gives 0 tiles a page.
        QCOMPARE(board.AutoTaticBoxPanel(QSize(100, 506)), 0);
    }

    void twentySixCabinetsGiveTwoPages()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 26}});
        TCabinetBoard board(t.db());
        // 26 cabinets on 25 tiles a page make (26-1)/25+1 = 2 pages, and page 1 shows a full 25.
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        QCOMPARE(board.labTotalPage->text(), QStringLiteral("2"));
        QCOMPARE(board.labCurrPage->text(), QStringLiteral("1"));
        QCOMPARE(visibleTiles(board), 25);
        QVERIFY(!board.btnPrevPage->isEnabled());
        QVERIFY(board.btnNextPage->isEnabled());
        // The first load selects tile 1 and draws its selection line; a cabinet without goods
        // shows status 1.
        QCOMPARE(board.SelectedBoxNo, QStringLiteral("1"));
        QVERIFY(board.tile(1)->ShowLine());
        QCOMPARE(board.tile(1)->Status(), 1);

        // Turning to page 2 moves the selection onto its only tile, the last cabinet in the
        // board's data, and only the previous-page button then works.
        board.btnNextPage->click();
        QCOMPARE(board.labCurrPage->text(), QStringLiteral("2"));
        QCOMPARE(visibleTiles(board), 1);
        QCOMPARE(board.SelectedCabinetName, board.data().cabinets().last().name);
        QVERIFY(board.btnPrevPage->isEnabled());
        QVERIFY(!board.btnNextPage->isEnabled());
        board.btnPrevPage->click();
        QCOMPARE(visibleTiles(board), 25);
        // No load or page turn produced a message.
        QVERIFY(m_messages.isEmpty());
    }

    void emptyBoardShowsNothingAndMarksNothing()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 2}});
        // Only disabled cabinets, one with a stale mark that the expiry marking would correct.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabineSign = 1, CabinetState = 3"));
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        // With no cabinet shown, both page labels read 0 and neither page button works.
        QCOMPARE(board.labTotalPage->text(), QStringLiteral("0"));
        QCOMPARE(board.labCurrPage->text(), QStringLiteral("0"));
        QVERIFY(!board.btnPrevPage->isEnabled());
        QVERIFY(!board.btnNextPage->isEnabled());
        QCOMPARE(visibleTiles(board), 0);
        // No row's CabinetState went below 3, so the refresh left the disabled cabinets' state in
        // place.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT MIN(CabinetState) FROM BL_TBL_ConsignCabinet")).toInt(), 3);
    }

    void filterWithoutMatchClearsTheSelection()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 3}});
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        // The first load selects a cabinet and fills its name field, which the empty filter result
        // must undo.
        QVERIFY(!board.SelectedCabinetID.isEmpty());
        QVERIFY(!board.dbtxt_name->text().isEmpty());
        // Index 3 of the status filter matches none of the three fresh cabinets.
        board.cbb_Status->setCurrentIndex(3); // 过期
        board.RefreshFilterBoxExecute();
        // Unlike a board with no cabinets, a filter with no match still reports page 1 of 1 while
        // showing no tile, and it clears both the selected ID and the name field.
        QCOMPARE(board.labTotalPage->text(), QStringLiteral("1"));
        QCOMPARE(board.labCurrPage->text(), QStringLiteral("1"));
        QCOMPARE(visibleTiles(board), 0);
        QVERIFY(board.SelectedCabinetID.isEmpty());
        QVERIFY(board.dbtxt_name->text().isEmpty());
    }

    void failedExpiryMarkingStillLoads()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 3}});
        // The trigger aborts every update on BL_TBL_ExpiryMarking, so the expiry-marking step of
        // the load fails.
        db::exec(t.db(), QStringLiteral("CREATE TRIGGER MarkingFails BEFORE UPDATE ON BL_TBL_ExpiryMarking "
                                        "BEGIN SELECT RAISE(ABORT, 'marking fails'); END"));
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        // That failure is reported by exactly one message, and the load still goes on to show all
        // three cabinets.
        QCOMPARE(m_messages, QStringList{QStringLiteral("预过期处理失败！")});
        QCOMPARE(visibleTiles(board), 3);
    }

    // A load that fails shows the board's own words before the plain words
    // for the failure.
    void failedLoadLeadsWithTheBoardsWords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 3}});
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        // The board is built and sized before the connection is lost, so only the refresh meets
        // the failure.
        test::LoseConnection lost(t);
        board.RefreshBoxStatusExecute(-1, -1);
        // The only message is the board's own prefix followed by DatabaseUnreachableWords().
        QCOMPARE(m_messages, QStringList{QStringLiteral("刷新控件失败: ") + DatabaseUnreachableWords()});
        lost.back();
    }

    void areaButtonsAndPages()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("吧台"), 2}, {QStringLiteral("二楼贵宾酒窖"), 3}, {QStringLiteral("C区"), 1},
                             {QStringLiteral("D区"), 1}});
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        // The four areas plus the all-areas row make five rows, within the seven a page holds, so
        // LastAreaPage is 0.
        QCOMPARE(board.LastAreaPage, 0); // five rows with 全部区域: one page
        board.FillAreaButtons();
        // Captions stand vertically, with each character followed by a newline.
        QCOMPARE(board.areaButton(1)->text(), QStringLiteral("全\n部\n区\n域\n"));
        // The pressed button is marked by disabling it; with the all-areas button pressed,
        // SelectedAreaID is -1.
        QVERIFY(!board.areaButton(1)->isEnabled()); // pressed
        QCOMPARE(board.SelectedAreaID, -1);
        // Button heights follow the caption length: the six-character name gives 121 and the
        // two-character one gives 69, and each button starts right under the one before.
        QCOMPARE(board.areaButton(3)->height(), 121);
        QCOMPARE(board.areaButton(4)->y(), board.areaButton(3)->y() + 121);
        QCOMPARE(board.areaButton(2)->height(), 69);
        // With only five rows, button 6 is hidden and blank.
        QVERIFY(board.areaButton(6)->isHidden());
        QVERIFY(board.areaButton(6)->text().isEmpty());

        // Pressing the second area's button shows its 3 cabinets, releases button 1 and puts the
        // area name in dbtxt_roomtype.
        board.areaButton(3)->click();
        QCOMPARE(visibleTiles(board), 3);
        QVERIFY(board.areaButton(1)->isEnabled());
        QVERIFY(!board.areaButton(3)->isEnabled());
        QCOMPARE(board.dbtxt_roomtype->text(), QStringLiteral("二楼贵宾酒窖"));

        // Seven rows fit on an area page, so the last page index is (rows - 1) / 7: 7 rows give 0,
        // 8 give 1 and 15 give 2.
        const QList<QPair<int, int>> pages = {{1, 0}, {2, 0}, {7, 0}, {8, 1}, {14, 1}, {15, 2}};
        for (const auto &[rows, last] : pages)
            QCOMPARE(CabinetBoardData::lastAreaPageFor(rows), last);
    }

    void areaPagesDropOldCaptions()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QList<QPair<QString, int>> areas;
        for (int i = 1; i <= 8; ++i)
            areas << QPair<QString, int>{QStringLiteral("区%1").arg(i), 1};
        addCabinets(t.db(), areas); // nine rows with 全部区域: two pages
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.FillAreaButtons();
        // Page 0 holds the all-areas row and 区1 to 区6, and page 1 holds 区7 and 区8.
        QCOMPARE(board.LastAreaPage, 1);
        QVERIFY(board.BtnNext->isEnabled());
        board.BtnNext->click();
        QCOMPARE(board.AreaPage, 1);
        QCOMPARE(board.areaButton(1)->text().remove(QLatin1Char('\n')), QStringLiteral("区7"));
        QCOMPARE(board.areaButton(2)->text().remove(QLatin1Char('\n')), QStringLiteral("区8"));
        // On page 0 button 3 showed 区2; on page 1 it is hidden and its old caption is cleared.
        QVERIFY(board.areaButton(3)->isHidden());
        QVERIFY(board.areaButton(3)->text().isEmpty());
        // On the last area page, Next is disabled and Previous is enabled.
        QVERIFY(!board.BtnNext->isEnabled());
        QVERIFY(board.BtnPre->isEnabled());
        QCOMPARE(visibleTiles(board), 1); // button 1 pressed: area 区7
    }

    void searchTurnsThePage()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // 125 cabinets at 25 tiles a page make 5 pages.
        addCabinets(t.db(), {{QStringLiteral("A区"), 125}});
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        QCOMPARE(board.labTotalPage->text(), QStringLiteral("5"));
        const QString wanted = board.data().cabinets().at(59).name; // page 3, tile 10
        board.edt_FindText->setText(wanted);
        // Index 59 counts from 0, so this is cabinet 60: page 59/25+1 = 3, tile 59%25+1 = 10.
        // Finding it lists one row, turns to that page and selects that tile.
        board.btn_Find->click();
        QCOMPARE(board.DBGridEh2->rowCount(), 1);
        QCOMPARE(board.labCurrPage->text(), QStringLiteral("3"));
        QCOMPARE(board.SelectedBoxNo, QStringLiteral("10"));
        QCOMPARE(board.SelectedCabinetName, wanted);
        QVERIFY(board.tile(10)->ShowLine());
        // Page 3 of 5 has pages on both sides, so both page buttons work.
        QVERIFY(board.btnPrevPage->isEnabled());
        QVERIFY(board.btnNextPage->isEnabled());

        // The search text is a value, never SQL.
        board.edt_FindText->setText(QStringLiteral("' OR 1=1 --"));
        board.btn_Find->click();
        // The quoted text matches no cabinet name and lists no row.
        QCOMPARE(board.DBGridEh2->rowCount(), 0);
        // By state: every cabinet is free.
        board.cmb_Fields->setCurrentIndex(1);
        board.cmb_RoomState->setCurrentIndex(0);
        board.btn_Find->click();
        // A search by state lists every matching cabinet, not one page: all 125 rows.
        QCOMPARE(board.DBGridEh2->rowCount(), 125);
    }

    // Each row gives the key, the tile the selection starts on, how many leading tiles hold a
    // cabinet, and the tile expected, where 0 means the key moves nowhere.
    void arrowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("tilesWithCabinet");
        QTest::addColumn<int>("expected");
        QTest::newRow("left") << int(Qt::Key_Left) << 7 << 25 << 6;
        QTest::newRow("left on 1") << int(Qt::Key_Left) << 1 << 25 << 0;
        QTest::newRow("right") << int(Qt::Key_Right) << 7 << 25 << 8;
        QTest::newRow("right onto empty") << int(Qt::Key_Right) << 7 << 7 << 0;
        QTest::newRow("right on last") << int(Qt::Key_Right) << 25 << 25 << 0;
        QTest::newRow("up inside") << int(Qt::Key_Up) << 12 << 25 << 7;
        // Up from the top row wraps to the bottom of the same column, so tile 2 goes to 22.
        QTest::newRow("up from top row wraps") << int(Qt::Key_Up) << 2 << 25 << 22;
        QTest::newRow("up wraps, neither filled") << int(Qt::Key_Up) << 2 << 7 << 0;
        // When only tiles 1 to 18 hold a cabinet, that same wrap lands on 18 instead of the empty
        // 22.
        QTest::newRow("up wraps to the next column") << int(Qt::Key_Up) << 2 << 18 << 18;
        QTest::newRow("up on 1") << int(Qt::Key_Up) << 1 << 25 << 0;
        QTest::newRow("down inside") << int(Qt::Key_Down) << 3 << 25 << 8;
        // Down from the bottom row wraps to the top, so tile 23 goes to 3.
        QTest::newRow("down from bottom row wraps") << int(Qt::Key_Down) << 23 << 25 << 3;
        // With tiles 1 to 7 filled, Down from 3 finds 8 empty and goes to 4.
        QTest::newRow("down onto empty tries the next column") << int(Qt::Key_Down) << 3 << 7 << 4;
        QTest::newRow("down on last") << int(Qt::Key_Down) << 25 << 25 << 0;
    }

    void arrowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, tilesWithCabinet);
        QFETCH(int, expected);
        const BoardGrid grid{5, 5};
        // The predicate stands in for the board's tiles on a fixed 5 by 5 grid: tile n holds a
        // cabinet when n is at most tilesWithCabinet.
        QCOMPARE(CabinetBoardData::arrowTarget(key, from, grid, [&](int n) { return n <= tilesWithCabinet; }), expected);
    }

    void arrowKeyMovesTheSelection()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 12}});
        TCabinetBoard board(t.db());
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        // The key is sent as a release to the tile area. Down from tile 1 goes one row lower on
        // the 5-column grid to tile 6, and the selection line leaves tile 1.
        QTest::keyRelease(board.tileArea(), Qt::Key_Down);
        QCOMPARE(board.SelectedBoxNo, QStringLiteral("6"));
        QVERIFY(board.tile(6)->ShowLine());
        QVERIFY(!board.tile(1)->ShowLine());
        QTest::keyRelease(board.tileArea(), Qt::Key_Right);
        QCOMPARE(board.SelectedBoxNo, QStringLiteral("7"));
    }

    void selectionShowsTheCabinetsGoods()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 2}});
        const QSqlDatabase d = t.db();
        addGoodsAndDeposit(d);
        addLineInFirstCabinet(d, QStringLiteral("2.00"), QStringLiteral("-0.50"), 0);
        addLineInFirstCabinet(d, QStringLiteral("1.25"), QStringLiteral("0"), 0);
        addLineInFirstCabinet(d, QStringLiteral("3.00"), QStringLiteral("-3.00"), 1); // taken out: not shown
        TCabinetBoard board(d);
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        // A cabinet holding goods shows status 2 and 使用 in its charge field.
        QCOMPARE(board.tile(1)->Status(), 2);
        QCOMPARE(board.dbtxt_roomcharge->text(), QStringLiteral("使用"));
        // What is left totals (2.00 - 0.50) + 1.25 = 2.75. The third line has GoodsSign 1 and adds
        // nothing, so the grid has two rows.
        QCOMPARE(board.dbtxt_lownesscharge->text(), QStringLiteral("2.75"));
        QCOMPARE(board.DBGridEh1->model()->rowCount(), 2);
        // Filled in one pass: no column sizes itself to its contents at each
        // cell put in (a box of thousands of lines would measure the whole
        // column again per cell); the grid is sized once after the fill.
        const QHeaderView *goods = board.DBGridEh1->horizontalHeader();
        for (int c = 0; c < goods->count(); ++c)
            QCOMPARE(goods->sectionResizeMode(c), QHeaderView::Interactive);
        QVERIFY(!goods->stretchLastSection());
        // A double click on a tile emits cabinetDoubleClicked once, carrying the selected
        // cabinet's ID.
        QSignalSpy dbl(&board, &TCabinetBoard::cabinetDoubleClicked);
        QTest::mouseDClick(board.tile(1), Qt::LeftButton);
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.at(0).at(0).toString(), board.SelectedCabinetID);
    }

    // A refresh keeps the goods grid while the selected cabinet's goods are
    // the same; any change to them must still show.
    void refreshShowsTheGoodsAsTheyAreNow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), {{QStringLiteral("A区"), 2}});
        const QSqlDatabase d = t.db();
        addGoodsAndDeposit(d);
        addLineInFirstCabinet(d, QStringLiteral("2.00"), QStringLiteral("0"), 0);
        TCabinetBoard board(d);
        board.AutoTaticBoxPanel(QSize(774, 506));
        board.RefreshBoxStatusExecute(-1, -1);
        // One line with nothing drawn gives one row.
        QCOMPARE(board.DBGridEh1->model()->rowCount(), 1);

        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DrawNumber = -0.5"));
        board.RefreshBoxStatusExecute(-1, -1);
        // After 0.5 is drawn, the same single row shows 1.5 left in column 1 and the total
        // matches, so the refresh reread the changed line.
        QCOMPARE(board.DBGridEh1->model()->index(0, 1).data().toString(), QStringLiteral("1.5"));
        QCOMPARE(board.dbtxt_lownesscharge->text(), QStringLiteral("1.5"));

        addLineInFirstCabinet(d, QStringLiteral("1.00"), QStringLiteral("0"), 0);
        board.RefreshBoxStatusExecute(-1, -1);
        // A second line in the same cabinet adds a row.
        QCOMPARE(board.DBGridEh1->model()->rowCount(), 2);
        // The same goods again: the row the operator picked stays picked.
        board.DBGridEh1->selectRow(1);
        board.RefreshBoxStatusExecute(-1, -1);
        QCOMPARE(board.DBGridEh1->selectionModel()->selectedRows(), QModelIndexList{board.DBGridEh1->model()->index(1, 0)});

        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 1"));
        board.RefreshBoxStatusExecute(-1, -1);
        // Marking every line as taken out empties the grid, and the total reads 0.
        QCOMPARE(board.DBGridEh1->model()->rowCount(), 0);
        QCOMPARE(board.dbtxt_lownesscharge->text(), QStringLiteral("0"));

        // The same goods in another cabinet are that cabinet's.
        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 0"));
        board.RefreshBoxStatusExecute(-1, -1);
        QCOMPARE(board.DBGridEh1->model()->rowCount(), 2);
        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET CabinetID = (SELECT MAX(CabinetID) FROM BL_TBL_ConsignCabinet)"));
        board.RefreshBoxStatusExecute(-1, -1);
        // With every line moved to the last cabinet, the selected first cabinet shows none.
        QCOMPARE(board.DBGridEh1->model()->rowCount(), 0);
        // PanelSetFocus(2) selects tile 2, the last of the two cabinets, whose grid shows the two
        // lines now held there.
        board.PanelSetFocus(2);
        QCOMPARE(board.DBGridEh1->model()->rowCount(), 2);
    }

private:
    // Text of every message box shown since init, in order.
    QStringList m_messages;
};

QTEST_MAIN(TstCabinetBoard)
#include "tst_cabinet_board.moc"
