/*
 * Builds the cabinet board widget and runs its refreshes: area buttons on the left, the tile area
 * with legend, state filter and paging below it, and cabinet details, goods and search on the
 * right. CabinetBoardData m_data holds the queried areas and cabinets. load fetches them under the
 * state and area filters, fillPage puts one page's slice of rows onto the numbered tiles, and
 * selectTile with showCabinetInfo fills the right panel from the selected row. Area buttons, the
 * state combo, paging, tile clicks, arrow keys and search rows all lead into load, fillPage or
 * PanelSetFocus. Page sizes and tile numbers follow the grid that AutoTaticBoxPanel last set.
 */
#include "deposit/board/TCabinetBoard.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/grid/ColumnFit.h"
#include "core/MessageBox.h"
#include "database/engine/Sql.h"
#include "deposit/board/BoxTileArtwork.h"
#include "deposit/board/CabinetGoodsModel.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

// The source name handed to every GuardDatabase call on this board.
const QString kSource = QStringLiteral("TCabinetBoard");
// What the operator reads before the words for a failure while the board loads.
const QString kRefreshFailed = QStringLiteral("刷新控件失败: ");

const QColor kBoardColor(0xD5, 0xE9, 0xFE); // $00FEE9D5

// An area button: its caption (one character a line) is drawn with a fixed
// line step, so four characters fit the button's standard height.
class VerticalCaptionButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Lets the style draw the button face with no text, then draws each non-empty caption line
    // centred in its own horizontal strip.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        const QStringList chars = text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (chars.isEmpty())
            return;
        // The step is the smaller of 17 and the button's inner height shared among the lines. For
        // a button 80 high with 4 lines, (80 - 6) / 4 = 18, so the step is 17, and y starts at (80
        // - 68) / 2 = 6 to centre the block.
        const int step = qMin(17, (height() - 6) / int(chars.size()));
        int y = (height() - step * int(chars.size())) / 2;
        // The disabled button, which is the pressed area, gets BrightText so its caption shows on
        // the dark disabled background set in buildLeftColumn.
        p.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::BrightText));
        for (const QString &c : chars) {
            p.drawText(QRect(0, y, width(), step), Qt::AlignCenter, c);
            y += step;
        }
    }
};

// Both right-panel grids are read-only and select one whole row at a time, with 22-pixel rows and
// 9pt text.
void styleGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setStyleSheet(QStringLiteral("QTableView { font-size: 9pt; } QHeaderView::section { font-size: 9pt; padding: 2px; }"));
}

// Starts with no rows; btn_FindClick sets the row count each time it fills the grid.
QTableWidget *makeGrid(const QStringList &titles)
{
    auto *grid = new QTableWidget(0, int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    styleGrid(grid);
    return grid;
}

// In the narrow right panel the name, the first column, gives way to the
// others but keeps its title whole.
void designNameFirst(QTableView *grid)
{
    // The style sheet set by styleGrid has to apply first, so that the header measures its title
    // with the 9pt font it will be shown in.
    grid->ensurePolished();
    SetDesignedColumnWidths(grid, {grid->horizontalHeader()->sectionSizeHint(0)});
}

void setCell(QTableWidget *grid, int row, int col, const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    // The grid takes ownership of the new item and deletes any item already in that cell.
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    grid->setItem(row, col, item);
}

// A legend label in the colour BoxStateColor gives for the state.
QLabel *swatch(int state, const QString &text)
{
    auto *l = new QLabel(text);
    const QColor c = BoxStateColor(state);
    // States 3 and above get white text and lower states black, to read on their backgrounds.
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid #6d87a6; padding: 2px 2px; }")
                         .arg(c.name(), state >= 3 ? QStringLiteral("white") : QStringLiteral("black")));
    return l;
}

} // namespace

