/*
 * A frameless dialog showing a board of room tiles with their call state, a paged column of area
 * buttons on the left, a page bar with a legend below, and a paged panel of call statistics per
 * room type on the right. On first show it loads the areas, sizes the area buttons, creates as
 * many tiles as the room panel holds, and refreshes. A refresh stops the one-second timer, reads
 * through m_logic inside readOrShowOutage, fills the tiles and statistics, and restarts the timer.
 * Each tick asks m_logic whether a refresh is due. Clicking a tile with an open call can answer
 * that call through the answerCalls hook.
 */
#include "rooms/board/Tfrm_RoomCall.h"

#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginGlobals.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Sql.h"
#include "database/rooms/calls/RoomCalls.h"
#include "rooms/board/RoomTileArtwork.h"
#include "rooms/board/TRvnRoomStatusPanel_sh.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dc::rooms {

namespace {

const QString kRefreshFailed = QStringLiteral("呼叫信息刷新失败，错误信息：");
const QString kDatabaseUnreachable = QStringLiteral("无法读取数据库，稍后自动重试");
constexpr int kAreaButtonHeight = 69;
const QString kAreaButtonStyle = QStringLiteral("QPushButton{color:rgb(36,58,97);padding:0;} "
                                                "QPushButton:disabled{color:white;background:rgb(36,58,97);}");

QLabel *legend(const QString &text, const QColor &color)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(48, 22);
    l->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:3px;").arg(color.name()));
    return l;
}

} // namespace

// A process-wide hook that stays empty until something assigns it; tileClicked asks it only when
// it is set.
Tfrm_RoomCall::AnswerCalls &Tfrm_RoomCall::answerCalls()
{
    static AnswerCalls answer;
    return answer;
}

// Empty until assigned; the sound check box forwards its state only when this is set.
std::function<void(bool)> &Tfrm_RoomCall::callSoundSwitch()
{
    static std::function<void(bool)> sound;
    return sound;
}

Tfrm_RoomCall::Tfrm_RoomCall(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_db(db)
    , m_logic(db)
{
    setObjectName(QStringLiteral("Tfrm_RoomCall"));
    setWindowTitle(QStringLiteral("呼叫查询"));
    resize(1024, 700);

    auto *client = new QHBoxLayout(this);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(buildAreaColumn());
    client->addLayout(buildRoomsAndBar(), 1);
    client->addWidget(buildStatistics());

    // Only created here; RefreshRoomStatusExecute starts the timer, first from showEvent.
    tmRefresh = new QTimer(this);
    tmRefresh->setInterval(1000);
    connect(tmRefresh, &QTimer::timeout, this, &Tfrm_RoomCall::tmRefreshTimer);
}

QWidget *Tfrm_RoomCall::buildAreaColumn()
{
    auto *pnlLeft = new QWidget;
    pnlLeft->setFixedWidth(26);
    auto *left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(1, 0, 1, 0);
    left->setSpacing(0);
    pnl_Area = new QWidget;
    left->addWidget(pnl_Area, 1);
    BtnPre = new QPushButton(QStringLiteral("▲"));
    BtnNext = new QPushButton(QStringLiteral("▼"));
    for (QPushButton *b : {BtnPre, BtnNext}) {
        b->setFixedSize(24, 24);
        // The skin's button padding would leave no room for the arrow.
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0; min-width: 0; min-height: 0; }"));
        left->addWidget(b);
    }
    // setAreaButtons clamps the page before the first area on it is selected: with 8 buttons, page
    // 2 selects area 8.
    connect(BtnPre, &QPushButton::clicked, this, [this] {
        --m_areaPage;
        setAreaButtons();
        selectArea((m_areaPage - 1) * int(m_areaButtons.size()));
    });
    connect(BtnNext, &QPushButton::clicked, this, [this] {
        ++m_areaPage;
        setAreaButtons();
        selectArea((m_areaPage - 1) * int(m_areaButtons.size()));
    });
    return pnlLeft;
}

