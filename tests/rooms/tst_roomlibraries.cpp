/*
 * Checks how the room device libraries load from the program folder. Every test points AppPaths at
 * the same temporary folder and collects the texts of message boxes through a hook that answers 1,
 * so no box blocks. Cleanup frees the set-top box library and removes the hook. The folder
 * outlives each test and QtTest runs slots in the order they are declared, so the
 * missing-libraries test must come before any test that copies files into it.
 */
#include "platform/AppPaths.h"
#include "core/MessageBox.h"
#include "rooms/RoomLibraries.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;

namespace {
// Each message names the file looked for after its own text.
const QString kLoadFailed = QStringLiteral("装载动态链接库失败！\n");
// Shown when a library loads but one of the functions looked up in it is not there.
const QString kExportMissing = QStringLiteral("装载动态链接库函数失败！\n");
} // namespace

class TstRoomLibraries : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    // Texts of each message box asked for, in the order they were asked.
    QStringList messages;

    // QFile::copy will not overwrite an existing file, so the old copy is removed first; without
    // that, a second test copying under the same name would fail here.
    void putLibrary(const QString &source, const QString &name)
    {
        QFile::remove(folder.filePath(name));
        QVERIFY(QFile::copy(source, folder.filePath(name)));
    }

private Q_SLOTS:
    void init()
    {
        // Set before any load in the test, so the libraries are looked for in the temporary
        // folder.
        AppPaths::setProgramFolder(folder.path());
        messages.clear();
        // Answering 1 stands for the user closing the box, so loading carries on past the failure.
        setMessageHook([this](const QString &text, int) { messages << text; return 1; });
    }
    void cleanup()
    {
        // Frees the set-top box library so a handle from one test never meets the null checks of
        // the next.
        rooms::FreeMsgToSTBLibrary();
        setMessageHook(nullptr);
    }

    void missingLibrariesAreToldAndStartUpGoesOn()
    {
        rooms::LoadMsgToSTBLibrary();
        rooms::LoadSceneControlLibrary();
        // One message per library, in load order, each naming the full path that was tried.
        QCOMPARE(messages, (QStringList{kLoadFailed + folder.filePath(rooms::kMsgToSTBFile),
                                        kLoadFailed + folder.filePath(rooms::kSceneControlFile)}));
        // A failed load leaves the handle and the function pointer null, and loading returns
        // without stopping start-up.
        QVERIFY(!rooms::MsgToSTBHandle);
        QVERIFY(!rooms::SendMsgToSTB);
    }

    void loadsBothByFullPathWithTheirExports()
    {
        putLibrary(QStringLiteral(FAKE_STB_FULL), rooms::kMsgToSTBFile);
        putLibrary(QStringLiteral(FAKE_STB_FULL), rooms::kSceneControlFile);
        rooms::LoadMsgToSTBLibrary();
        rooms::LoadSceneControlLibrary();
        QVERIFY(messages.isEmpty());
        QVERIFY(rooms::MsgToSTBHandle && rooms::MsgToSTBHandle->isLoaded());
        // The loaded file name is the full path in the folder, so the library was loaded by that
        // path.
        QCOMPARE(rooms::MsgToSTBHandle->fileName(), folder.filePath(rooms::kMsgToSTBFile));
        QCOMPARE(rooms::SendMsgToSTB("10.0.0.5", 4, "x"), 4);
        QVERIFY(rooms::SendMsgToSTBEx && rooms::SelectScene && rooms::SendRoomState);
        rooms::FreeMsgToSTBLibrary();
        // Freeing resets both the handle and the function pointers to null.
        QVERIFY(!rooms::MsgToSTBHandle && !rooms::SendMsgToSTB);
    }

    void aMissingExportIsToldOnce()
    {
        putLibrary(QStringLiteral(FAKE_STB_PARTIAL), rooms::kMsgToSTBFile);
        rooms::LoadMsgToSTBLibrary();
        // Only one message for the library, naming its path, even though loading went on after the
        // missing function.
        QCOMPARE(messages, QStringList{kExportMissing + folder.filePath(rooms::kMsgToSTBFile)});
        QVERIFY(rooms::MsgToSTBHandle); // loaded all the same, freed at the end
        QVERIFY(rooms::SendMsgToSTB);
        QVERIFY(!rooms::SendMsgToSTBEx);
    }
};

QTEST_GUILESS_MAIN(TstRoomLibraries)
#include "tst_roomlibraries.moc"