// Only the areas are loaded here. No tiles exist and no cabinets are loaded until a layout and a
// refresh are requested from outside.
TCabinetBoard::TCabinetBoard(QSqlDatabase db, QWidget *parent)
    : QWidget(parent)
    , m_data(std::move(db))
    , m_pictures(BoxTilePictures())
    , m_goods(new CabinetGoodsModel(this))
{
    setObjectName(QStringLiteral("Panel2"));
    suiPanel4 = new QWidget;
    suiPanel4->setObjectName(QStringLiteral("suiPanel4"));
    suiPanel4->setAutoFillBackground(true);
    QPalette pal = suiPanel4->palette();
    pal.setColor(QPalette::Window, kBoardColor);
    suiPanel4->setPalette(pal);
    // Strong focus and the event filter route arrow keys and resizes of the tile area into
    // eventFilter.
    suiPanel4->setFocusPolicy(Qt::StrongFocus);
    suiPanel4->installEventFilter(this);

    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(suiPanel4, 1);
    middle->addWidget(buildBottomLine());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(buildLeftColumn());
    row->addLayout(middle, 1);
    row->addWidget(buildRightPanel());

    // A failure here leaves the area list as loaded, possibly empty, and the message starts with
    // kRefreshFailed.
    GuardDatabase(kSource, [this] { m_data.loadAreas(); }, kRefreshFailed);
    LastAreaPage = CabinetBoardData::lastAreaPageFor(int(m_data.areas().size()));
    // The area page starts at 0, so there is nothing before it. The next-area button is only
    // enabled when a second area page exists.
    BtnPre->setEnabled(false);
    BtnNext->setEnabled(LastAreaPage > 0);
}

// The area buttons are placed by absolute geometry inside m_areaColumn, not by a layout, so
// showAreaButtons can stack them with a height per name.
QWidget *TCabinetBoard::buildLeftColumn()
{
    auto *pnlLeft = new QWidget;
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(26);
    m_areaColumn = new QWidget;
    const QString buttonStyle = QStringLiteral(
        "QPushButton { padding: 0; min-height: 0; font-size: 14px; font-family: 'SimSun', 'Noto Sans CJK SC'; }"
        "QPushButton:disabled { background: #2c6fcc; border-color: #1d4f94; }");
    // The buttons are numbered 1..kAreaButtons. Each one captures its own number for
    // pressAreaButton.
    for (int k = 1; k <= CabinetBoardData::kAreaButtons; ++k) {
        auto *b = new VerticalCaptionButton(m_areaColumn);
        b->setObjectName(QStringLiteral("btnArea%1").arg(k));
        b->setStyleSheet(buttonStyle);
        // This is only a starting place; showAreaButtons moves and resizes every shown button.
        b->setGeometry(1, 1 + (k - 1) * CabinetBoardData::kAreaButtonHeight, 24, CabinetBoardData::kAreaButtonHeight);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, k] { pressAreaButton(k); });
        m_areaButtons[k - 1] = b;
    }
    BtnPre = new QPushButton(QStringLiteral("▲"));
    BtnNext = new QPushButton(QStringLiteral("▼"));
    BtnPre->setToolTip(QStringLiteral("上一组区域"));
    BtnNext->setToolTip(QStringLiteral("下一组区域"));
    for (QPushButton *b : {BtnPre, BtnNext}) {
        b->setFixedSize(24, 28);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0; min-height: 0; }"));
    }
    connect(BtnPre, &QPushButton::clicked, this, [this] { areaPageStep(-1); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { areaPageStep(+1); });
    auto *v = new QVBoxLayout(pnlLeft);
    v->setContentsMargins(0, 0, 0, 2);
    v->setSpacing(2);
    v->addWidget(m_areaColumn, 1);
    v->addWidget(BtnPre, 0, Qt::AlignHCenter);
    v->addWidget(BtnNext, 0, Qt::AlignHCenter);
    return pnlLeft;
}

