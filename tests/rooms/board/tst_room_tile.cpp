/*
 * Qt Test cases for the room status tile used through the alias Tile, and for the contrast helpers
 * ContrastRatio, BackdropOf and ReadableTextColor. Each case builds a fresh tile, configures
 * pictures, image indices, colours or marks, then writes status, call, text or size values and
 * checks what the tile reports back. The helpers in the anonymous namespace are shared by several
 * cases. The last cases combine both parts: they paint a tile in each board state and measure
 * every pixel behind each visible text against that text's colour.
 */
#include "rooms/board/RoomTileArtwork.h"
#include "rooms/board/TRvnRoomStatusPanel_sh.h"
#include "rooms/board/TextContrast.h"

#include <QtTest>

using namespace dc::rooms;
using Tile = TRvnRoomStatusPanel_sh;

namespace {
// kBack is what a fresh tile must report as BackColor. kOccupying and kGuard are installed as font
// colours in statusLooks, so each expected row colour points back to the setting that produced it.
const QColor kBack(192, 220, 192);
const QColor kOccupying(200, 10, 10);
const QColor kGuard(10, 10, 200);

// Builds n 136x90 pixmaps, each with its own red (i * 20). With n = 8, indices 0 to 7 exist and
// any larger index has no picture.
QList<QPixmap> pictures(int n)
{
    QList<QPixmap> out;
    for (int i = 0; i < n; ++i) {
        QPixmap p(136, 90);
        p.fill(QColor(i * 20, 0, 0));
        out << p;
    }
    return out;
}

// Gives every mark the value 1. This lets statusLooks see whether a status write cleared the
// marks.
void setAllMarks(Tile &t)
{
    for (int m = 0; m < Tile::MarkCount; ++m)
        t.setMark(Tile::Mark(m), 1);
}

// Counts a mark only when its value is non-zero and it also has a picture. A mark holding a value
// with no picture counts as 0.
int marksSet(const Tile &t)
{
    int n = 0;
    for (int m = 0; m < Tile::MarkCount; ++m)
        n += t.mark(Tile::Mark(m)) != 0 && t.hasMarkPicture(Tile::Mark(m)) ? 1 : 0;
    return n;
}
} // namespace

