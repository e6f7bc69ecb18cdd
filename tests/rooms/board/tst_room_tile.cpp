#include "rooms/board/RvnRoomStatusPanel_sh.h"

#include <QtTest>

using namespace dc::rooms;
using Tile = TRvnRoomStatusPanel_sh;

namespace {
const QColor kBack(192, 220, 192);
const QColor kOccupying(200, 10, 10);
const QColor kGuard(10, 10, 200);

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

void setAllMarks(Tile &t)
{
    for (int m = 0; m < Tile::MarkCount; ++m)
        t.setMark(Tile::Mark(m), 1);
}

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
        setAllMarks(t);
        for (int s : statuses)
            t.setStatus(s);
        QTEST(t.shownImageIndex(), "image");
        QFETCH(QColor, rowColor);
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
        t.setCallStatus(tRoomCall);
        QVERIFY(t.hasMarkPicture(Tile::CallMark));
        t.setMark(Tile::CallMark, 42); // outside the values: empty
        QVERIFY(!t.hasMarkPicture(Tile::CallMark));
        for (int m = 0; m < Tile::MarkCount; ++m)
            for (int v = 1; v < Tile::markPictureNames(Tile::Mark(m)).size(); ++v) {
                t.setMark(Tile::Mark(m), v);
                QVERIFY2(t.hasMarkPicture(Tile::Mark(m)), qPrintable(Tile::markPictureNames(Tile::Mark(m)).at(v)));
            }
        t.setLineWidth(3);
        QVERIFY(t.selected());
        QCOMPARE(t.LineWidth(), 1);
        t.setLineWidth(1);
        QVERIFY(!t.selected());

        t.setRoomID(QStringLiteral("V'101"));
        t.setSecRowLeftValue(QStringLiteral("14:05:09"));
        t.setMemberGradeValue(QStringLiteral("金"));
        t.ResetStatus();
        QVERIFY(t.RoomID().isEmpty());
        QVERIFY(t.SecRowLeftValue().isEmpty());
        QCOMPARE(t.MemberGradeValue(), QStringLiteral("金"));
    }

    void adaptAndScale()
    {
        Tile t;
        t.setWidthEx(266);
        QCOMPARE(t.width(), 266);
        QCOMPARE(t.innerRect().width(), 258);
        QCOMPARE(t.labelRect(Tile::SecRowLeft).width(), 241);
        QCOMPARE(t.labelRect(Tile::ThirdRowRight).width(), 241);
        QCOMPARE(t.labelPointSize(Tile::RoomIDLabel), 11);
        QCOMPARE(t.labelPointSize(Tile::SecRowLeft), 9);

        Tile s;
        s.setArea(47880);
        s.DoScale();
        QCOMPARE(s.size(), QSize(266, 180));
        QCOMPARE(s.markRect(Tile::CallMark), QRect(8, 0, 66, 52));
    }
};

QTEST_MAIN(TstRoomTile)
#include "tst_room_tile.moc"