QWidget *TCabinetBoard::buildBottomLine()
{
    auto *pan = new QWidget;
    pan->setObjectName(QStringLiteral("Pan_color"));
    pan->setFixedHeight(55);
    auto *h = new QHBoxLayout(pan);
    h->setContentsMargins(4, 4, 2, 4);
    h->setSpacing(4);
    h->addWidget(new QLabel(QStringLiteral("颜色说明：")));
    h->addWidget(swatch(1, QStringLiteral("空闲")));
    h->addWidget(swatch(2, QStringLiteral("使用")));
    h->addWidget(swatch(3, QStringLiteral("过期")));
    // The line's minimum width, with the side columns, keeps the main window within 1024 pixels.
    h->addWidget(swatch(4, QStringLiteral("预过期报警")));
    h->addWidget(new QLabel(QStringLiteral("寄存柜状态:")));
    cbb_Status = new QComboBox;
    cbb_Status->addItems({QStringLiteral("全部状态"), QStringLiteral("空闲"), QStringLiteral("使用"), QStringLiteral("过期"),
                          QStringLiteral("预过期")});
    // activated fires only on the operator's choice, not on programmatic index changes, so only
    // that choice reloads from the first tile.
    connect(cbb_Status, &QComboBox::activated, this, [this] { reloadFromFirstTile(); });
    h->addWidget(cbb_Status);
    h->addStretch(1);
    btnPrevPage = new QPushButton(QStringLiteral("上一页"));
    btnNextPage = new QPushButton(QStringLiteral("下一页"));
    // NextPriorRefreshBoxStatus compares these exact words; any text other than "Next" steps back.
    connect(btnPrevPage, &QPushButton::clicked, this, [this] { NextPriorRefreshBoxStatus(QStringLiteral("Prior")); });
    connect(btnNextPage, &QPushButton::clicked, this, [this] { NextPriorRefreshBoxStatus(QStringLiteral("Next")); });
    for (QPushButton *b : {btnPrevPage, btnNextPage}) {
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 6px; }"));
        h->addWidget(b);
    }
    labTotalPage = new QLabel(QStringLiteral("0"));
    labCurrPage = new QLabel(QStringLiteral("0"));
    h->addWidget(new QLabel(QStringLiteral("共")));
    h->addWidget(labTotalPage);
    h->addWidget(new QLabel(QStringLiteral("页/第")));
    h->addWidget(labCurrPage);
    h->addWidget(new QLabel(QStringLiteral("页")));
    btn_PnlPush = new QPushButton(QStringLiteral("▶"));
    btn_PnlPop = new QPushButton(QStringLiteral("◀"));
    btn_PnlPush->setToolTip(QStringLiteral("隐藏右侧信息栏"));
    btn_PnlPop->setToolTip(QStringLiteral("显示右侧信息栏"));
    for (QPushButton *b : {btn_PnlPush, btn_PnlPop}) {
        b->setFixedSize(24, 28);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0; min-height: 0; }"));
        h->addWidget(b);
    }
    // The right panel starts shown, so only the hide button is visible.
    btn_PnlPop->hide();
    connect(btn_PnlPush, &QPushButton::clicked, this, [this] { setRightPanelShown(false); });
    connect(btn_PnlPop, &QPushButton::clicked, this, [this] { setRightPanelShown(true); });
    return pan;
}