QLayout *Tfrm_RoomCall::buildRoomsAndBar()
{
    auto *middle = new QVBoxLayout;
    middle->setSpacing(0);
    pnlRoom = new QWidget;
    pnlRoom->setObjectName(QStringLiteral("pnlRoom"));
    middle->addWidget(pnlRoom, 1);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("Pan_color"));
    bar->setFixedHeight(55);
    auto *barLayout = new QHBoxLayout(bar);
    btnPrevPage = new QPushButton(QStringLiteral("上一页"));
    btnNextPage = new QPushButton(QStringLiteral("下一页"));
    btnBack = new QPushButton(QStringLiteral("返回登录"));
    btnBack->hide();
    labCurrPage = new QLabel;
    labTotalPage = new QLabel;
    cb_CallSound = new QCheckBox(QStringLiteral("呼叫声音"));
    lbl_Bar = new QLabel;
    lbl_Bar->setStyleSheet(QStringLiteral("color:#c00000;"));
    barLayout->addWidget(btnPrevPage);
    barLayout->addWidget(btnNextPage);
    barLayout->addWidget(btnBack);
    barLayout->addWidget(new QLabel(QStringLiteral("第")));
    barLayout->addWidget(labCurrPage);
    barLayout->addWidget(new QLabel(QStringLiteral("页  共")));
    barLayout->addWidget(labTotalPage);
    barLayout->addWidget(new QLabel(QStringLiteral("页")));
    barLayout->addWidget(lbl_Bar, 1);
    barLayout->addWidget(cb_CallSound);
    barLayout->addWidget(legend(QStringLiteral("使用"), RoomStateColor(1)));
    barLayout->addWidget(legend(QStringLiteral("买钟"), RoomStateColor(2)));
    barLayout->addWidget(legend(QStringLiteral("锁定"), RoomStateColor(7)));
    middle->addWidget(bar);
    // The page number goes to m_logic unchecked; fillTiles disables these buttons at the first and
    // last page.
    connect(btnPrevPage, &QPushButton::clicked, this, [this] {
        m_logic.setCurrentPage(m_logic.currentPage() - 1);
        RefreshRoomStatusExecute();
    });
    connect(btnNextPage, &QPushButton::clicked, this, [this] {
        m_logic.setCurrentPage(m_logic.currentPage() + 1);
        RefreshRoomStatusExecute();
    });
    // This button is hidden. When clicked, it stops refreshing, clears LoggedIn and closes the
    // dialog as accepted.
    connect(btnBack, &QPushButton::clicked, this, [this] {
        tmRefresh->stop();
        LoggedIn = false;
        accept();
    });
    connect(cb_CallSound, &QCheckBox::clicked, this, [](bool on) {
        if (const auto &sound = callSoundSwitch())
            sound(on);
    });
    return middle;
}

QWidget *Tfrm_RoomCall::buildStatistics()
{
    auto *pnl_Right = new QGroupBox(QStringLiteral("房型呼叫统计信息"));
    pnl_Right->setFixedWidth(266);
    auto *right = new QVBoxLayout(pnl_Right);
    // One rich-text label per statistics row that a page holds.
    for (int i = 0; i < RoomCallBoardLogic::kCallPageSize; ++i) {
        auto *row = new QLabel;
        row->setTextFormat(Qt::RichText);
        row->setMinimumHeight(80);
        row->setStyleSheet(QStringLiteral("border-bottom:1px solid #c8d3e0;"));
        right->addWidget(row);
        m_statisticsRows << row;
    }
    right->addStretch(1);
    // Two lines, so that the buttons keep their captions whole in the
    // narrow panel whatever the skin's button padding.
    auto *pager = new QHBoxLayout;
    btn_PrePage = new QPushButton(QStringLiteral("上一页"));
    btn_NextPage = new QPushButton(QStringLiteral("下一页"));
    lbl_CurPage = new QLabel;
    lbl_TotalPage = new QLabel;
    pager->addWidget(btn_PrePage);
    pager->addWidget(btn_NextPage);
    auto *pageOf = new QHBoxLayout;
    pageOf->addStretch(1);
    pageOf->addWidget(new QLabel(QStringLiteral("第")));
    pageOf->addWidget(lbl_CurPage);
    pageOf->addWidget(new QLabel(QStringLiteral("页 共")));
    pageOf->addWidget(lbl_TotalPage);
    pageOf->addWidget(new QLabel(QStringLiteral("页")));
    right->addLayout(pager);
    right->addLayout(pageOf);
    // Captures this by value, so the copies held by both connections stay valid; the inner
    // lambda's reference capture lives only during the call.
    auto statisticsPage = [this](bool next) {
        readOrShowOutage([&] {
            next ? m_logic.nextCallPage() : m_logic.previousCallPage();
            fillStatistics();
        });
    };
    connect(btn_PrePage, &QPushButton::clicked, this, [statisticsPage] { statisticsPage(false); });
    connect(btn_NextPage, &QPushButton::clicked, this, [statisticsPage] { statisticsPage(true); });
    return pnl_Right;
}

