#pragma once

#include "core/MessageBox.h"

#include <QStringList>

namespace dc::test {

// Answers every message with the first button and keeps its text in
// `messages` (emptied first); undo with setMessageHook({}).
inline void recordMessages(QStringList &messages)
{
    messages.clear();
    setMessageHook([&messages](const QString &text, int) {
        messages << text;
        return 1;
    });
}

} // namespace dc::test