// The panel has a fixed width, so a resize of the window changes only the tile area's width.
QWidget *TCabinetBoard::buildRightPanel()
{
    pnl_Right = new QWidget;
    pnl_Right->setObjectName(QStringLiteral("pnl_Right"));
    pnl_Right->setFixedWidth(224);
    auto *v = new QVBoxLayout(pnl_Right);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto *info = new QGroupBox(QStringLiteral("寄存柜信息"));
    auto *form = new QFormLayout(info);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(3);
    dbtxt_name = new QLabel;
    dbtxt_roomtype = new QLabel;
    dbtxt_roomcharge = new QLabel;
    dbtxt_lownesscharge = new QLabel;
    for (QLabel *l : {dbtxt_name, dbtxt_roomtype, dbtxt_roomcharge, dbtxt_lownesscharge})
        l->setStyleSheet(QStringLiteral("QLabel { color: #0b4a9c; font-weight: bold; }"));
    form->addRow(QStringLiteral("寄柜名称："), dbtxt_name);
    form->addRow(QStringLiteral("寄柜区域："), dbtxt_roomtype);
    form->addRow(QStringLiteral("寄柜状态："), dbtxt_roomcharge);
    form->addRow(QStringLiteral("物品数量："), dbtxt_lownesscharge);
    v->addWidget(info);

    auto *goods = new QGroupBox(QStringLiteral("存放物品信息"));
    auto *gv = new QVBoxLayout(goods);
    gv->setContentsMargins(2, 4, 2, 2);
    gv->setSpacing(2);
    DBGridEh1 = new QTableView;
    // The goods model is a child of the board; showCabinetInfo and clearSelection replace its
    // rows.
    DBGridEh1->setModel(m_goods);
    styleGrid(DBGridEh1);
    designNameFirst(DBGridEh1);
    gv->addWidget(DBGridEh1, 1);
    lbl_GoodsSum = new QLabel(QStringLiteral("合计：0"));
    lbl_GoodsSum->setAlignment(Qt::AlignRight);
    gv->addWidget(lbl_GoodsSum);
    v->addWidget(goods, 3);

    auto *search = new QGroupBox(QStringLiteral("寄存柜查询"));
    auto *sv = new QGridLayout(search);
    sv->setContentsMargins(4, 4, 4, 4);
    sv->setSpacing(3);
    cmb_Fields = new QComboBox;
    cmb_Fields->addItems({QStringLiteral("寄存柜名称"), QStringLiteral("寄存柜状态")});
    edt_FindText = new QLineEdit;
    cmb_RoomState = new QComboBox;
    cmb_RoomState->addItems({QStringLiteral("空闲"), QStringLiteral("使用"), QStringLiteral("过期"), QStringLiteral("预过期")});
    // The state combo shares the text edit's grid cell. cmb_Fields decides which of the two is
    // visible.
    cmb_RoomState->hide();
    btn_Find = new QPushButton(QStringLiteral("查询"));
    sv->addWidget(new QLabel(QStringLiteral("查询条件")), 0, 0);
    sv->addWidget(cmb_Fields, 0, 1, 1, 2);
    sv->addWidget(new QLabel(QStringLiteral("查询内容")), 1, 0);
    sv->addWidget(edt_FindText, 1, 1);
    sv->addWidget(cmb_RoomState, 1, 1);
    sv->addWidget(btn_Find, 1, 2);
    DBGridEh2 = makeGrid({QStringLiteral("名称"), QStringLiteral("区域"), QStringLiteral("状态")});
    designNameFirst(DBGridEh2);
    sv->addWidget(DBGridEh2, 2, 0, 1, 3);
    v->addWidget(search, 2);

    // Index 0 searches by name with the text edit, index 1 by state with cmb_RoomState. The edit
    // is cleared on every switch back to names.
    connect(cmb_Fields, &QComboBox::currentIndexChanged, this, [this](int index) {
        edt_FindText->setVisible(index == 0);
        cmb_RoomState->setVisible(index == 1);
        if (index == 0) {
            edt_FindText->clear();
            edt_FindText->setFocus();
        } else {
            // Makes sure a state is chosen, so the search never runs with an empty state text.
            if (cmb_RoomState->currentIndex() < 0)
                cmb_RoomState->setCurrentIndex(0);
            cmb_RoomState->setFocus();
        }
    });
    connect(btn_Find, &QPushButton::clicked, this, [this] { btn_FindClick(); });
    connect(edt_FindText, &QLineEdit::returnPressed, this, [this] { btn_FindClick(); });
    // Only the new current row is used. btn_FindClick blocks this signal while it fills the grid.
    connect(DBGridEh2, &QTableWidget::currentCellChanged, this, [this](int r) { selectSearchRow(r); });
    return pnl_Right;
}

// Tiles are numbered from 1. Any other number, such as the 0 from an empty SelectedBoxNo, gives
// nullptr, so callers can test the result.
TRvnBoxStatusPanel_SH *TCabinetBoard::tile(int n) const
{
    return n >= 1 && n <= m_tiles.size() ? m_tiles.at(n - 1) : nullptr;
}

// As with tiles, numbers outside 1..kAreaButtons give nullptr.
QPushButton *TCabinetBoard::areaButton(int k) const
{
    return k >= 1 && k <= CabinetBoardData::kAreaButtons ? m_areaButtons[k - 1] : nullptr;
}

// Only ever adds tiles, up to `count`, and never removes them. New tiles start hidden inside the
// tile area; their tags and positions come from AutoTaticBoxPanel.
void TCabinetBoard::InitBoxes(int count)
{
    while (m_tiles.size() < count) {
        auto *t = new TRvnBoxStatusPanel_SH(suiPanel4);
        t->setObjectName(QStringLiteral("RvnBoxStatusPanel_SH%1").arg(m_tiles.size() + 1));
        t->setBackImages(m_pictures);
        t->setBackColor(kBoardColor);
        t->hide();
        // A click selects by the tile's tag, which is its number on the page.
        connect(t, &TRvnBoxStatusPanel_SH::OnClick, this, [this](TRvnBoxStatusPanel_SH *s) { PanelSetFocus(s->Tag()); });
        connect(t, &TRvnBoxStatusPanel_SH::OnMouseDown, this, &TCabinetBoard::tileMouseDown);
        connect(t, &TRvnBoxStatusPanel_SH::OnDblClick, this, &TCabinetBoard::tileDoubleClick);
        m_tiles << t;
    }
    CreatedBoxCount = qMax(CreatedBoxCount, count);
}

int TCabinetBoard::AutoTaticBoxPanel()
{
    return AutoTaticBoxPanel(suiPanel4->size());
}

