/*
 * Fills the board's two hooks. The sound switch creates, at its first switch-on, a call-sound
 * thread whose alerts drive a CallSoundPlayer. The answer hook opens the answer dialog on
 * acnRAZCharge() and reports whether it closed with 1.
 */
#include "rooms/calls/RoomCallServices.h"

#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "rooms/board/Tfrm_RoomCall.h"
#include "rooms/calls/CallSoundPlayer.h"
#include "rooms/calls/TCallSoundThread.h"
#include "rooms/calls/TfrmRoomCallServiceInfo.h"

#include <QCoreApplication>
#include <QPointer>

namespace dc::rooms {

namespace {

TCallSoundThread *createCallSound()
{
    auto *sound = new TCallSoundThread(QString::fromLatin1(kSharedConnection), QCoreApplication::instance());
    // As a child of the thread object, the player is deleted with it; the alert arrives on the
    // owner's thread, so play runs there.
    auto *player = new CallSoundPlayer(sound);
    QObject::connect(sound, &TCallSoundThread::callsWaiting, player, &CallSoundPlayer::play);
    // Ended before the data module closes the shared connection.
    QCoreApplication *app = QCoreApplication::instance();
    // QPointer makes the delete a no-op if the thread object is already gone; deleting it stops
    // and joins the thread.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [alive = QPointer(sound)] { delete alive.data(); });
    return sound;
}

} // namespace

void installCallSound()
{
    Tfrm_RoomCall::callSoundSwitch() = [](bool on) {
        // Static, so every call of the switch works on the same single thread object.
        static QPointer<TCallSoundThread> sound;
        // Switching off before any switch-on creates no thread.
        if (!sound && !on)
            return;
        if (!sound)
            sound = createCallSound();
        if (on)
            sound->Resume(MachineIP);
        else
            sound->Suspend();
    };
}

void installCallAnswer()
{
    Tfrm_RoomCall::answerCalls() = [](QWidget *parent, const QString &roomId, const QString &roomName) {
        TfrmRoomCallServiceInfo dialog(acnRAZCharge(), roomId, roomName, parent);
        return dialog.exec() == 1;
    };
}

} // namespace dc::rooms