TRvnRoomStatusPanel_sh *Tfrm_RoomCall::tile(int number) const
{
    // Tiles are numbered from 1, as their Tag. Any number outside 1..count gives nullptr.
    return number >= 1 && number <= m_tiles.size() ? m_tiles.at(number - 1) : nullptr;
}

QString Tfrm_RoomCall::barText() const
{
    return lbl_Bar->text();
}

void Tfrm_RoomCall::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The set-up runs on the first show only; later shows only repaint.
    if (m_shown)
        return;
    m_shown = true;
    m_logic.setRefreshTime(MainRefreshTime);
    // If this read fails, m_areas stays empty and the next refresh tries the read again.
    readOrShowOutage([this] { m_areas = m_logic.loadAreas(MachineAreaID); });
    buildAreaButtons();
    setAreaButtons();
    // Sound is on exactly when Main_Beep, trimmed, is "0"; the switch is told only in that case.
    const bool beep = Main_Beep.trimmed() == QLatin1String("0");
    cb_CallSound->setChecked(beep);
    if (beep)
        if (const auto &sound = callSoundSwitch())
            sound(true);
    createTiles();
    // The first area button is disabled, which is how the current area's button is shown.
    if (!m_areaButtons.isEmpty())
        m_areaButtons.first()->setEnabled(false);
    RefreshRoomStatusExecute();
}

void Tfrm_RoomCall::buildAreaButtons()
{
    // Lay out first so the column's height is known.
    layout()->activate();
    // Every button as high as the longest area name needs, one character a
    // line, and never lower than the designed button.
    QPushButton probe;
    probe.setStyleSheet(kAreaButtonStyle);
    // The designed height is a floor; a longer vertical caption raises the height for every
    // button.
    int height = kAreaButtonHeight;
    for (const RoomArea &area : std::as_const(m_areas)) {
        probe.setText(RoomCallBoardLogic::verticalCaption(area.areaName));
        height = qMax(height, probe.sizeHint().height());
    }
    // For example, a 600 px column with 69 px buttons holds 8 buttons; there is always at least
    // one, even if the column is shorter.
    const int perPage = qMax(1, pnl_Area->height() / height);
    for (int i = 0; i < perPage; ++i) {
        auto *b = new QPushButton(pnl_Area);
        b->setObjectName(QStringLiteral("btnArea%1").arg(i + 1));
        b->setGeometry(0, i * height, 24, height);
        b->setStyleSheet(kAreaButtonStyle);
        // The area index is worked out at click time from the current page: on page 2 with 8
        // buttons, button i = 1 selects area 9.
        connect(b, &QPushButton::clicked, this, [this, i] { selectArea((m_areaPage - 1) * int(m_areaButtons.size()) + i); });
        m_areaButtons << b;
    }
}

void Tfrm_RoomCall::setAreaButtons()
{
    const int perPage = int(m_areaButtons.size());
    // Ceiling division: 10 areas at 8 per page gives 2 pages. With no buttons or no areas there is
    // still 1 page.
    const int pages = perPage == 0 ? 1 : qMax(1, int((m_areas.size() + perPage - 1) / perPage));
    m_areaPage = qBound(1, m_areaPage, pages);
    BtnPre->setEnabled(pages > 1 && m_areaPage >= 2);
    BtnNext->setEnabled(pages > 1 && pages > m_areaPage);
    for (int i = 0; i < perPage; ++i) {
        const int row = (m_areaPage - 1) * perPage + i;
        QPushButton *b = m_areaButtons.at(i);
        if (row < m_areas.size()) {
            b->setText(RoomCallBoardLogic::verticalCaption(m_areas.at(row).areaName));
            // The current area's button is disabled, so it cannot be selected again and reads as
            // chosen.
            b->setEnabled(row != m_area);
            b->show();
        } else {
            b->hide();
        }
    }
}