int TCabinetBoard::AutoTaticBoxPanel(const QSize &size)
{
    grid = CabinetBoardData::gridFor(size);
    const int perPage = grid.perPage();
    if (perPage > CreatedBoxCount)
        InitBoxes(perPage);
    int x = 2, y = 2;
    for (int n = 1; n <= CreatedBoxCount; ++n) {
        TRvnBoxStatusPanel_SH *t = tile(n);
        t->setTag(n);
        // Tiles beyond the page are hidden and set to status 0, so fillPage and arrow moves pass
        // over them.
        if (n > perPage) {
            t->hide();
            t->setStatus(0);
            continue;
        }
        t->move(x, y);
        t->ImageIndexFree = 0;
        t->ImageIndexDirt = 1;
        t->ImageIndexOverDate = 2;
        t->ImageIndexEndDate = 3;
        // After each full row, x returns to 2 and y moves down a row. With 5 columns, tile 5 ends
        // the first row and tile 6 starts the second at x = 2.
        if (n % grid.cols == 0) {
            x = 2;
            y += CabinetBoardData::kTileStepY;
        } else {
            x += CabinetBoardData::kTileStepX;
        }
    }
    return perPage;
}

// The combo's indices 1..4 are used as the state numbers themselves. Index 0, all states, gives
// -1.
int TCabinetBoard::stateFilter() const
{
    return cbb_Status->currentIndex() > 0 ? cbb_Status->currentIndex() : -1;
}

void TCabinetBoard::RefreshFilterBoxExecute()
{
    // A SelectedAreaID of 0 counts as no area filter, as does its starting value of -1.
    reloadKeepingSelection(stateFilter(), SelectedAreaID != 0 ? SelectedAreaID : -1);
}

void TCabinetBoard::reloadFromFirstTile()
{
    RefreshBoxStatusExecute(stateFilter(), SelectedAreaID != 0 ? SelectedAreaID : -1);
}

void TCabinetBoard::RefreshBoxStatusExecute(int state, int areaId)
{
    // A cabinet id of 0 asks load for the first tile.
    load(state, areaId, 0);
}

void TCabinetBoard::reloadKeepingSelection(int state, int areaId)
{
    // An empty SelectedCabinetID converts to 0, so with nothing selected this reloads like
    // RefreshBoxStatusExecute.
    load(state, areaId, SelectedCabinetID.toInt());
}

// Reloads the areas and cabinets, works out the page count, and chooses the page and tile to
// select, all inside one GuardDatabase call.
void TCabinetBoard::load(int state, int areaId, int cabinetId)
{
    GuardDatabase(kSource, [&] {
        // Areas are read again first, so area buttons added or renamed since the last load appear
        // together with this load's cabinets.
        refreshAreas();
        bool expiryFailed = false;
        // A false result means no enabled cabinet at all. The board then empties: pages 0 of 0,
        // every tile hidden, nothing selected.
        const bool anyEnabled = m_data.load(state, areaId, &expiryFailed);
        if (expiryFailed)
            ShowMsg(QStringLiteral("预过期处理失败！"), 1);
        if (!anyEnabled) {
            m_page = m_total = 0;
            labTotalPage->setText(QStringLiteral("0"));
            labCurrPage->setText(QStringLiteral("0"));
            btnPrevPage->setEnabled(false);
            btnNextPage->setEnabled(false);
            for (int n = 1; n <= PageBoxCount(); ++n)
                tile(n)->hide();
            clearSelection();
            return;
        }
        m_total = m_data.pageCount(PageBoxCount());
        // There are enabled cabinets but none pass the filters. Page 1 is filled, which hides
        // every tile, and the selection is cleared.
        if (m_data.cabinets().isEmpty()) {
            fillPage(1);
            setPageButtons();
            clearSelection();
            return;
        }
        // A record is the cabinet's 1-based position in the loaded rows, 0 when it is absent. By
        // fillPage's mapping, record 45 with 20 tiles per page lies on page 3 as tile 5.
        const int record = cabinetId != 0 ? m_data.recordOf(cabinetId) : 0;
        const auto [page, index] = record > 0 && PageBoxCount() > 0
                                       ? CabinetBoardData::pageAndIndexOf(record, PageBoxCount())
                                       : std::pair{1, 1};
        fillPage(page);
        setPageButtons();
        // A reload keeps the goods grid when the same cabinet shows the same goods.
        selectTile(index, GoodsGrid::KeepWhenSame);
    }, kRefreshFailed);
}

