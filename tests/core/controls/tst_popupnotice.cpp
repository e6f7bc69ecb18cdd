/*
 * Tests the popup notice that TfrmPopMsg::ShowMsg puts over a parent window. It checks the
 * notice's two labels and the message's styling. It checks a 400 ms slide from the window's bottom
 * edge to a resting spot in the bottom-right corner. It checks a single-shot 2000 ms stay timer
 * that starts only once the slide ends, after which the notice deletes itself.
 */
#include "core/controls/PopupNotice.h"

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QtTest>

using namespace dc;

class TstPopupNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Title and a red bold message; slides up from below the window's edge
    // in 400 ms, then stays 2000 ms and closes itself; a click changes
    // nothing. The slide is stepped by hand, not waited for.
    void slidesInStaysAndClosesItself()
    {
        QWidget window;
        window.resize(954, 523);
        window.show();
        // The QPointer turns null when the notice is deleted, which is how the last check sees
        // that it closed itself.
        QPointer<TfrmPopMsg> notice =
            TfrmPopMsg::ShowMsg(&window, QStringLiteral("刷卡登录"), QStringLiteral("无此卡号,请重新刷卡！"));

        QStringList texts;
        // The comparison relies on the labels coming back title first, then message.
        for (const QLabel *l : notice->findChildren<QLabel *>())
            texts << l->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("刷卡登录"), QStringLiteral("无此卡号,请重新刷卡！")}));
        const QLabel *message = notice->messageLabel();
        QCOMPARE(message->font().family(), QStringLiteral("宋体"));
        QVERIFY(message->font().bold());
        QCOMPARE(message->palette().color(QPalette::WindowText), QColor(Qt::red));

        QPropertyAnimation *slide = notice->slide();
        QCOMPARE(slide->duration(), 400);
        QCOMPARE(slide->state(), QAbstractAnimation::Running);
        QCOMPARE(slide->startValue().toPoint().y(), window.height());
        const QRect resting(slide->endValue().toPoint(), notice->size());
        QVERIFY(window.rect().contains(resting));
        // The notice must reach within 40 px of the right and bottom edges: it rests in the
        // corner, not merely inside the window.
        QVERIFY(resting.right() > window.width() - 40 && resting.bottom() > window.height() - 40);
        QVERIFY(!notice->stay().isActive()); // the stay begins once it is in

        // At 200 of 400 ms the notice is part way: below its resting spot, yet already above the
        // window's bottom edge.
        slide->setCurrentTime(200);
        QVERIFY(notice->y() > resting.y() && notice->y() < window.height());
        QTest::mouseClick(notice, Qt::LeftButton);
        // Delivers pending deferred deletes, so a click that had called deleteLater would have
        // destroyed the notice and nulled the pointer by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(notice);

        slide->setCurrentTime(400);
        QCOMPARE(notice->pos(), resting.topLeft());
        QVERIFY(notice->stay().isActive());
        QVERIFY(notice->stay().isSingleShot());
        QCOMPARE(notice->stay().interval(), 2000);
        QVERIFY(notice->isVisible());
        // Real waiting: the 2000 ms stay runs out and the notice deletes itself well within the 20
        // s allowed.
        QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 20000);
    }
};

QTEST_MAIN(TstPopupNotice)
#include "tst_popupnotice.moc"
