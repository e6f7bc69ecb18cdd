#pragma once

#include "rooms/board/RoomCallBoardLogic.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

#include <functional>

class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;
class QTimer;
class QWidget;

namespace dc::rooms {

class TRvnRoomStatusPanel_sh;

// The room-call board shown over the login while nobody is logged in: the
// rooms of one area as tiles with their open calls, call statistics per room
// type, and a way to answer a room's calls.
class Tfrm_RoomCall : public QDialog {
    Q_OBJECT
public:
    // Answers a room's calls (the answer dialog); true when one was recorded.
    using AnswerCalls = std::function<bool(QWidget *parent, const QString &roomId, const QString &roomName)>;
    static AnswerCalls &answerCalls();
    // Switches the call sound on or off; none: the box does nothing else.
    static std::function<void(bool on)> &callSoundSwitch();

    explicit Tfrm_RoomCall(const QSqlDatabase &db, QWidget *parent = nullptr);

    void RefreshRoomStatusExecute();
    RoomCallBoardLogic &logic() { return m_logic; }
    TRvnRoomStatusPanel_sh *tile(int number) const; // 1-based, null when none
    int tileCount() const { return int(m_tiles.size()); }
    QString barText() const;
    QPushButton *btnBack = nullptr;
    QCheckBox *cb_CallSound = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The area column, the rooms with their bar, the statistics per room type.
    QWidget *buildAreaColumn();
    QLayout *buildRoomsAndBar();
    QWidget *buildStatistics();
    void buildAreaButtons();
    void setAreaButtons();
    void selectArea(int index);
    void createTiles();
    void fillTiles();
    void fillStatistics();
    void tmRefreshTimer();
    void tileClicked(TRvnRoomStatusPanel_sh *tile);
    // Runs a read; a database failure leaves what the board showed and puts
    // the outage on its bar.
    void readOrShowOutage(const std::function<void()> &read);

    QSqlDatabase m_db;
    RoomCallBoardLogic m_logic;
    QList<RoomArea> m_areas;
    int m_area = 0;       // index into m_areas
    int m_areaPage = 1;
    bool m_shown = false;
    bool m_outage = false;
    QWidget *pnl_Area = nullptr;
    QList<QPushButton *> m_areaButtons;
    QPushButton *BtnPre = nullptr;
    QPushButton *BtnNext = nullptr;
    QWidget *pnlRoom = nullptr;
    QList<TRvnRoomStatusPanel_sh *> m_tiles;
    QPushButton *btnPrevPage = nullptr;
    QPushButton *btnNextPage = nullptr;
    QLabel *labCurrPage = nullptr;
    QLabel *labTotalPage = nullptr;
    QLabel *lbl_Bar = nullptr;
    QList<QLabel *> m_statisticsRows;
    QPushButton *btn_PrePage = nullptr;
    QPushButton *btn_NextPage = nullptr;
    QLabel *lbl_CurPage = nullptr;
    QLabel *lbl_TotalPage = nullptr;
    QTimer *tmRefresh = nullptr;
};

} // namespace dc::rooms
