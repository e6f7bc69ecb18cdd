#include "rooms/board/RoomCallBoardService.h"

#include "core/SqlRoutines.h"
#include "core/services/StaffCardLogin.h"
#include "rooms/board/Tfrm_RoomCall.h"
#include "rooms/calls/RoomCallServices.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

namespace dc::rooms {

namespace {

class FullScreenRoomCallBoard : public services::RoomCallBoardService {
public:
    void showRoomCallBoard() override
    {
        Tfrm_RoomCall board(acnRAZCharge(), QApplication::activeWindow());
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            board.setGeometry(screen->availableGeometry());
        board.btnBack->show();
        board.exec();
    }
};

} // namespace

void installRoomCallBoard()
{
    installCallSound();
    installCallAnswer();
    static FullScreenRoomCallBoard board;
    services::installRoomCallBoardService(&board);
}

} // namespace dc::rooms
