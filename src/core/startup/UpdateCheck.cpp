/*
 * Asks an optional update library for a state code, then turns the code into a message for the
 * operator and an answer to go on or stop, and can launch the updater as a separate process.
 */
#include "core/startup/UpdateCheck.h"

#include "core/MessageBox.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

namespace dc {

int GetUpdateState(const QString &library)
{
    QLibrary lib(library);
    if (!lib.load())
        return 4;
    using DoCheckUpdate = int (*)();
    const auto check = reinterpret_cast<DoCheckUpdate>(lib.resolve("DoCheckUpdate"));
    const int state = check ? check() : 0;
    // The library is unloaded right after the single call, so the resolved pointer is never used
    // again.
    lib.unload();
    return state;
}

int GetUpdateState()
{
    const QString beside = AppPaths::inProgramFolder(kUpdateLibraryFile);
    return GetUpdateState(QFileInfo::exists(beside) ? beside : QStringLiteral("CheckUpdate"));
}

bool CheckForUpdate(int state, const std::function<void()> &startUpdater)
{
    switch (state) {
    case -1:
        ShowMsg(QStringLiteral("错误!"), 1);
        return true;
    case 1:
        // The result is false whether or not the operator chose Yes, so the program ends either
        // way.
        if (ShowMsg(QStringLiteral("检测到新版本，请更新版本！"), 2) == mrYes && startUpdater)
            startUpdater();
        return false;
    case 2:
        ShowMsg(QStringLiteral("连接服务器失败!"), 1);
        return true;
    case 4:
        ShowMsg(QStringLiteral("加载自动升级文件失败!\n") + kUpdateLibraryFile, 1);
        return true;
    default:
        return true;
    }
}

void StartUpdater()
{
    QProcess::startDetached(QStringLiteral("ClientUpdate"), {QCoreApplication::applicationFilePath()});
}

} // namespace dc
