/*
 * Installs a full-screen room-call board behind the services::RoomCallBoardService interface,
 * along with the call sound and call answer services. Each showRoomCallBoard builds a new modal
 * Tfrm_RoomCall on the stack with its back button shown, places it below the title band of the
 * primary screen and blocks in exec until the board closes.
 */
#include "rooms/board/RoomCallBoardService.h"

#include "core/SqlRoutines.h"
#include "core/services/RoomCallBoardService.h"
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
        // Without a primary screen the board keeps its own geometry.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            board.setGeometry(RoomCallBoardGeometry(screen->availableGeometry()));
        board.btnBack->show();
        board.exec();
    }
};

} // namespace

QRect RoomCallBoardGeometry(const QRect &workArea)
{
    constexpr int kBelowLoginTitle = 61;
    return workArea.adjusted(0, kBelowLoginTitle, 0, 0);
}

void installRoomCallBoard()
{
    installCallSound();
    installCallAnswer();
    static FullScreenRoomCallBoard board;
    services::installRoomCallBoardService(&board);
}

} // namespace dc::rooms
