#pragma once

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

namespace dc::platform {

// The pinyin initial (an upper-case Latin letter) of each Han character of
// the CJK Unified Ideographs block U+4E00..U+9FA5, from ICU's Han-Latin
// transliteration; characters ICU gives no Latin reading are left out.
QList<QPair<QString, QChar>> hanInitialsOfCommonCharacters();

} // namespace dc::platform
