/*
 * Exercises the modal message dialog and ShowMsg: the result each kind and button returns, the
 * caption and button texts, how long text grows the dialog, where wrapping falls before a trailing
 * "(Y/N)", the Ctrl+C copy and the hook that answers in place of the dialog. Most tests go through
 * showAndAct, which queues its action before the blocking ShowMsg call so the action runs inside
 * the dialog's own modal loop. Every action here ends by closing the dialog, which is what lets
 * ShowMsg return and the test go on.
 */
#include "core/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

using namespace dc;

namespace {

// Shows ShowMsg for real and acts on the dialog once it is up.
int showAndAct(const QString &text, int kind, const std::function<void(TFrm_MessageBox *)> &act)
{
    // A zero-delay single shot fires only once an event loop runs, and the first one to run is the
    // modal loop ShowMsg starts, so the dialog is already the active modal widget when the lambda
    // looks for it.
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<TFrm_MessageBox *>(QApplication::activeModalWidget());
        // QVERIFY here returns from the lambda only: a missing dialog fails the test and skips the
        // action.
        QVERIFY(box);
        act(box);
    });
    return ShowMsg(text, kind);
}

} // namespace

class TstMessageBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resultsByKindAndButton_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("button"); // 0 = Esc, 1..3 = ButtonN
        QTest::addColumn<int>("result");
        // Expected results: Esc (button 0) gives 2 for every kind; kind 2 maps buttons 2 and 1 to
        // 6 and 7; kind 3 maps buttons 3, 2 and 1 to 7, 6 and 2; kind 0 behaves as kind 1.
        QTest::newRow("kind 1 ok") << 1 << 1 << 1;
        QTest::newRow("kind 0 like 1") << 0 << 1 << 1;
        QTest::newRow("kind 1 esc") << 1 << 0 << 2;
        QTest::newRow("kind 2 yes") << 2 << 2 << 6;
        QTest::newRow("kind 2 no") << 2 << 1 << 7;
        QTest::newRow("kind 2 esc") << 2 << 0 << 2;
        QTest::newRow("kind 3 no") << 3 << 3 << 7;
        QTest::newRow("kind 3 yes") << 3 << 2 << 6;
        QTest::newRow("kind 3 cancel") << 3 << 1 << 2;
    }
    void resultsByKindAndButton()
    {
        QFETCH(int, kind);
        QFETCH(int, button);
        QFETCH(int, result);
        const int got = showAndAct(QStringLiteral("确定要支取列表物品?"), kind, [button](TFrm_MessageBox *box) {
            if (button == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(button)->click();
        });
        QCOMPARE(got, result);
    }

    void buttonsAndCaption()
    {
        // Kind 3 shows all three buttons, each with an & mnemonic letter, while kind 1 below shows
        // button 1 alone.
        showAndAct(QStringLiteral("x"), 3, [](TFrm_MessageBox *box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("信息提示"));
            QCOMPARE(box->button(3)->text(), QStringLiteral("否(&N)"));
            QCOMPARE(box->button(2)->text(), QStringLiteral("是(&Y)"));
            QCOMPARE(box->button(1)->text(), QStringLiteral("取消(&C)"));
            QVERIFY(box->button(1)->isVisible() && box->button(2)->isVisible() && box->button(3)->isVisible());
            box->button(1)->click();
        });
        showAndAct(QStringLiteral("x"), 1, [](TFrm_MessageBox *box) {
            QVERIFY(box->button(1)->isVisible());
            QVERIFY(!box->button(2)->isVisible() && !box->button(3)->isVisible());
            box->button(1)->click();
        });
    }

    void longTextGrowsDownwardsWithButtonsBelow()
    {
        int shortHeight = 0;
        showAndAct(QStringLiteral("短"), 1, [&](TFrm_MessageBox *box) {
            shortHeight = box->height();
            box->button(1)->click();
        });
        // 400 copies of one CJK character force the text over many wrapped lines.
        showAndAct(QString(400, QChar(0x5B57)), 1, [&](TFrm_MessageBox *box) {
            QVERIFY(box->height() > shortHeight);
            // The label keeps a fixed width of 245 while the dialog grows in height only.
            QCOMPARE(box->textLabel()->width(), 245);
            // The button sits 20 pixels below the label; QRect::bottom() is top + height - 1,
            // hence the + 1.
            QCOMPARE(box->button(1)->y(), box->textLabel()->geometry().bottom() + 1 + 20);
            box->button(1)->click();
        });
    }

    // "(Y/N)" ends a question on one line, wherever the text wraps before it.
    void yesNoGroupStaysOnOneLine()
    {
        const QString question = QStringLiteral("联系电话已存在，是否允许重复？(Y/N)");
        // Prefixing 0 to 24 extra characters shifts where each line breaks against the question,
        // so every break position near the group is tried.
        for (int extra = 0; extra <= 24; ++extra) {
            TKavoriMessageDialog settings;
            settings.Text = QString(extra, QChar(0x5B57)) + question;
            // Built without exec: only the label's text and geometry are needed, not a running
            // dialog.
            TFrm_MessageBox box(settings);
            const QLabel *label = box.textLabel();
            // Lays the label's text out again with its font at its content width, so the lines
            // found here are the breaks the label itself gets.
            QTextLayout layout(label->text(), label->font());
            layout.beginLayout();
            QStringList lines;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(label->contentsRect().width());
                lines << label->text().mid(line.textStart(), line.textLength());
            }
            layout.endLayout();
            // On failure the message shows every line joined by |.
            QVERIFY2(lines.last().contains(QStringLiteral("(Y/")) && lines.last().endsWith(QStringLiteral("N)")),
                     qPrintable(lines.join(QLatin1Char('|'))));
        }
    }

    void ctrlCCopiesTheDialogAsText()
    {
        showAndAct(QStringLiteral("保存成功"), 1, [](TFrm_MessageBox *box) {
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            box->button(1)->click();
        });
        // The copy frames caption, text and buttons with 27-dash rules and CRLF line ends, and its
        // button row lists all three texts three spaces apart even though kind 1 shows only one
        // button.
        const QString d(27, QLatin1Char('-'));
        QCOMPARE(QApplication::clipboard()->text(),
                 d + "\r\n信息提示\r\n" + d + "\r\n保存成功\r\n" + d + "\r\n否(&N)   是(&Y)   确定(&O)\r\n" + d);
    }

    void hookAnswersAndKindTwoMapsOddResults()
    {
        QStringList seen;
        // The hook stands in for the dialog: it records each text and answers 1 to every call.
        setMessageHook([&](const QString &text, int) { seen << text; return 1; });
        QCOMPARE(ShowMsg(QStringLiteral("a"), 1), 1);
        // Kind 2 turns the hook's 1 into 7, the same mapping it gives its button 1 on the real
        // dialog.
        QCOMPARE(ShowMsg(QStringLiteral("b"), 2), 7);
        // Clearing the hook brings back the real dialog for any later call.
        setMessageHook(nullptr);
        QCOMPARE(seen, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    }
};

QTEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"