// Tile n of page p shows row (p - 1) * PageBoxCount + n - 1. With 20 per page, tile 1 of page 2
// shows row 20. Tiles past the last row are hidden.
void TCabinetBoard::fillPage(int page)
{
    m_page = page;
    labTotalPage->setText(QString::number(m_total));
    labCurrPage->setText(QString::number(page));
    const QList<CabinetRow> &rows = m_data.cabinets();
    for (int n = 1; n <= PageBoxCount(); ++n) {
        TRvnBoxStatusPanel_SH *t = tile(n);
        const qsizetype r = qsizetype(page - 1) * PageBoxCount() + n - 1;
        // Every highlight is cleared here. selectTile draws the new one.
        t->setShowLine(false);
        if (r < rows.size()) {
            t->setTag(n);
            t->setBoxID(QString::number(rows[r].id));
            t->setBoxName(rows[r].name);
            t->setStatus(rows[r].state);
            t->show();
        } else {
            t->hide();
        }
    }
}

// Both buttons stay disabled for a single page. Otherwise only the end the board is on disables
// its button.
void TCabinetBoard::setPageButtons()
{
    btnPrevPage->setEnabled(m_total > 1 && m_page != 1);
    btnNextPage->setEnabled(m_total > 1 && m_page != m_total);
}

// A step before page 1 or past the last page does nothing. A real step selects tile 1 and rebuilds
// its goods grid.
void TCabinetBoard::NextPriorRefreshBoxStatus(const QString &direction)
{
    const int page = direction == QLatin1String("Next") ? m_page + 1 : m_page - 1;
    if (page < 1 || page > m_total)
        return;
    fillPage(page);
    setPageButtons();
    PanelSetFocus(1);
}

// Removes the highlight and clears the selected ids, the labels, the goods and the sum.
void TCabinetBoard::clearSelection()
{
    if (TRvnBoxStatusPanel_SH *old = tile(SelectedBoxNo.toInt()))
        old->setShowLine(false);
    SelectedBoxNo.clear();
    SelectedCabinetID.clear();
    SelectedCabinetName.clear();
    for (QLabel *l : {dbtxt_name, dbtxt_roomtype, dbtxt_roomcharge, dbtxt_lownesscharge})
        l->clear();
    // Resetting the shown cabinet makes the next KeepWhenSame selection rebuild the grid.
    m_goods->setGoods({});
    m_shownGoodsCabinet = 0;
    lbl_GoodsSum->setText(QStringLiteral("合计：0"));
}

void TCabinetBoard::PanelSetFocus(int index)
{
    selectTile(index, GoodsGrid::Rebuild);
}

// Moves the highlight to tile `index` and shows that tile's row in the right panel, using the same
// row arithmetic as fillPage.
void TCabinetBoard::selectTile(int index, GoodsGrid goodsGrid)
{
    // The old highlight is removed first, even when the new tile turns out to be hidden.
    if (TRvnBoxStatusPanel_SH *old = tile(SelectedBoxNo.toInt()))
        old->setShowLine(false);
    SelectedBoxNo = QString::number(index);
    TRvnBoxStatusPanel_SH *t = tile(index);
    if (!t || t->isHidden())
        return;
    t->setShowLine(true);
    SelectedCabinetID = t->BoxID();
    SelectedCabinetName = t->BoxName();
    const qsizetype r = qsizetype(m_page - 1) * PageBoxCount() + index - 1;
    if (r >= 0 && r < m_data.cabinets().size())
        showCabinetInfo(m_data.cabinets().at(r), goodsGrid);
}

// Sets the name, area and state labels without a query. The goods and their sum come from goodsOf
// inside a GuardDatabase call.
void TCabinetBoard::showCabinetInfo(const CabinetRow &row, GoodsGrid goodsGrid)
{
    dbtxt_roomtype->setText(row.areaName);
    dbtxt_name->setText(row.name);
    dbtxt_roomcharge->setText(CabinetBoardData::stateName(row.state));
    GuardDatabase(kSource, [&] {
        Fixed2 sum;
        QList<CabinetGoodsRow> goods = m_data.goodsOf(row.id, &sum);
        dbtxt_lownesscharge->setText(sum.toString());
        lbl_GoodsSum->setText(QStringLiteral("合计：") + sum.toString());
        // Only a refresh, which passes KeepWhenSame, whose cabinet and goods list match what is
        // already shown, skips refilling and refitting the grid.
        if (goodsGrid == GoodsGrid::KeepWhenSame && row.id == m_shownGoodsCabinet && goods == m_goods->goods())
            return;
        m_shownGoodsCabinet = row.id;
        m_goods->setGoods(std::move(goods));
        FitGridColumns(DBGridEh1);
    }, kRefreshFailed);
}