void Tfrm_RoomCall::selectArea(int index)
{
    // An index past the last area does nothing, so the arrows and buttons may compute one freely.
    if (index < 0 || index >= m_areas.size())
        return;
    m_area = index;
    setAreaButtons();
    RefreshRoomStatusExecute();
}

void Tfrm_RoomCall::createTiles()
{
    // Activating the layout first gives pnlRoom its real size before tiles are counted.
    layout()->activate();
    // Whole tiles only: a 1000×600 panel gives 7 columns and 6 rows, 42 tiles. A panel smaller
    // than one tile gets none.
    const int cols = pnlRoom->width() / TRvnRoomStatusPanel_sh::kBaseWidth;
    const int rows = pnlRoom->height() / TRvnRoomStatusPanel_sh::kBaseHeight;
    const QList<QPixmap> pictures = RoomStatePictures();
    for (int i = 0; i < cols * rows; ++i) {
        auto *t = new TRvnRoomStatusPanel_sh(pnlRoom);
        t->setObjectName(QStringLiteral("RvnRoomStatusPanel_sh%1").arg(i + 1));
        t->setTag(i + 1);
        ApplyBoardTileSettings(*t, pictures);
        t->setHeightEx(TRvnRoomStatusPanel_sh::kBaseHeight);
        t->setWidthEx(TRvnRoomStatusPanel_sh::kBaseWidth);
        t->setStatus(0);
        // The tiles sit edge to edge after a 2-pixel margin.
        t->move(2 + (i % cols) * TRvnRoomStatusPanel_sh::kBaseWidth, 2 + (i / cols) * TRvnRoomStatusPanel_sh::kBaseHeight);
        t->show();
        connect(t, &TRvnRoomStatusPanel_sh::OnClick, this, &Tfrm_RoomCall::tileClicked);
        m_tiles << t;
    }
    // Tells m_logic how many rooms make up one page.
    m_logic.setTilesPerPage(int(m_tiles.size()));
}

void Tfrm_RoomCall::RefreshRoomStatusExecute()
{
    // Stopping the timer keeps ticks out of a refresh in progress. It is restarted even after a
    // failed read, because readOrShowOutage absorbs SqlFailure.
    tmRefresh->stop();
    readOrShowOutage([this] {
        // A server session lost meanwhile is opened again before reading.
        EnsureSharedConnection();
        if (m_areas.isEmpty()) { // the areas could not be read at show
            m_areas = m_logic.loadAreas(MachineAreaID);
            setAreaButtons();
        }
        // Gives -1 when the remembered area index is no longer within the list.
        const int areaId = m_area < m_areas.size() ? m_areas.at(m_area).areaId : -1;
        if (!m_areas.isEmpty())
            m_logic.refresh(areaId, MachineIP);
        // This runs even without areas, filling the tiles from whatever m_logic holds.
        fillTiles();
        m_logic.loadStatistics();
        fillStatistics();
        // The bar is cleared only on recovery from an outage, so its failure text stays until a
        // read succeeds.
        if (m_outage)
            lbl_Bar->clear();
        m_outage = false;
    });
    tmRefresh->start();
}

void Tfrm_RoomCall::fillTiles()
{
    btnPrevPage->setEnabled(m_logic.currentPage() > 1);
    btnNextPage->setEnabled(m_logic.currentPage() < m_logic.pageCount());
    for (int i = 1; i <= m_tiles.size(); ++i) {
        TRvnRoomStatusPanel_sh *t = m_tiles.at(i - 1);
        const TileContent c = m_logic.tile(i);
        // Every tile is first deselected; after the loop only the first tile is selected, and only
        // if it is occupied.
        t->setLineWidth(1);
        // An empty status clears the old texts before the new values are set.
        if (c.status == 0)
            t->ResetStatus();
        t->setStatus(c.status);
        // The name label carries the room's id and RoomID carries its name; tileClicked reads
        // RoomName back as the id for its calls.
        t->setRoomName(c.roomId);
        t->setRoomID(c.roomName);
        t->setCallStatus(c.called ? tRoomCall : tCallEmpty);
        t->setSecRowLeftValue(c.callTime);
        t->setSecRowRightValue(c.waited);
        t->setThirdRowLeftValue(c.callText);
    }
    if (TRvnRoomStatusPanel_sh *first = tile(1); first && first->Status() != 0)
        first->setLineWidth(3);
    labTotalPage->setNum(m_logic.pageCount());
    labCurrPage->setNum(m_logic.currentPage());
}

