/*
 * Tests the handwriting pad THandwriteEx against a scripted fake recogniser, plus the free
 * function filterCandidates. Each pad gets a FakeRecognizer bound to the test's own Script. Every
 * start and classify call is appended to Script::log, and the tests compare that log with the
 * calls they expect. The message hook set in init records every message box text, so the tests can
 * count failure reports. init rebuilds the Script before each test, so logs and failure switches
 * never carry over.
 */
#include "core/MessageBox.h"
#include "core/controls/HandwriteEx.h"

#include <QSignalSpy>
#include <QtTest>

using namespace dc;

namespace {

// A recogniser that answers from a script and logs what it is asked.
class FakeRecognizer : public platform::HandwritingRecognizer {
public:
    // Shared by reference between the test object and every fake it creates. It must outlive each
    // pad, which holds for pads local to a test.
    struct Script {
        bool starts = true;
        bool classifies = true;
        QStringList candidates;
        QStringList log; // "start 300x200", "classify 2 strokes, 10"
    };
    explicit FakeRecognizer(Script &script) : m_script(script) {}

    bool start(QSize area) override
    {
        m_script.log << QStringLiteral("start %1x%2").arg(area.width()).arg(area.height());
        return m_script.starts;
    }
    // Returning nullopt stands for a failed call. The failing test expects one message for three
    // such failures, not one per stroke.
    std::optional<QStringList> classify(const QList<platform::Stroke> &strokes, int max) override
    {
        m_script.log << QStringLiteral("classify %1 strokes, %2").arg(strokes.size()).arg(max);
        if (!m_script.classifies)
            return std::nullopt;
        return m_script.candidates;
    }

private:
    Script &m_script;
};

// Press, one move to the midpoint, release. For (100,10) to (100,150) the move lands on (100,80),
// and the stroke's first and last points equal the press and release points.
void stroke(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

} // namespace

class TstHandwriteEx : public QObject {
    Q_OBJECT
    QStringList messages;
    FakeRecognizer::Script script;

    // The size is set before show, so the first logged call is "start 300x200".
    std::unique_ptr<THandwriteEx> pad()
    {
        auto p = std::make_unique<THandwriteEx>(std::make_unique<FakeRecognizer>(script));
        p->resize(300, 200);
        p->show();
        return p;
    }

private Q_SLOTS:
    void init()
    {
        messages.clear();
        // Resetting to a default Script turns starts and classifies back on and empties the log.
        script = {};
        // The blank candidate is expected to be dropped. The cross shape is expected to gain a "t"
        // after the first Chinese candidate.
        script.candidates = {QStringLiteral("十"), QStringLiteral("7"), QStringLiteral("干"), QStringLiteral("T"),
                             QStringLiteral(" "), QStringLiteral("x")};
        setMessageHook([this](const QString &text, int) { messages << text; return 1; });
    }
    void cleanup() { setMessageHook(nullptr); }

    void withoutReceiverNothingIsClassified()
    {
        const auto p = pad();
        stroke(p.get(), {10, 10}, {100, 10});
        QCOMPARE(p->strokes().size(), 1);
        // No OnReceiveWords connection means the stroke is kept but never classified: only the
        // start call appears.
        QCOMPARE(script.log, QStringList{QStringLiteral("start 300x200")});
    }

    void eachStrokeClassifiesTheWholeCharacter()
    {
        const auto p = pad();
        QSignalSpy words(p.get(), &THandwriteEx::OnReceiveWords);
        stroke(p.get(), {10, 50}, {200, 50});
        stroke(p.get(), {100, 10}, {100, 150});
        // One signal per stroke, and each classify gets every stroke drawn so far.
        QCOMPARE(words.size(), 2);
        QCOMPARE(script.log.last(), QStringLiteral("classify 2 strokes, 10"));
        // The cross is also a plausible letter t, offered after the best Chinese.
        QCOMPARE(words.last().first().toStringList(), (QStringList{"十", "t", "7", "干", "T", "x"}));
        QCOMPARE(p->strokes().last().first(), QPoint(100, 10));
        QCOMPARE(p->strokes().last().last(), QPoint(100, 150));
        // A new character starts from nothing.
        p->ClearPad();
        stroke(p.get(), {10, 10}, {20, 20});
        QCOMPARE(script.log.last(), QStringLiteral("classify 1 strokes, 10"));
    }

    void modesKeepTheirKindOfCharacter()
    {
        // The two-letter "ab" survives only csTotalWords; csEnglist keeps single letters only.
        const QStringList found = {"十", "7", "干", "T", "x", "中", "0", "ab"};
        struct Case { THandwiteMode mode; QStringList kept; };
        const Case cases[] = {
            {THandwiteMode::csNumber, {"7", "0"}},
            {THandwiteMode::csHaiZhi, {"十", "干", "中"}},
            {THandwiteMode::csWordsAndNumber, {"十", "7", "干", "中", "0"}},
            {THandwiteMode::csTotalWords, found},
            {THandwiteMode::csEnglist, {"T", "x"}},
        };
        for (const Case &c : cases)
            QCOMPARE(filterCandidates(found, c.mode, 10), c.kept);
        // The limit applies after filtering: 3 keeps the first three of the eight.
        QCOMPARE(filterCandidates(found, THandwiteMode::csTotalWords, 3), (QStringList{"十", "7", "干"}));
    }

    void resizeRestartsWithTheNewArea()
    {
        const auto p = pad();
        stroke(p.get(), {10, 10}, {100, 10});
        p->resize(400, 250);
        QCOMPARE(script.log.last(), QStringLiteral("start 400x250"));
        QVERIFY(p->strokes().isEmpty());
    }

    void failingRecognizerIsToldOnceAndDrawingGoesOn()
    {
        script.classifies = false;
        const auto p = pad();
        QSignalSpy words(p.get(), &THandwriteEx::OnReceiveWords);
        for (int i = 0; i < 3; ++i)
            stroke(p.get(), {10, 10 + i * 20}, {200, 10 + i * 20});
        // Three failed classifies give one message, and each stroke still emits an empty candidate
        // list.
        QCOMPARE(messages, QStringList{QStringLiteral("HandWriteEx调用失败!")});
        QCOMPARE(p->strokes().size(), 3);
        QCOMPARE(words.size(), 3);
        QVERIFY(words.last().first().toStringList().isEmpty());

        messages.clear();
        // A pad whose start fails reports that once. Later strokes still emit signals, and a
        // resize leaves no strokes.
        script.starts = false;
        const auto dead = pad();
        QSignalSpy none(dead.get(), &THandwriteEx::OnReceiveWords);
        for (int i = 0; i < 3; ++i)
            stroke(dead.get(), {10, 10}, {200, 10});
        dead->resize(320, 200);
        QCOMPARE(messages, QStringList{QStringLiteral("初始化失败!")});
        QCOMPARE(dead->strokes().size(), 0); // the resize cleared the three
        QCOMPARE(none.size(), 3);
    }
};

QTEST_MAIN(TstHandwriteEx)
#include "tst_handwriteex.moc"