// Moving focus to the tile area lets arrow keys work after a click. Any button selects the tile;
// only the right button opens the menu, and only when one was set.
void TCabinetBoard::tileMouseDown(TRvnBoxStatusPanel_SH *t, Qt::MouseButton button)
{
    suiPanel4->setFocus();
    PanelSetFocus(t->Tag());
    if (button == Qt::RightButton && t->Tag() != 0 && m_tileMenu)
        m_tileMenu->popup(QCursor::pos());
}

void TCabinetBoard::tileDoubleClick(TRvnBoxStatusPanel_SH *t)
{
    if (t->isHidden())
        return;
    PanelSetFocus(t->Tag());
    // The signal goes out only when the selection holds a cabinet id.
    if (SelectedCabinetID.isEmpty())
        return;
    Q_EMIT cabinetDoubleClicked(SelectedCabinetID);
}

// Arrow keys do nothing while no tile is selected, since SelectedBoxNo is 0 or empty.
void TCabinetBoard::arrowKey(int key)
{
    const int i = SelectedBoxNo.toInt();
    if (i < 1)
        return;
    // arrowTarget only lands on tiles that exist, are visible and have status 1 or more. A result
    // below 1 leaves the selection as it is.
    const int target = CabinetBoardData::arrowTarget(key, i, grid, [this](int n) {
        const TRvnBoxStatusPanel_SH *t = tile(n);
        return t && !t->isHidden() && t->Status() >= 1;
    });
    if (target >= 1)
        PanelSetFocus(target);
}