void Tfrm_RoomCall::fillStatistics()
{
    const QList<CallStatisticsRow> &rows = m_logic.statistics();
    for (int i = 0; i < m_statisticsRows.size(); ++i) {
        QLabel *l = m_statisticsRows.at(i);
        if (i < rows.size()) {
            const CallStatisticsRow &r = rows.at(i);
            // The room type is escaped because the label renders rich text.
            l->setText(QStringLiteral("房型：<span style=\"color:red\">%1</span><br>呼叫次数：%2<br>超时响应：%3<br>"
                                      "平均响应：%4")
                           .arg(r.roomType.toHtmlEscaped())
                           .arg(r.callTimes)
                           .arg(r.timeOutTimes)
                           .arg(r.averageMinutes));
        } else {
            l->clear();
        }
    }
    lbl_CurPage->setNum(m_logic.callPage());
    lbl_TotalPage->setNum(m_logic.callPageCount());
    btn_PrePage->setEnabled(m_logic.callPage() > 1);
    btn_NextPage->setEnabled(m_logic.callPage() < m_logic.callPageCount());
}

void Tfrm_RoomCall::readOrShowOutage(const std::function<void()> &read)
{
    // Not a guard: the board keeps refreshing, so it logs once per outage,
    // tells the staff on its bar, and no box interrupts the login under it.
    try {
        // Only db::SqlFailure is caught; any other exception passes to the caller.
        read();
    } catch (const db::SqlFailure &f) {
        if (!m_outage)
            WriteErrorLog(f.statement(), QStringLiteral("Tfrm_RoomCall.RefreshRoomStatusExecute"), f.databaseError());
        // m_outage suppresses further log entries until a successful refresh resets it.
        m_outage = true;
        lbl_Bar->setText(kRefreshFailed + kDatabaseUnreachable);
    }
}

void Tfrm_RoomCall::tmRefreshTimer()
{
    // m_logic decides from its refresh time whether this second is due for a refresh.
    if (m_logic.tick())
        RefreshRoomStatusExecute();
    // This only clears LoggedIn; the dialog itself stays open.
    if (m_logic.idleLogoutDue(IdleMonitor::instance().idleMs(), LDWaitTime))
        LoggedIn = false;
}

void Tfrm_RoomCall::tileClicked(TRvnRoomStatusPanel_sh *clicked)
{
    // Tiles without a room, and a null sender, are ignored.
    if (!clicked || clicked->RoomName().isEmpty())
        return;
    for (TRvnRoomStatusPanel_sh *t : std::as_const(m_tiles))
        t->setLineWidth(t == clicked ? 3 : 1);
    const QString roomId = clicked->RoomName();
    // No timed refresh runs while the hook is asked and the call is answered.
    tmRefresh->stop();
    readOrShowOutage([&] {
        const bool open = m_logic.hasOpenCall(roomId);
        const auto &answer = answerCalls();
        // The hook is consulted only when the room has an open call; returning true updates the
        // room's current info and refreshes the board.
        if (open && answer && answer(this, roomId, clicked->RoomID())) {
            const db::ProcResult r = db::BL_HV_UpdateSingleRoomCurrentInfo(m_db, roomId);
            // A failed update is logged, and the board is still refreshed.
            if (!r.ok())
                WriteErrorLog(r.failedStatement, QStringLiteral("Tfrm_RoomCall.UpdateSingleRoomCurrentInfo"), r.logText());
            RefreshRoomStatusExecute();
        }
    });
    tmRefresh->start();
}

} // namespace dc::rooms
