/*
 * Pairs each common CJK ideograph with the uppercase first letter of its ICU Han-to-Latin
 * transliteration, and returns an empty list if the transliterator cannot be created.
 */
#include "platform/HanInitials.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace dc::platform {

QList<QPair<QString, QChar>> hanInitialsOfCommonCharacters()
{
    QList<QPair<QString, QChar>> out;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> toLatin(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toLatin)
        return out;
    // Covers U+4E00 through U+9FA5. A character is left out when its transliteration is empty or
    // does not begin with an ASCII letter.
    constexpr char16_t first = 0x4E00;
    constexpr char16_t last = 0x9FA5;
    out.reserve(last - first + 1);
    for (char16_t c = first; c <= last; ++c) {
        icu::UnicodeString text(c);
        toLatin->transliterate(text);
        if (text.length() == 0)
            continue;
        const QChar initial = QChar(text.charAt(0)).toUpper();
        if (initial >= QLatin1Char('A') && initial <= QLatin1Char('Z'))
            out.append({QString(QChar(c)), initial});
    }
    return out;
}

} // namespace dc::platform
