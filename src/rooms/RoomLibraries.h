#pragma once

#include <QFunctionPointer>
#include <QString>

class QLibrary;

// The libraries that talk to the rooms' set-top boxes and light scenes,
// loaded from the program folder at start. A missing one costs only its
// feature.
namespace dc::rooms {

// SendMsgToSTB(address, message type, text); the result is not used.
using SendMsgToSTBProc = int (*)(const char *address, int messageType, const char *text);

// Handle of the set-top-box library; null when not loaded.
extern QLibrary *MsgToSTBHandle;
extern SendMsgToSTBProc SendMsgToSTB;
extern QFunctionPointer SendMsgToSTBEx;
extern QFunctionPointer SelectScene;
extern QFunctionPointer SendRoomState;

// File names in the program folder.
inline const QString kMsgToSTBFile = QStringLiteral("libMsgToSTB.so");
inline const QString kSceneControlFile = QStringLiteral("libkvlc.so");

void LoadMsgToSTBLibrary();
void LoadSceneControlLibrary();
// Frees the set-top-box library when it was loaded (the light-scene
// library stays until the process ends).
void FreeMsgToSTBLibrary();

} // namespace dc::rooms