// Handles only the tile area's events and passes everything on to QWidget::eventFilter, except the
// arrow keys it uses.
bool TCabinetBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == suiPanel4) {
        if (event->type() == QEvent::KeyRelease) {
            // Arrows act on key release and are consumed there.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
                arrowKey(key);
                return true;
            }
        } else if (event->type() == QEvent::Resize && isVisible() && !m_togglingPanel) {
            // A new size that changes the tiles per page lays them out again.
            const BoardGrid old = grid;
            const BoardGrid now = CabinetBoardData::gridFor(suiPanel4->size());
            if (now.cols != old.cols || now.rows != old.rows) {
                // A new row or column count changes the tile positions and page slices. The reload
                // keeps the selected cabinet, possibly on another page.
                AutoTaticBoxPanel();
                RefreshFilterBoxExecute();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCabinetBoard::FillAreaButtons()
{
    showAreaButtons();
    pressAreaButton(1);
}

// Reads the areas again and redraws the buttons only when the list changed, keeping the current
// area page when it still exists.
void TCabinetBoard::refreshAreas()
{
    const QList<AreaRow> before = m_data.areas();
    m_data.loadAreas();
    if (m_data.areas() == before)
        return;
    LastAreaPage = CabinetBoardData::lastAreaPageFor(int(m_data.areas().size()));
    // When areas were removed, the area page falls back to the last one that remains.
    AreaPage = qMin(AreaPage, LastAreaPage);
    BtnPre->setEnabled(AreaPage != 0);
    BtnNext->setEnabled(AreaPage + 1 <= LastAreaPage);
    showAreaButtons();
    // The area the board is filtered by stays the pressed one.
    for (QPushButton *b : m_areaButtons)
        b->setEnabled(b->isHidden() || b->property("areaId").toInt() != SelectedAreaID);
}

// Shows the areas of the current area page, stacked from the top, each button as high as its name
// needs.
void TCabinetBoard::showAreaButtons()
{
    const QList<AreaRow> &areas = m_data.areas();
    int top = 1;
    for (int k = 1; k <= CabinetBoardData::kAreaButtons; ++k) {
        QPushButton *b = areaButton(k);
        // Area i = AreaPage * kAreaButtons + k - 1. With 7 buttons, button 1 of area page 1 shows
        // area 7.
        const qsizetype i = qsizetype(AreaPage) * CabinetBoardData::kAreaButtons + k - 1;
        if (i >= areas.size()) {
            b->hide();
            // An empty caption and no area id make pressAreaButton ignore the hidden button.
            b->setText(QString());
            b->setProperty("areaId", QVariant());
            continue;
        }
        b->setText(CabinetBoardData::verticalCaption(areas[i].name));
        b->setToolTip(areas[i].name);
        b->setProperty("areaId", areas[i].id);
        b->setGeometry(1, top, 24, CabinetBoardData::areaButtonHeight(areas[i].name));
        b->show();
        top += b->height();
    }
}

// Presses area button k: only it is disabled, its area becomes the filter, and the board reloads
// from the first tile.
void TCabinetBoard::pressAreaButton(int k)
{
    QPushButton *b = areaButton(k);
    if (!b || b->text().isEmpty())
        return;
    // Joins the caption's lines back into the area name. A name no longer in the loaded areas
    // leaves everything unchanged.
    const QString name = b->text().remove(QLatin1Char('\n'));
    bool found = false;
    for (const AreaRow &a : m_data.areas())
        found = found || a.name == name;
    if (!found)
        return;
    for (QPushButton *other : m_areaButtons)
        other->setEnabled(true);
    b->setEnabled(false);
    SelectedAreaID = b->property("areaId").toInt();
    RefreshBoxStatusExecute(stateFilter(), SelectedAreaID);
}

void TCabinetBoard::areaPageStep(int delta)
{
    // Keeps the area page within 0..LastAreaPage; a step past either end shows the same page
    // again.
    AreaPage = qBound(0, AreaPage + delta, LastAreaPage);
    BtnNext->setEnabled(AreaPage + 1 <= LastAreaPage);
    BtnPre->setEnabled(AreaPage != 0);
    FillAreaButtons();
}

void TCabinetBoard::setRightPanelShown(bool shown)
{
    // The button going away hides before the other shows: with both shown
    // for a moment, the bottom line would ask for more than the screen's
    // width, and the window would grow to it and stay wider.
    (shown ? btn_PnlPop : btn_PnlPush)->hide();
    (shown ? btn_PnlPush : btn_PnlPop)->show();
    pnl_Right->setVisible(shown);
    {
        // The tile area takes its new width at once; the board is laid out
        // and loaded for it here, once.
        const QScopedValueRollback toggling(m_togglingPanel, true);
        // Applies the panel's change now, so the tile area already has its new size when
        // AutoTaticBoxPanel reads it. The Resize event this raises is ignored by eventFilter while
        // the flag is set.
        if (layout())
            layout()->activate();
    }
    AutoTaticBoxPanel();
    reloadFromFirstTile();
}

// Runs the cabinet search by name text or by state name, fills the search grid and moves the board
// to the first result.
void TCabinetBoard::btn_FindClick()
{
    const int field = cmb_Fields->currentIndex();
    const QString text = field == 0 ? edt_FindText->text() : cmb_RoomState->currentText();
    // searchable decides from the search texts whether to run at all.
    if (!searchable(CabinetBoardData::searchTexts(field, text)))
        return;
    // When the query fails, the grid keeps its old rows.
    const bool found = GuardDatabase(kSource, [&] { m_searchRows = m_data.search(field, text); });
    if (!found)
        return;
    // Blocking the grid's signals keeps the refill from selecting cabinets row by row. The first
    // row is selected once, below.
    const QSignalBlocker block(DBGridEh2);
    DBGridEh2->setRowCount(int(m_searchRows.size()));
    for (int i = 0; i < m_searchRows.size(); ++i) {
        setCell(DBGridEh2, i, 0, m_searchRows[i].name);
        setCell(DBGridEh2, i, 1, m_searchRows[i].areaName);
        setCell(DBGridEh2, i, 2, m_searchRows[i].stateName);
    }
    FitGridColumns(DBGridEh2);
    // An empty result leaves the board's selection unchanged.
    if (!m_searchRows.isEmpty()) {
        DBGridEh2->setCurrentCell(0, 0);
        selectSearchRow(0);
    }
}

// Rows outside the search results, such as -1 when the grid loses its current cell, are ignored.
void TCabinetBoard::selectSearchRow(int row)
{
    if (row >= 0 && row < m_searchRows.size())
        selectCabinet(m_searchRows[row].id);
}

void TCabinetBoard::selectCabinet(int cabinetId)
{
    const int record = m_data.recordOf(cabinetId);
    if (record == 0)
        return; // not on the board under its current filters
    const auto [page, index] = CabinetBoardData::pageAndIndexOf(record, PageBoxCount());
    // Switches the page only when the cabinet's tile lies on another one. The tile is then
    // selected and the goods grid rebuilt.
    if (page != m_page)
        fillPage(page);
    PanelSetFocus(index);
    setPageButtons();
}

} // namespace dc::deposit
