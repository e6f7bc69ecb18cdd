/*
 * Checks the box tile widget on its own: its default size, how its status picks a picture index
 * and a name colour, what its click and double-click signals report, and the corner marks drawn
 * when the line is shown. Each test builds a fresh tile and reads the result through accessors
 * and, where drawing matters, by grabbing the rendered widget into an image and sampling pixels.
 */
#include "deposit/board/BoxTileArtwork.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"

#include <QSignalSpy>
#include <QtTest>

using dc::deposit::TRvnBoxStatusPanel_SH;

class TstBoxTile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newTileWithoutPicturesShowsItsBackColour()
    {
        TRvnBoxStatusPanel_SH tile;
        QCOMPARE(tile.size(), QSize(136, 90));
        tile.setBoxName(QStringLiteral("A01"));
        tile.setStatus(1);
        // With no pictures loaded, the shown index stays -1, so the tile paints its back colour,
        // checked at pixel (20, 20) inside the tile.
        QCOMPARE(tile.shownImageIndex(), -1);
        QCOMPARE(tile.innerColor(), tile.BackColor());
        QCOMPARE(tile.nameColor(), QColor(Qt::black));
        const QImage img = tile.grab().toImage();
        QCOMPARE(img.pixelColor(20, 20), tile.BackColor());
    }

    void statusChoosesPictureAndNameColour()
    {
        TRvnBoxStatusPanel_SH tile;
        tile.setBackImages(dc::deposit::BoxTilePictures());
        // Maps statuses to picture slots: status 3 shows slot 2 with a white name, and status 0
        // shows no picture with the name drawn in the back colour.
        tile.ImageIndexFree = 0;
        tile.ImageIndexDirt = 1;
        tile.ImageIndexOverDate = 2;
        tile.ImageIndexEndDate = 3;
        tile.setBoxName(QStringLiteral("A01"));
        tile.setStatus(3);
        QCOMPARE(tile.shownImageIndex(), 2);
        QCOMPARE(tile.nameColor(), QColor(Qt::white));
        tile.setStatus(0);
        QCOMPARE(tile.shownImageIndex(), -1);
        QCOMPARE(tile.nameColor(), tile.BackColor()); // the name cannot be seen
        tile.setStatus(9); // an unknown state only recolours
        QCOMPARE(tile.Status(), 9);
        // With this slot at -1, status 2 shows no picture and draws a black name.
        tile.ImageIndexDirt = -1;
        tile.setStatus(2);
        QCOMPARE(tile.shownImageIndex(), -1);
        QCOMPARE(tile.nameColor(), QColor(Qt::black));
    }

    void clickReportsTheTag()
    {
        TRvnBoxStatusPanel_SH tile;
        tile.setTag(7);
        int reported = 0;
        connect(&tile, &TRvnBoxStatusPanel_SH::OnClick, this, [&](TRvnBoxStatusPanel_SH *s) { reported = s->Tag(); });
        QSignalSpy down(&tile, &TRvnBoxStatusPanel_SH::OnMouseDown);
        QSignalSpy dbl(&tile, &TRvnBoxStatusPanel_SH::OnDblClick);
        // A single click emits OnMouseDown once and passes the tile itself to OnClick, whose Tag
        // of 7 the lambda records.
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(reported, 7);
        QCOMPARE(down.count(), 1);
        QTest::mouseDClick(&tile, Qt::LeftButton);
        QCOMPARE(dbl.count(), 1);
    }

    void cornerMarksComeAndGo()
    {
        TRvnBoxStatusPanel_SH tile;
        tile.setStatus(1);
        const QColor back = tile.BackColor();
        auto corners = [&] {
            const QImage img = tile.grab().toImage();
            // Samples the four corners of the 136 by 90 tile, one pixel in from each edge (134 =
            // 136 - 2, 88 = 90 - 2).
            return QList<QColor>{img.pixelColor(1, 1), img.pixelColor(134, 1), img.pixelColor(1, 88), img.pixelColor(134, 88)};
        };
        tile.setShowLine(true);
        for (const QColor &c : corners())
            QCOMPARE(c, tile.SelectColor());
        // The middle of the frame stays free of marks.
        QCOMPARE(tile.grab().toImage().pixelColor(68, 1), back);
        // Hiding the line brings the back colour back to all four corners.
        tile.setShowLine(false);
        for (const QColor &c : corners())
            QCOMPARE(c, back);
    }
};

QTEST_MAIN(TstBoxTile)
#include "tst_box_tile.moc"
