/*
 * Expands a member-card range into its numbers, and forms the dictionary code a pay type not yet
 * stored is added under.
 */
#include "database/venue/Venue.h"

namespace dc::db::venue {

QStringList MemberCards::numbers() const
{
    if (last.isEmpty() || last == first)
        return {first};
    // Counted up as decimal digits, keeping the width and its leading zeros.
    QStringList out;
    QString n = first;
    while (true) {
        out << n;
        if (n == last || n.size() != last.size())
            break;
        qsizetype i = n.size() - 1;
        while (i >= 0 && n.at(i) == QLatin1Char('9')) {
            n[i] = QLatin1Char('0');
            --i;
        }
        // Every digit was 9, as in 999: one more would need a wider number, so counting stops with
        // the number already output.
        if (i < 0)
            break;
        n[i] = QChar(n.at(i).unicode() + 1);
    }
    return out;
}

QString PayType::newCode() const
{
    return QStringLiteral("PAY%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace dc::db::venue
