/*
 * Reads a key name from the bracket at the end of a caption and binds it as a window-wide
 * shortcut. BindCaptionKeys makes one QShortcut per distinct key among the window's buttons and
 * tab bars; on activation runCaptionKey searches again, so it follows the captions, visibility and
 * enabled state of that moment.
 */
#include "core/controls/CaptionKeys.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QTabBar>
#include <QWidget>

namespace dc {

namespace {

// Esc, Return and Enter are never bound, leaving them to the dialog and its fields.
bool leftToTheWindow(const QKeySequence &key)
{
    const int k = key[0].key();
    return k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Runs the first shown and enabled button or tab of `window` whose caption names `key`.
void runCaptionKey(QWidget *window, const QKeySequence &key)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        // The window() test skips buttons that belong to a separate top-level child window.
        if (b->isVisible() && b->isEnabled() && b->window() == window && CaptionKey(b->text()) == key) {
            b->click();
            return;
        }
    }
    for (QTabBar *tabs : window->findChildren<QTabBar *>()) {
        if (!tabs->isVisible() || !tabs->isEnabled() || tabs->window() != window)
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabEnabled(i) && CaptionKey(tabs->tabText(i)) == key) {
                tabs->setCurrentIndex(i);
                return;
            }
        }
    }
}

} // namespace

QKeySequence CaptionKey(const QString &caption)
{
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\[\\]]+)\\]\\s*$"));
    const QRegularExpressionMatch m = bracket.match(caption);
    if (!m.hasMatch())
        return {};
    // Spaces are removed, so "[Alt + 2]" reads as "Alt+2"; a name of more than one chord or of no
    // known key gives an empty sequence.
    const QString name = m.captured(1).remove(QLatin1Char(' '));
    const QKeySequence key = QKeySequence::fromString(name, QKeySequence::PortableText);
    return key.count() == 1 && key[0].key() != Qt::Key_unknown ? key : QKeySequence();
}

void BindCaptionKeys(QWidget *window)
{
    QSet<QString> bound;
    const auto bind = [&](const QString &caption) {
        const QKeySequence key = CaptionKey(caption);
        // Only the first caption naming a key creates a shortcut; the set holds the key's text.
        if (key.isEmpty() || leftToTheWindow(key) || bound.contains(key.toString()))
            return;
        bound.insert(key.toString());
        auto *shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, window, [window, key] { runCaptionKey(window, key); });
    };
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        bind(b->text());
    for (const QTabBar *tabs : window->findChildren<QTabBar *>())
        for (int i = 0; i < tabs->count(); ++i)
            bind(tabs->tabText(i));
}

} // namespace dc