class TstRoomTile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshTile()
    {
        Tile t;
        QCOMPARE(t.size(), QSize(133, 90));
        QCOMPARE(t.BackColor(), kBack);
        QCOMPARE(t.shownImageIndex(), -1);
        QCOMPARE(marksSet(t), 0);
        QCOMPARE(t.labelColor(Tile::RoomIDLabel), QColor(Qt::white));
        QCOMPARE(t.labelRect(Tile::RoomIDLabel).top(), 3);
        QVERIFY(!t.selected());
    }

    // The state looks, one row per sequence of Status writes.
    void statusLooks_data()
    {
        // Each row gives the status values written in order, the image index expected afterwards,
        // the colour shared by the row labels, whether the fourth row shows, and how many marks
        // survive.
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("image");
        QTest::addColumn<QColor>("rowColor");
        QTest::addColumn<bool>("fourthRow");
        QTest::addColumn<int>("marks");
        QTest::newRow("5 occupied") << QList<int>{5} << 1 << kOccupying << false << 8;
        QTest::newRow("3 shows the fourth row") << QList<int>{3} << 3 << QColor(Qt::white) << true << 8;
        QTest::newRow("3 then 4 hides it") << QList<int>{3, 4} << 7 << QColor(Qt::white) << false << 8;
        QTest::newRow("0 clears the marks") << QList<int>{5, 0} << -1 << QColor(Qt::white) << false << 0;
        QTest::newRow("6 keeps the previous look") << QList<int>{5, 6} << 1 << kOccupying << false << 8;
        QTest::newRow("20 colours every value") << QList<int>{20} << -1 << kGuard << false << 8;
        QTest::newRow("index without a picture") << QList<int>{22} << -1 << QColor(Qt::black) << false << 8;
    }
    void statusLooks()
    {
        QFETCH(QList<int>, statuses);
        Tile t;
        t.setBackImages(pictures(8));
        t.ImageIndexOccupying = 1;
        t.ImageIndexReserved = 3;
        t.ImageIndexLocked = 7;
        t.ImageIndexTest = 12; // beyond the list
        t.FontColorOccupying = kOccupying;
        t.FontColorCallGuard = kGuard;
        // Marks are set before any status write. The "0 clears" row must end with none, and every
        // other row must keep all of them.
        setAllMarks(t);
        for (int s : statuses)
            t.setStatus(s);
        QTEST(t.shownImageIndex(), "image");
        QFETCH(QColor, rowColor);
        // All six of these labels must carry the same colour, whichever status look applies.
        for (auto l : {Tile::SecRowLeft, Tile::SecRowRight, Tile::ThirdRowLeft, Tile::ThirdRowMid, Tile::ThirdRowRight,
                       Tile::MemberGradeLabel})
            QCOMPARE(t.labelColor(l), rowColor);
        QTEST(t.labelVisible(Tile::FourRowLeft), "fourthRow");
        QTEST(marksSet(t), "marks");
        // RoomNameFontColor 0 keeps the room's name white.
        QCOMPARE(t.labelColor(Tile::RoomIDLabel), QColor(Qt::white));
    }

    void marksSelectionAndTexts()
    {
        Tile t;
        // Writing tRoomCall must give the call mark a picture.
        t.setCallStatus(tRoomCall);
        QVERIFY(t.hasMarkPicture(Tile::CallMark));
        t.setMark(Tile::CallMark, 42); // outside the values: empty
        QVERIFY(!t.hasMarkPicture(Tile::CallMark));
        // Value 0 is skipped because it counts as unset, as in marksSet. Every other index into
        // markPictureNames must yield a picture, and a failure message names the missing one.
        for (int m = 0; m < Tile::MarkCount; ++m)
            for (int v = 1; v < Tile::markPictureNames(Tile::Mark(m)).size(); ++v) {
                t.setMark(Tile::Mark(m), v);
                QVERIFY2(t.hasMarkPicture(Tile::Mark(m)), qPrintable(Tile::markPictureNames(Tile::Mark(m)).at(v)));
            }
        // A width above 1 turns on selection, yet LineWidth still reads 1. Writing 1 turns
        // selection off again.
        t.setLineWidth(3);
        QVERIFY(t.selected());
        QCOMPARE(t.LineWidth(), 1);
        t.setLineWidth(1);
        QVERIFY(!t.selected());

        t.setRoomID(QStringLiteral("V'101"));
        t.setSecRowLeftValue(QStringLiteral("14:05:09"));
        t.setMemberGradeValue(QStringLiteral("金"));
        // ResetStatus empties the room ID and the second-row text but must leave the member grade
        // untouched.
        t.ResetStatus();
        QVERIFY(t.RoomID().isEmpty());
        QVERIFY(t.SecRowLeftValue().isEmpty());
        QCOMPARE(t.MemberGradeValue(), QStringLiteral("金"));
    }

    void adaptAndScale()
    {
        Tile t;
        // Widening to 266 gives an inner rect 8 pixels narrower (258). The row labels stretch to
        // 241, and the font sizes are checked after the change.
        t.setWidthEx(266);
        QCOMPARE(t.width(), 266);
        QCOMPARE(t.innerRect().width(), 258);
        QCOMPARE(t.labelRect(Tile::SecRowLeft).width(), 241);
        QCOMPARE(t.labelRect(Tile::ThirdRowRight).width(), 241);
        QCOMPARE(t.labelPointSize(Tile::RoomIDLabel), 11);
        QCOMPARE(t.labelPointSize(Tile::SecRowLeft), 9);

        Tile s;
        // 47880 = 266 * 180, four times the default 133 * 90 area. DoScale therefore doubles both
        // sides, and the call mark rect is checked at that scale.
        s.setArea(47880);
        s.DoScale();
        QCOMPARE(s.size(), QSize(266, 180));
        QCOMPARE(s.markRect(Tile::CallMark), QRect(8, 0, 66, 52));
    }

    // Known ratios: the extremes, and the grey either side of 4.5 on white.
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(236, 245, 255) << QColor(236, 245, 255) << 1.0;
        QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    }
    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // Ratios are compared to within 0.01, so 4.48 and 4.54 land on opposite sides of 4.5.
        QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
    }

    void readableColourKeepsTheWantedOneWhenItReads()
    {
        QImage pale(10, 10, QImage::Format_RGB32);
        pale.fill(QColor(236, 245, 255));
        // On this pale backdrop white text is replaced by black. The dark blue passes and comes
        // back unchanged.
        QCOMPARE(ReadableTextColor(Qt::white, BackdropOf(pale)), QColor(Qt::black));
        QCOMPARE(ReadableTextColor(QColor(36, 58, 97), BackdropOf(pale)), QColor(36, 58, 97));
        // A backdrop from black to white: the wanted colour never passes.
        QImage split(10, 10, QImage::Format_RGB32);
        // A single white pixel in a black image. The requested red must still give way to black.
        split.fill(Qt::black);
        split.setPixelColor(5, 5, Qt::white);
        QCOMPARE(ReadableTextColor(QColor(Qt::red), BackdropOf(split)), QColor(Qt::black));
    }

    // Every state of the board's tiles, with its pictures and colours: each
    // text reads at 4.5:1 against every pixel painted behind it.
    void textContrastPerState_data()
    {
        QTest::addColumn<int>("status");
        // Only these status values are covered.
        for (int status : {1, 2, 3, 4, 5, 7, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22})
            QTest::addRow("status %d", status) << status;
    }
    void textContrastPerState()
    {
        QFETCH(int, status);
        // The board's own pictures and settings are applied, so the test measures what the board
        // actually paints.
        const QList<QPixmap> pictures = RoomStatePictures();
        Tile t;
        ApplyBoardTileSettings(t, pictures);
        t.setStatus(status);
        const QImage painted = t.grab().toImage(); // no texts yet: the background alone
        t.setRoomID(QStringLiteral("110"));
        t.setSecRowLeftValue(QStringLiteral("12:30:05"));
        t.setSecRowRightValue(QStringLiteral("(3分钟)"));
        t.setThirdRowLeftValue(QStringLiteral("加冰块"));
        t.setFourRowLeftValue(QStringLiteral("预订"));
        t.setMemberGradeValue(QStringLiteral("金"));
        // Label rects are relative to the inner rect: they are shifted by its top-left and clipped
        // to it before sampling. The room name uses shownNameRect because it can move beside the
        // call mark.
        const QPoint inner = t.innerRect().topLeft();
        const std::pair<Tile::Label, QRect> texts[] = {
            {Tile::RoomIDLabel, t.shownNameRect()},           {Tile::SecRowLeft, t.labelRect(Tile::SecRowLeft)},
            {Tile::SecRowRight, t.labelRect(Tile::SecRowRight)}, {Tile::ThirdRowLeft, t.labelRect(Tile::ThirdRowLeft)},
            {Tile::FourRowLeft, t.labelRect(Tile::FourRowLeft)}, {Tile::MemberGradeLabel, t.labelRect(Tile::MemberGradeLabel)}};
        for (const auto &[label, rect] : texts) {
            // Hidden labels, such as the fourth row in states that hide it, are not measured.
            if (!t.labelVisible(label))
                continue;
            const QColor ink = t.shownLabelColor(label);
            const QRect behind = rect.translated(inner) & t.innerRect();
            // Starts at 21, the highest possible ratio. The minimum over every pixel then gives
            // the worst case.
            double worst = 21;
            for (int y = behind.top(); y <= behind.bottom(); ++y)
                for (int x = behind.left(); x <= behind.right(); ++x)
                    worst = qMin(worst, ContrastRatio(ink, painted.pixelColor(x, y)));
            QVERIFY2(worst >= 4.5, qPrintable(QStringLiteral("label %1: %2").arg(int(label)).arg(worst)));
        }
    }

    // The call mark stands beside the name, never over it; without a mark
    // the name stays centred.
    void nameBesideTheCallMark()
    {
        Tile t;
        const QString name = QStringLiteral("豪华包110");
        t.setRoomID(name);
        const QRect centred = t.shownNameRect();
        // A difference of up to one pixel is tolerated when comparing the two centres.
        QVERIFY(qAbs(centred.center().x() - t.labelRect(Tile::RoomIDLabel).center().x()) <= 1);
        t.setCallStatus(tRoomCall);
        QVERIFY(t.hasMarkPicture(Tile::CallMark));
        const QRect beside = t.shownNameRect();
        QVERIFY(!beside.intersects(t.markRect(Tile::CallMark)));
        QCOMPARE(beside.width(), centred.width()); // still whole
        // Clearing the call with tCallEmpty must restore exactly the centred rect.
        t.setCallStatus(tCallEmpty);
        QCOMPARE(t.shownNameRect(), centred);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TstRoomTile)
#include "tst_room_tile.moc"
