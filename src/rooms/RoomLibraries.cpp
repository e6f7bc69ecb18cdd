#include "rooms/RoomLibraries.h"

#include "platform/AppPaths.h"
#include "core/MessageBox.h"

#include <QLibrary>

namespace dc::rooms {

QLibrary *MsgToSTBHandle = nullptr;
SendMsgToSTBProc SendMsgToSTB = nullptr;
QFunctionPointer SendMsgToSTBEx = nullptr;
QFunctionPointer SelectScene = nullptr;
QFunctionPointer SendRoomState = nullptr;

namespace {

// Loads `file` from the program folder by its full path and resolves both
// exports; each failure is told once and the caller goes on without them.
QLibrary *loadWithExports(const QString &file, const char *first, QFunctionPointer *firstProc, const char *second,
                          QFunctionPointer *secondProc)
{
    // The messages name the file looked for, so that it can be put in place.
    const QString path = AppPaths::inProgramFolder(file);
    auto *lib = new QLibrary(path);
    if (!lib->load()) {
        delete lib;
        ShowMsg(QStringLiteral("装载动态链接库失败！\n") + path, 1);
        return nullptr;
    }
    *firstProc = lib->resolve(first);
    *secondProc = lib->resolve(second);
    if (!*firstProc || !*secondProc)
        ShowMsg(QStringLiteral("装载动态链接库函数失败！\n") + path, 1);
    return lib;
}

} // namespace

void LoadMsgToSTBLibrary()
{
    QFunctionPointer send = nullptr;
    MsgToSTBHandle = loadWithExports(kMsgToSTBFile, "SendMsgToSTB", &send, "SendMsgToSTBEx", &SendMsgToSTBEx);
    SendMsgToSTB = reinterpret_cast<SendMsgToSTBProc>(send);
}

void LoadSceneControlLibrary()
{
    // Never freed: it lives as long as the process.
    loadWithExports(kSceneControlFile, "SelectScene", &SelectScene, "SendRoomState", &SendRoomState);
}

void FreeMsgToSTBLibrary()
{
    if (!MsgToSTBHandle)
        return;
    MsgToSTBHandle->unload();
    delete MsgToSTBHandle;
    MsgToSTBHandle = nullptr;
    SendMsgToSTB = nullptr;
    SendMsgToSTBEx = nullptr;
}

} // namespace dc::rooms
