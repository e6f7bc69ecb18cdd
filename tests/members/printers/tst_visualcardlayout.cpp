/*
 * Tests the layout helpers that the card printers share. They cover row rules for each printer
 * family, where server lines and deposit lines are placed, how deposit list lines are cut and
 * padded by GBK byte width, ABS print lines and their last-line flags, the TRW card block and
 * serial text forms, Star error texts, the modal step note and the account change list parser.
 * Most cases call one free function with fixed inputs and compare the result. Only the step note
 * case shows a real dialog and runs the event loop.
 */
#include "core/text/TextRoutines.h"
#include "database/members/printers/VisualCard.h"
#include "members/printers/CardFaceRenderer.h"
#include "members/printers/DeviceSteps.h"
#include "members/printers/StarPrinter.h"
#include "members/printers/TrwPrinter.h"
#include "members/printers/VisualCardLayout.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace dc;
using namespace dc::printers;

class TstVisualCardLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowHeightHasAFloorOf20()
    {
        // The last argument of rowRule is the row height. Zero, negative, below-20 and exactly-20
        // values all come out as 20, and only a taller value such as 24 is kept.
        for (const int h : {0, -5, 15, 20})
            QCOMPARE(rowRule(PrinterFamily::Star, -1, 0, 0, h).rowHeight, 20);
        QCOMPARE(rowRule(PrinterFamily::Star, -1, 0, 0, 24).rowHeight, 24);
    }

    void rowsByFamily()
    {
        // The middle entry is empty on purpose, to show which families give an empty line a row of
        // its own.
        const QStringList lines{QStringLiteral("A"), QString(), QStringLiteral("C")};
        struct Case {
            const char *name;
            PrinterFamily family;
            int mode;
            QList<PlacedLine> expected;
        };
        // The rule used below has top margin 40, left margin 10 and row height 20. TRW mode 1 puts
        // A at 40 + 20 = 60, leaves 80 for the empty row and puts C at 100. TRW with no mode
        // starts from the left margin instead: 10 + 20 = 30, then 70. Natec mode 1 starts at 40
        // and puts C straight after, at 60. Natec with no mode keeps y at the left margin and
        // lowers x by one row height per line, from 264 to 244.
        const Case cases[] = {
            // First row 2; the empty row keeps its place.
            {"TRW mode 1", PrinterFamily::Trw, 1, {{10, 60, 0, "A"}, {10, 100, 0, "C"}}},
            // A missing NatecPrintMode (-1) gives the second layout: y from the left margin.
            {"TRW mode missing", PrinterFamily::Trw, -1, {{10, 30, 1, "A"}, {10, 70, 1, "C"}}},
            {"Star", PrinterFamily::Star, -1, {{10, 60, 2, "A"}, {10, 100, 2, "C"}}},
            // Natec: the empty row takes no place.
            {"Natec mode 1", PrinterFamily::Natec, 1, {{10, 40, 0, "A"}, {10, 60, 0, "C"}}},
            {"Natec mode missing", PrinterFamily::Natec, -1, {{264, 10, 2700, "A"}, {244, 10, 2700, "C"}}},
        };
        for (const Case &c : cases) {
            // Every case uses the same margins and height, so only the family and the mode change
            // the placement.
            const FaceLayout face = layoutServerLines(rowRule(c.family, c.mode, 40, 10, 20), lines);
            QVERIFY2(face.lines == c.expected, c.name);
        }
    }

    void topMarginPastTheLimitPrintsNoServerRow()
    {
        // 479 - 2 x 20 = 439: past it, row 2 is already beyond the limit.
        for (const PrinterFamily f : {PrinterFamily::Trw, PrinterFamily::Star}) {
            // Both TRW and Star are checked in mode 1. A top margin of 440 drops the only line and
            // 439 keeps it, so the limit sits exactly at 479 − 2 × 20.
            QCOMPARE(layoutServerLines(rowRule(f, 1, 440, 0, 20), {QStringLiteral("X")}).lines.size(), 0);
            QCOMPARE(layoutServerLines(rowRule(f, 1, 439, 0, 20), {QStringLiteral("X")}).lines.size(), 1);
        }
    }

    void depositPieces()
    {
        // Twelve double-byte characters take 24 GBK bytes, and the name column keeps 12 of them.
        // The expected line therefore starts with the first six characters.
        const QString twelve = QStringLiteral("一二三四五六七八九十百千");
        const QString line = depositListLine({{QStringLiteral("WineMaterialName"), twelve},
                                              {QStringLiteral("operationnumber"), 3},
                                              {QStringLiteral("EndDate"), QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
                                              {QStringLiteral("MaterialUnit"), QStringLiteral("瓶")}},
                                             true, false);
        // The end date is printed in six-digit year-month-day form, and the quantity 3 is followed
        // by padding up to the next column.
        QCOMPARE(line, QStringLiteral("一二三四五六 3  260305 瓶"));
        // The 12th byte starts a double-byte character: a 13-byte piece.
        const QString odd = depositListLine({{QStringLiteral("WineMaterialName"), QStringLiteral("ABCDEFGHIJK红酒")}},
                                            true, false);
        QCOMPARE(odd, QStringLiteral("ABCDEFGHIJK红"));
        // gbkLength counts the 11 ASCII letters as one byte each and the kept character as two,
        // giving 13.
        QCOMPARE(gbkLength(odd), 13);
        // Other columns: 10 bytes narrow, 20 wide; TRW mode 1 cuts the line at 22 bytes.
        const QList<std::pair<QString, QVariant>> other{{QStringLiteral("Note"), QStringLiteral("x")},
                                                       {QStringLiteral("More"), QStringLiteral("yyyyyyyyyyyyyyy")}};
        // With both flags false, each column is 20 bytes wide and the columns are joined by one
        // separator: 20 + 1 + 20 = 41.
        QCOMPARE(gbkLength(depositListLine(other, false, false)), 41);
        // With both flags true, the columns are 10 bytes wide: "x" plus 9 spaces, a separator,
        // then the first 10 letters of the second value. That makes 21 bytes, within the 22-byte
        // cut.
        QCOMPARE(depositListLine(other, true, true), QStringLiteral("x          yyyyyyyyyy"));
    }

    void depositListFollowsTheServerRowsUpToTheLimit()
    {
        // A top margin of 400 with row height 20 leaves only rows 2 and 3 under the 479 limit, so
        // one server line and one deposit line fit.
        const RowRule trw = rowRule(PrinterFamily::Trw, 1, 400, 10, 20); // rows 2 and 3 only
        FaceLayout face = layoutServerLines(trw, {QStringLiteral("S")});
        appendDepositLines(face, trw, {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")});
        // The deposit line is placed at x 0 rather than the left margin of 10, directly below the
        // server row. D2 and D3 fall past the limit and are dropped.
        QVERIFY((face.lines == QList<PlacedLine>{{10, 420, 0, "S"}, {0, 440, 0, "D1"}}));

        const RowRule star = rowRule(PrinterFamily::Star, -1, 0, 10, 20);
        FaceLayout starFace = layoutServerLines(star, {});
        appendDepositLines(starFace, star, {QStringLiteral("  "), QStringLiteral("D2")});
        // On Star the blank deposit line is not printed, but D2 still lands one row lower, at 40.
        QVERIFY((starFace.lines == QList<PlacedLine>{{10, 40, 2, "D2"}})); // the blank line's row still counts

        const RowRule natec = rowRule(PrinterFamily::Natec, 1, 0, 10, 20);
        FaceLayout natecFace = layoutServerLines(natec, {});
        appendDepositLines(natecFace, natec, {QStringLiteral("D1")});
        // Natec places no deposit lines at all, even when rows are free.
        QVERIFY(natecFace.lines.isEmpty());
    }

    void absLinesAndFlags()
    {
        const QByteArray line = absPrintLine(QString(31, QLatin1Char('x')));
        // The 31-character text is cut to 30 bytes and a 4-byte escape prefix is added in front,
        // so the line is 34 bytes.
        QCOMPARE(line.size(), 34);
        QCOMPARE(line.left(4), QByteArray("\x1bs11"));
        QCOMPARE(line.mid(4), QByteArray(30, 'x'));
        // A double-byte character that would pass 30 bytes is left out.
        QCOMPARE(absPrintLine(QString(29, QLatin1Char('x')) + QStringLiteral("中")).mid(4), QByteArray(29, 'x') + ' ');

        // The last line actually sent is flagged, also with no custom text.
        QList<AbsLine> lines = absLines(1, {QStringLiteral("a"), QStringLiteral("b")}, {});
        // With a first argument of 1, the two texts give three lines. Every line before the last
        // carries '1', and the last one carries '0'.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].lastFlag, '1');
        QCOMPARE(lines[2].lastFlag, '0');
        QCOMPARE(absLines(2, {}, {}).last().lastFlag, '0');
        // A first argument of 0 with no texts yields no lines, so there is nothing to flag.
        QVERIFY(absLines(0, {}, {}).isEmpty());
        // Each of these characters is two GBK bytes, so a 30-byte piece holds 15 of them and the
        // remaining two form a second piece.
        QCOMPARE(db::splitGbkPieces(QStringLiteral("谢谢光临欢迎下次再来本店十六个字呀"), 30),
                 (QStringList{QStringLiteral("谢谢光临欢迎下次再来本店十六个"), QStringLiteral("字呀")}));
    }

    void trwCardForms()
    {
        const QByteArray sixteen("ABCDEFGHIJKLMNOP");
        // ReverseCardBlock always yields a 16-byte block. Input shorter than that is reversed and
        // padded with NUL bytes at the front, and cardBlockText strips the padding and reverses it
        // back.
        QCOMPARE(ReverseCardBlock(sixteen).size(), 16);
        QCOMPARE(cardBlockText(ReverseCardBlock(sixteen)), sixteen);
        QCOMPARE(ReverseCardBlock("12"), QByteArray(14, '\0') + "21");
        QCOMPARE(cardBlockText(ReverseCardBlock("12")), QByteArray("12"));
        // signedSerialText reads the hex as a signed 32-bit value, so all bits set gives -1 and 0A
        // gives 10.
        QCOMPARE(signedSerialText(QStringLiteral("FFFFFFFF")), QStringLiteral("-1"));
        QCOMPARE(signedSerialText(QStringLiteral("0000000A")), QStringLiteral("10"));

        QString number = QStringLiteral("kept");
        // The UID bytes are taken in reverse order: 0x0D0C0B0A is 218893066, which is zero-padded
        // to the 10 digits asked for.
        QVERIFY(UIDToCardNumber(QStringLiteral("0A0B0C0D"), number, 8, 10));
        QCOMPARE(number, QStringLiteral("0218893066"));
        number = QStringLiteral("kept");
        // A UID length of 6 is refused, and the output argument is left unchanged.
        QVERIFY(!UIDToCardNumber(QStringLiteral("0A0B0C0D"), number, 6, 10));
        QCOMPARE(number, QStringLiteral("kept"));
        QVERIFY(UIDToCardNumber(QStringLiteral("FFFFFFFF"), number, 8, 4));
        // 0xFFFFFFFF is 4294967295. It keeps all ten digits even though only 4 were asked for.
        QCOMPARE(number, QStringLiteral("4294967295")); // a longer number is not cut
    }

    void starErrorTexts()
    {
        // An empty prefix still leaves the leading comma, followed by the code and the text for
        // this known code. An unknown code such as 40000 gets the generic unknown-error text.
        QCOMPARE(StarErrorText(36993, {}), QStringLiteral(",错误号：36993，超时"));
        QCOMPARE(StarErrorText(40000, QStringLiteral("读卡失败")), QStringLiteral("读卡失败,错误号：40000，未知错误"));
    }

    // A wait keeps the screen alive behind a modal note that names the step,
    // and the cancel button is answered while the machine waits.
    void stepNoteWaitsWithTheScreenAlive()
    {
        // step() shows a modal dialog whose label is the step text. Its cancel button stays hidden
        // until allowCancel(true) is called.
        ModalStepNote note;
        note.step(QStringLiteral("等待插入会员卡…"));
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>()->text(), QStringLiteral("等待插入会员卡…"));
        QVERIFY(dialog->findChild<QPushButton *>()->isHidden());
        note.allowCancel(true);
        int fired = 0;
        // The timer fires only because pause() runs the event loop. Its click is what makes
        // cancelled() true.
        QTimer::singleShot(5, [&] {
            ++fired;
            dialog->findChild<QPushButton *>()->click();
        });
        note.pause(50);
        QCOMPARE(fired, 1);
        QVERIFY(note.cancelled());
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("visualcard-faces"));
        QDir().mkpath(dir);
        // The grabbed dialog is saved next to the card faces so it can be looked at by eye.
        dialog->grab().save(dir + QStringLiteral("/step-note.png"));
        // finish() is what hides the dialog; a cancel alone does not close it.
        note.finish();
        QVERIFY(!dialog->isVisible());
    }

    void accountChangeListIsParsedIntoIds()
    {
        // Spaces around the ids are trimmed. The result is dereferenced because the parser returns
        // an optional-like value.
        QCOMPARE(*db::parseAccountChangeList(QStringLiteral(" 3, 14 ,15")), (QList<int>{3, 14, 15}));
        // An empty string gives an empty but present list. Text that is not plain comma-separated
        // integers, including an empty item between two commas, gives no list.
        QVERIFY(db::parseAccountChangeList(QString())->isEmpty());
        QVERIFY(!db::parseAccountChangeList(QStringLiteral("1) OR (1=1")));
        QVERIFY(!db::parseAccountChangeList(QStringLiteral("1,,2")));
    }
};

QTEST_MAIN(TstVisualCardLayout)
#include "tst_visualcardlayout.moc"
