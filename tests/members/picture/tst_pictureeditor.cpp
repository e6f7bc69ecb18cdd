/*
 * Exercises the picture editor dialog TForm_ReadImage together with its crop box, scan settings
 * file, zoom and picture sources. It reaches into the editor's public widgets and replaces its
 * file and device dialogs through the askDevice, askOpenFile and askSaveFile callbacks. All tests
 * share one temporary folder; init gives each test a settings path with no file in it and routes
 * the program's messages into the messages list. Pictures come from pattern, whose pixels encode
 * their own coordinates, so one pixel of a cut-out shows which source pixel it was taken from.
 * Device tests hand the editor FakePictureSource objects and fire pictures or failures by hand.
 */
#include "platform/AppPaths.h"
#include "core/controls/WindowFit.h"
#include "members/picture/CameraPictureSource.h"
#include "members/picture/CropBox.h"
#include "members/picture/CropCanvas.h"
#include "members/picture/PictureEditor.h"
#include "members/picture/ScanSettings.h"
#include "members/picture/TForm_ReadImage.h"
#include "support/RecordMessages.h"
#include "FakePictureSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;
using picture::CropBox;
using picture::Handle;
using picture::TForm_ReadImage;

namespace {

// Every pixel tells where it came from.
QImage pattern(int width, int height)
{
    // RGB32 so that pixel() returns exactly the colour that was set.
    QImage image(width, height, QImage::Format_RGB32);
    // Red holds the low byte of x, green the low byte of y, and blue the high bits of both: x =
    // 300, y = 20 gives (44, 20, 16). Every pixel of a picture up to 4096 by 4096 thus has its own
    // colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)));
    return image;
}

// The file name carries the size, so calls with the same size, even from different tests, write
// the same file again.
QString savedPattern(const QTemporaryDir &dir, int width, int height)
{
    const QString path = dir.filePath(QStringLiteral("picture%1x%2.png").arg(width).arg(height));
    pattern(width, height).save(path);
    return path;
}

} // namespace

class TstPictureEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(dir.isValid());
        settingsFile = dir.filePath(QStringLiteral("settings/scan.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("settings")));
        // The folder outlives each test, so the file an earlier test saved is removed here and
        // every test starts as at first use.
        QFile::remove(settingsFile);
        // Messages the program shows are gathered in messages, which the tests compare as whole
        // lists.
        test::recordMessages(messages);
    }
    // Drops the hook so later messages no longer land in this test's list.
    void cleanup() { setMessageHook({}); }

    void cropBoxDrags_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QRect>("start");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QRect>("expected");
        // A 20 by 40 box at (20, 30); each row drags one handle and checks the box after endResize
        // has fitted it to a 600 by 400 panel.
        const QRect start(20, 30, 20, 40);
        // Width 20 goes to 11 after -9, and the further -1 is refused, so 11 is the narrowest a
        // box can be. The next two rows show the same floor for the height and for the left edge,
        // where x moves to 29 while the right edge stays at 40.
        QTest::newRow("right stops below 11") << int(Handle::Right) << start << false
                                              << QList<QPoint>{{-9, 0}, {-1, 0}} << QRect(20, 30, 11, 40);
        QTest::newRow("bottom stops below 11") << int(Handle::Bottom) << start << false
                                               << QList<QPoint>{{0, -29}, {0, -5}} << QRect(20, 30, 20, 11);
        QTest::newRow("left stops below 11") << int(Handle::Left) << start << false
                                             << QList<QPoint>{{9, 0}, {1, 0}} << QRect(29, 30, 11, 40);
        // Dragging the top up by 6 moves y to 24 and adds 6 to the height, so the bottom stays at
        // 70.
        QTest::newRow("top keeps the bottom edge") << int(Handle::Top) << start << false
                                                   << QList<QPoint>{{0, -6}} << QRect(20, 24, 20, 46);
        // The lock keeps the 20:40 ratio taken from the start box, so 10 more width, 20 to 30,
        // brings the height from 40 to 60.
        QTest::newRow("corner with the aspect lock") << int(Handle::BottomRight) << start << true
                                                     << QList<QPoint>{{10, 0}} << QRect(20, 30, 30, 60);
        // With no moves only endResize acts. A box at x -30 is moved to x 10 with its width kept,
        // and a box at 500 that is 200 wide is cut to 90 so it ends at 590. In both cases the box
        // ends 10 pixels inside the 600-wide panel.
        QTest::newRow("released left of the panel") << int(Handle::Right) << QRect(-30, 30, 100, 40) << false
                                                    << QList<QPoint>{} << QRect(10, 30, 100, 40);
        QTest::newRow("released past the right edge") << int(Handle::Left) << QRect(500, 30, 200, 40) << false
                                                      << QList<QPoint>{} << QRect(500, 30, 90, 40);
    }
    void cropBoxDrags()
    {
        QFETCH(int, handle);
        QFETCH(QRect, start);
        QFETCH(bool, lock);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QRect, expected);
        CropBox box;
        box.rect = start;
        box.aspectLock = lock;
        // The ratio is taken before the resize starts, so a locked drag keeps the start box's
        // proportions.
        box.takeAspectRatio();
        box.beginResize(Handle(handle));
        for (const QPoint &m : moves)
            box.resizeBy(m.x(), m.y());
        box.endResize(QSize(600, 400));
        QCOMPARE(box.rect, expected);
    }

    void settingsAtFirstUseAndAfter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<bool>("showSettings");
        // What the editor uses when the file is missing or any of its values cannot be read: a 345
        // by 234 box at the origin with the scan settings shown.
        const QRect firstUse(0, 0, 345, 234);
        QTest::newRow("no file") << QString() << firstUse << true;
        // The height is absent, and the whole default is used, not only for the missing value.
        QTest::newRow("a value missing") << QStringLiteral("[scan]\n左边距=5\n上边距=6\n宽=100\n显示扫描设置=0\n")
                                         << firstUse << true;
        QTest::newRow("not a number") << QStringLiteral("[scan]\n左边距=x\n上边距=6\n宽=100\n高=90\n显示扫描设置=0\n")
                                      << firstUse << true;
        // A negative left margin becomes 0. A width under 30 becomes 40 and a height under 25
        // becomes 35, while 30 and 25 themselves are kept, as the next row shows.
        QTest::newRow("small and negative values")
            << QStringLiteral("[scan]\n左边距=-5\n上边距=7\n宽=29\n高=24\n显示扫描设置=0\n") << QRect(0, 7, 40, 35)
            << false;
        QTest::newRow("kept values") << QStringLiteral("[scan]\n左边距=15\n上边距=16\n宽=30\n高=25\n显示扫描设置=1\n")
                                     << QRect(15, 16, 30, 25) << true;
    }
    void settingsAtFirstUseAndAfter()
    {
        QFETCH(QString, text);
        QFETCH(QRect, box);
        QFETCH(bool, showSettings);
        // A null text stands for no file; init has already removed any earlier one.
        if (!text.isNull()) {
            QFile f(settingsFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        {
            // The block ends the editor's life before the file is read back. Closing with reject,
            // not accept, must still leave the moved box and the flipped checkbox in the file.
            TForm_ReadImage editor({}, settingsFile);
            QCOMPARE(editor.canvas->box.rect, box);
            QCOMPARE(editor.chkShowScannerSettings->isChecked(), showSettings);
            editor.canvas->box.rect.moveTo(33, 44);
            editor.chkShowScannerSettings->setChecked(!showSettings);
            editor.reject();
        }
        const picture::ScanSettings kept = picture::ScanSettings::load(settingsFile);
        // Only the place changed, so the kept box has the loaded size at (33, 44).
        QCOMPARE(kept.box, QRect(QPoint(33, 44), box.size()));
        QCOMPARE(kept.showScannerSettings, !showSettings);
    }

    // An installed program's folder does not take new files (not even for
    // root where it is no folder at all, or /proc): the settings go to the
    // user's own file, which starts from the program folder's.
    void settingsGoWhereTheyCanBeWritten()
    {
        const QString user = dir.filePath(QStringLiteral("user/config/scan.ini"));
        const QString program = dir.filePath(QStringLiteral("scan.ini"));
        // The temporary folder takes new files, so the program folder's path is used as it is.
        QCOMPARE(picture::ScanSettings::writableFile(program, user), program);
        // A plain file named blocked stands in the way, so nothing can be created under blocked/
        // and the user's path is returned.
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(picture::ScanSettings::writableFile(dir.filePath(QStringLiteral("blocked/scan.ini")), user), user);
        // With no program file to start from, writableFile does not create the user file; save
        // then creates it together with its missing folders.
        QVERIFY(!QFileInfo::exists(user));
        picture::ScanSettings s;
        s.box = QRect(5, 6, 70, 80);
        QVERIFY(s.save(user));
        QCOMPARE(picture::ScanSettings::load(user).box, QRect(5, 6, 70, 80));

        // This file exists but sits where nothing can be written. Its content is copied to the
        // user path, which is why the copy must start as /proc/version does on Linux.
        const QString programCopy = QStringLiteral("/proc/version");
        const QString fresh = dir.filePath(QStringLiteral("fresh/scan.ini"));
        QCOMPARE(picture::ScanSettings::writableFile(programCopy, fresh), fresh);
        QFile copied(fresh);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QVERIFY(copied.readAll().startsWith("Linux"));
    }

    void acceptTakesAFreshCutOut()
    {
        TForm_ReadImage editor({}, settingsFile);
        editor.setAspectLock(true);
        editor.setCutType(picture::kMemberPhotoCutType);
        // Without a picture, both OK and saving the cut-out are off.
        QVERIFY(!editor.btnOK->isEnabled() && !editor.btnSaveCut->isEnabled());
        QVERIFY(editor.openPictureFile(savedPattern(dir, 600, 400)));
        QVERIFY(editor.btnOK->isEnabled() && editor.btnSaveCut->isEnabled());
        editor.canvas->box.rect.moveTo(20, 30);
        // Moving the box does not redraw the preview by itself; refreshPreview does.
        editor.refreshPreview();
        const QImage preview = editor.Image1->pixmap().toImage();
        // The member photo cut type gives a 299 by 162 box, the same box memberPhotoOpener sees.
        QCOMPARE(preview.size(), QSize(299, 162));
        // The preview starts one pixel inside the box: box origin (20, 30) gives source pixel (21,
        // 31).
        QCOMPARE(preview.pixel(0, 0), pattern(600, 400).pixel(21, 31));
        // Shape1 is half the box, with 149.5 going to 150 and 162 to 81.
        QCOMPARE(editor.Shape1->size(), QSize(150, 81));

        // A key move leaves the preview behind; the accepted picture follows the box.
        editor.canvas->setHandlesShown(true);
        // Keys sent to the zoom box still reach the crop box. Ctrl+Right moves it one pixel right
        // to x 21, and Shift+Down makes it one pixel taller, 163.
        QTest::keyClick(editor.cbZoom, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(editor.cbZoom, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(editor.canvas->box.rect, QRect(21, 30, 299, 163));
        // Key moves leave the preview as it was.
        QCOMPARE(editor.Image1->pixmap().toImage(), preview);
        editor.btnOK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The accepted picture is cut again from the current box, so its first pixel is (21 + 1,
        // 30 + 1) and it has the new height of 163.
        const QImage accepted = *editor.acceptedPicture();
        QCOMPARE(accepted.size(), QSize(299, 163));
        QCOMPARE(accepted.pixel(0, 0), pattern(600, 400).pixel(22, 31));
        QCOMPARE(accepted.pixel(298, 162), pattern(600, 400).pixel(22 + 298, 31 + 162));
        // Accepting writes no cutBox.bmp into the working folder.
        QVERIFY(!QFile::exists(QStringLiteral("cutBox.bmp")));
    }

    // The mouse drags the box and a handle; the preview follows on release.
    void mouseDragsTheBoxAndItsHandles()
    {
        TForm_ReadImage editor({}, settingsFile);
        // With no aspect lock, the corner drag below can change width and height independently.
        editor.setAspectLock(false);
        editor.setCutType(picture::kMemberPhotoCutType);
        QVERIFY(editor.openPictureFile(savedPattern(dir, 600, 400)));
        editor.resize(SmallestClientSize());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        picture::CropCanvas *canvas = editor.canvas;
        canvas->box.rect.moveTo(20, 30);
        // Handles stay hidden until the first release.
        QVERIFY(!canvas->HandlesShown);

        // (100, 100) lies inside the box, which spans x 20 to 318 and y 30 to 191, so the press
        // starts a move and hides the handles.
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(canvas->Moving && !canvas->HandlesShown);
        QTest::mouseMove(canvas, QPoint(110, 105));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(110, 105));
        // The box follows the mouse's 10 by 5 move. Release shows the handles and refreshes the
        // preview, which now starts at (31, 36).
        QCOMPARE(canvas->box.rect, QRect(30, 35, 299, 162));
        QVERIFY(canvas->HandlesShown && !canvas->Moving);
        QCOMPARE(editor.Image1->pixmap().toImage().pixel(0, 0), pattern(600, 400).pixel(31, 36));

        // Pressing 3 pixels beyond the corner handle's point still catches the handle.
        const QPoint corner = canvas->box.handlePos(Handle::BottomRight) + QPoint(3, 3);
        QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
        QVERIFY(canvas->Resizing && !canvas->HandlesShown);
        // The mouse ends 96 left of and 59 above the handle point, and the box shrinks by just
        // that: 299 to 203 and 162 to 103, not by the 99 and 62 the mouse travelled.
        QTest::mouseMove(canvas, corner + QPoint(-99, -62));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(-99, -62));
        QCOMPARE(canvas->box.rect, QRect(30, 35, 203, 103));
        // The preview after a resize has the new box size.
        QCOMPARE(editor.Image1->pixmap().size(), QSize(203, 103));
    }

    void noCameraSaysSo()
    {
        // Skipped where a camera is attached, since the test needs none to be found.
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        picture::CameraPictureSource camera;
        QSignalSpy failed(&camera, &picture::PictureSource::failed);
        // The failure comes during acquire itself: the spy is read with no waiting.
        camera.acquire(QString());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("没有找到摄像头"));
    }

    // The file dialogs' type filters name the kinds in Chinese and keep
    // every picture pattern; the first one offers all kinds at once.
    void fileFiltersInChinese_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("patterns");
        // The open filter has one all-kinds entry, then one entry per extension; saving offers BMP
        // only.
        QTest::newRow("open") << TForm_ReadImage::openFilter()
                              << QStringList{"*.jpg *.jpeg *.bmp *.png", "*.jpg", "*.jpeg", "*.bmp", "*.png"};
        QTest::newRow("save") << TForm_ReadImage::saveFilter() << QStringList{"*.bmp"};
    }
    void fileFiltersInChinese()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, patterns);
        // Entries are joined by ";;", and each must read "name (patterns)".
        const QStringList entries = filter.split(QStringLiteral(";;"));
        QCOMPARE(entries.size(), patterns.size());
        static const QRegularExpression entryShape(QStringLiteral("^(.+) \\(([^()]+)\\)$"));
        // Used to check that each name holds at least one Han character.
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        for (int i = 0; i < entries.size(); ++i) {
            const QRegularExpressionMatch m = entryShape.match(entries.at(i));
            QVERIFY2(m.hasMatch(), qPrintable(entries.at(i)));
            QVERIFY2(m.captured(1).contains(han), qPrintable(entries.at(i)));
            QCOMPARE(m.captured(2), patterns.at(i));
        }
    }

    // "设备选择" with no scanner or camera says so instead of an empty list.
    void noDeviceSaysSo()
    {
        // The only source lists no devices, so there is nothing to offer.
        TForm_ReadImage editor({new test::FakePictureSource(QStringLiteral("扫描仪"))}, settingsFile);
        bool asked = false;
        editor.askDevice = [&asked](const QStringList &) {
            asked = true;
            return -1;
        };
        editor.btnSelectDevice->click();
        // askDevice is never called for an empty list; the message is shown instead.
        QVERIFY(!asked);
        QCOMPARE(messages, QStringList{QStringLiteral("没有找到扫描仪或摄像头！")});
    }

    void zoomHalvesGoToTheEvenNeighbour()
    {
        // Halves round to the even neighbour: 150.5 to 150 and 100.5 to 100, but 151.5 to 152 and
        // 102.5 to 102.
        QCOMPARE(picture::zoomedSize({301, 201}, 50), QSize(150, 100));
        QCOMPARE(picture::zoomedSize({303, 205}, 50), QSize(152, 102));
        TForm_ReadImage editor({}, settingsFile);
        QVERIFY(editor.openPictureFile(savedPattern(dir, 301, 201)));
        editor.cbZoom->setCurrentText(QStringLiteral("50"));
        editor.btnZoom->click();
        QCOMPARE(editor.canvas->display().size(), QSize(150, 100));
        // Zoom changes only the display; PictureWidth keeps the picture's own 301.
        QCOMPARE(editor.PictureWidth, 301);
        // A zoom of 0 is refused with a message and leaves the 50 percent display in place.
        editor.cbZoom->setCurrentText(QStringLiteral("0"));
        editor.btnZoom->click();
        QCOMPARE(editor.canvas->display().size(), QSize(150, 100));
        QCOMPARE(messages, QStringList{QStringLiteral("缩放比例不正确，请重新输入！")});
    }

    void openRefusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // none.png is never created, while broken.png is written fresh for every row with text
        // that no image reader accepts.
        QTest::newRow("missing") << QStringLiteral("none.png") << QStringLiteral("文件不存在！");
        QTest::newRow("not a picture") << QStringLiteral("broken.png") << QStringLiteral("图片读取失败：");
    }
    void openRefusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFile broken(dir.filePath(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        TForm_ReadImage editor({}, settingsFile);
        // Stands in for the open dialog and returns the row's file.
        editor.askOpenFile = [&] { return dir.filePath(file); };
        editor.btnOpen->click();
        QCOMPARE(messages.size(), 1);
        // Only the start is compared, since the read-failure message continues with details.
        QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));
        // A refused file leaves no picture: width 0 and OK still off.
        QCOMPARE(editor.PictureWidth, 0);
        QVERIFY(!editor.btnOK->isEnabled());
    }

    void picturesFromTheChosenDevice()
    {
        // Two scanner devices and one camera; the editor lists every device of every source in the
        // order given.
        auto *scanner = new test::FakePictureSource(QStringLiteral("扫描仪"),
                                                    {{QStringLiteral("s1"), QStringLiteral("A")},
                                                     {QStringLiteral("s2"), QStringLiteral("B")}});
        auto *camera = new test::FakePictureSource(QStringLiteral("摄像头"), {{QStringLiteral("c1"), QStringLiteral("C")}});
        {
            TForm_ReadImage editor({scanner, camera}, settingsFile);
            QStringList offered;
            editor.askDevice = [&offered](const QStringList &devices) {
                offered = devices;
                // Returning 2 picks the third entry offered, the camera's C.
                return 2;
            };
            editor.btnSelectDevice->click();
            // Each entry is the source kind and the device name joined by a full-width colon.
            QCOMPARE(offered, (QStringList{QStringLiteral("扫描仪：A"), QStringLiteral("扫描仪：B"),
                                           QStringLiteral("摄像头：C")}));
            editor.btnScan->click();
            // The scan goes only to the chosen source, with that device's id.
            QCOMPARE(camera->asked, QStringList{QStringLiteral("c1")});
            QVERIFY(scanner->asked.isEmpty());
            // While a picture is awaited, neither scanning again nor accepting is possible.
            QVERIFY(!editor.btnScan->isEnabled() && !editor.btnOK->isEnabled());
            camera->send(pattern(320, 240));
            // Arrival sets the picture, shows the box and enables scan, OK and save.
            QCOMPARE(editor.PictureWidth, 320);
            QVERIFY(editor.canvas->boxShown());
            QVERIFY(editor.btnScan->isEnabled() && editor.btnOK->isEnabled() && editor.btnSaveCut->isEnabled());

            // A failed scan says why and gives the buttons back to the picture already there.
            editor.btnScan->click();
            QVERIFY(!editor.btnOK->isEnabled());
            camera->fail(QStringLiteral("摄像头没有响应"));
            // The failure text is shown unchanged as the only message.
            QCOMPARE(messages, QStringList{QStringLiteral("摄像头没有响应")});
            QVERIFY(editor.btnOK->isEnabled() && editor.btnScan->isEnabled());
            editor.reject();
            // Closing the editor cancels the source once.
            QCOMPARE(camera->cancels, 1);
        }
        // The device chosen is the next editor's device.
        auto *camera2 = new test::FakePictureSource(QStringLiteral("摄像头"));
        // These fresh sources list no devices, yet scanning asks the camera for c1: the choice
        // outlives the first editor.
        TForm_ReadImage next({new test::FakePictureSource(QStringLiteral("扫描仪")), camera2}, settingsFile);
        next.btnScan->click();
        QCOMPARE(camera2->asked, QStringList{QStringLiteral("c1")});
    }

    void saveWritesOnlyTheChosenFile()
    {
        QTemporaryDir out;
        TForm_ReadImage editor({}, settingsFile);
        editor.setCutType(picture::kMemberPhotoCutType);
        // The id and name make up the file name offered by the save dialog.
        editor.MemberIdText = QStringLiteral("12");
        editor.MemberName = QStringLiteral("../张/三\\");
        QVERIFY(editor.openPictureFile(savedPattern(dir, 600, 400)));
        QString offered;
        editor.askSaveFile = [&](const QString &name) {
            offered = name;
            return out.filePath(QStringLiteral("chosen.bmp"));
        };
        editor.btnSaveCut->click();
        // Slashes and backslashes are removed from the name while its dots stay: "../张/三\" becomes
        // "..张三" after "12_".
        QCOMPARE(offered, QStringLiteral("12_..张三"));
        // Only the chosen file is written, and it holds the 299 by 162 cut-out.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.bmp")});
        QCOMPARE(QImage(out.filePath(QStringLiteral("chosen.bmp"))).size(), QSize(299, 162));
        QCOMPARE(messages, QStringList{QStringLiteral("图像保存成功！")});
        // A path in a folder that does not exist fails, and the message says so.
        editor.askSaveFile = [&](const QString &) { return out.filePath(QStringLiteral("no/such/folder/x.bmp")); };
        editor.btnSaveCut->click();
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages.last().startsWith(QStringLiteral("图像保存失败")));
        editor.btnExit->click();
        // Leaving by the exit button gives no accepted picture.
        QVERIFY(!editor.acceptedPicture());
    }

    // The member form's opener: photo cut type, aspect lock, the member's
    // name for the offered file, the workstation's scan.ini.
    void memberPhotoOpener()
    {
        // scan.ini then lives in the temporary folder, which takes new files, so the settings are
        // written there.
        AppPaths::setProgramFolder(dir.path());
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());   // no scanner backends
        QString offered;
        // editMemberPicture runs the editor modally and does not return before it closes, so the
        // checks run from a timer that fires once the dialog's event loop runs.
        QTimer::singleShot(0, [&offered] {
            auto *editor = qobject_cast<TForm_ReadImage *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QVERIFY(editor->chkAspectLock->isChecked());
            QCOMPARE(editor->cutType(), picture::kMemberPhotoCutType);
            QStringList kinds;
            for (const QRadioButton *b : std::as_const(editor->cutTypeButtons))
                if (b->isVisibleTo(editor))
                    kinds << b->text();
            // Only one cut type button is visible.
            QCOMPARE(kinds, QStringList{QStringLiteral("其它图")});
            QCOMPARE(editor->canvas->box.rect, QRect(0, 0, 299, 162));
            editor->askSaveFile = [&offered](const QString &name) {
                offered = name;
                return QString();
            };
            // No picture is loaded, so the save button is enabled by hand to see the offered name.
            editor->btnSaveCut->setEnabled(true);
            editor->btnSaveCut->click();
            editor->btnExit->click();
        });
        // Leaving by the exit button makes editMemberPicture return false.
        QVERIFY(!picture::editMemberPicture(nullptr, 42, QStringLiteral("王五")));
        QCOMPARE(offered, QStringLiteral("42_王五"));
        // The editor's box is saved to the program folder's scan.ini when it closes.
        QCOMPARE(picture::ScanSettings::load(dir.filePath(QStringLiteral("scan.ini"))).box, QRect(0, 0, 299, 162));
    }

    void screenshot()
    {
        TForm_ReadImage editor({}, settingsFile);
        const QSize least = editor.minimumSizeHint().expandedTo(editor.minimumSize());
        // The editor's least size must fit SmallestClientSize, and a failure prints the size it
        // needs.
        QVERIFY2(least.width() <= SmallestClientSize().width() && least.height() <= SmallestClientSize().height(),
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        editor.setAspectLock(true);
        editor.setCutType(picture::kMemberPhotoCutType);
        // A plain figure in three colours to look at in the screenshot.
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(230, 225, 215));
        {
            QPainter p(&photo);
            p.setBrush(QColor(90, 140, 200));
            p.drawEllipse(QPoint(320, 200), 110, 140);
            p.setBrush(QColor(60, 60, 70));
            p.drawRect(180, 340, 280, 140);
        }
        const QString file = dir.filePath(QStringLiteral("photo.png"));
        photo.save(file);
        QVERIFY(editor.openPictureFile(file));
        editor.canvas->box.rect.moveTo(170, 110);
        editor.canvas->setHandlesShown(true);
        editor.refreshPreview();
        // Shown at the smallest size first and then enlarged, so the grab shows the layout after a
        // resize.
        editor.resize(SmallestClientSize());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.resize(1024, 768);
        QTest::qWait(50);
        // Written to the working folder.
        QVERIFY(editor.grab().save(QStringLiteral("picture_editor.png")));
    }

private:
    // QTEST_MAIN creates one test object, so this folder and its files last through all the tests.
    QTemporaryDir dir;
    QString settingsFile;
    QStringList messages;
};

QTEST_MAIN(TstPictureEditor)
#include "tst_pictureeditor.moc"
