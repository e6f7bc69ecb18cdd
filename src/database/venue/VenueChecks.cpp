/*
 * Checks a venue read from its file, against itself and against the database, before it is loaded,
 * and gathers every refusal rather than stopping at the first. checkVenue builds a Checker over
 * the database, the venue and the load settings, then runs its checks in a fixed order; each check
 * appends to one shared list of refusals. Shared helpers test text for width and control
 * characters, amounts against the digits of their column, and keys given twice, through Once,
 * which remembers where each key was first seen. A code or name that a row points to counts as
 * known where the file itself gives it or the database already stores it. Rows the file reader
 * refused already get no further refusal here.
 */
#include "database/venue/VenueLoad.h"

#include "database/engine/Sql.h"
#include "database/shared/TextParam.h"
#include "database/venue/ShippedTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace dc::db::venue {

namespace {

// A range of cards beyond this is taken for a typing error.
constexpr qint64 kMostCardsInOneRow = 10000;

// The whole digits of the amount columns: NUMERIC(12,2) for money,
// NUMERIC(10,2) for rebates and present numbers.
constexpr int kMoneyDigits = 10;
// Each limit counts digits before the point, so a value must stay below 10 to that power: below
// 10^10 for money and below 10^8 for rebates and present numbers.
constexpr int kRateDigits = 8;

// BL_TBL_MachineCardToolSet.CardSortID of member cards.
constexpr int kMemberCardSort = 1;

// Wraps text in double quotes, so an empty or space-padded value stays visible in a refusal.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Holds references, not copies, to the database, the venue and the settings, so it must not
// outlive them; checkVenue uses it as a temporary for a single run.
class Checker {
public:
    Checker(const QSqlDatabase &db, const Venue &venue, const LoadSettings &settings)
        : m_db(db), m_venue(venue), m_settings(settings)
    {
    }

    // Each check walks its rows in the venue's order, so the refusals come out grouped by check
    // rather than sorted by line.
    QList<Refusal> run()
    {
        checkParametersAndShop();
        checkWarehouses();
        checkGoods();
        checkDetailTypes();
        checkRightGroups();
        checkGrades();
        checkCards();
        checkRooms();
        checkPayTypes();
        checkWorkstations();
        checkTemplates();
        return m_refusals;
    }

private:
    const QSqlDatabase &m_db;
    const Venue &m_venue;
    const LoadSettings &m_settings;
    QList<Refusal> m_refusals;

    // A refusal of the row as a whole, told at its first line; nothing for
    // a row the file reader refused already.
    void refuse(const RowPlace &row, const QString &reason) { refuse(row, QString(), reason); }
    // A refusal of the row's `field`, told at the field's line.
    void refuse(const RowPlace &row, const QString &field, const QString &reason)
    {
        // Matched by the row's first line: a row the reader refused stays silent here, even for a
        // field refusal. A field the file left out is told at the row's first line, through
        // RowPlace::field.
        if (!m_venue.rowsRefusedInFile.contains(row.line))
            m_refusals.append({field.isEmpty() ? row.row() : row.field(field), reason});
    }

    // The text of `field`, told as `what`, for a column of `width`
    // characters: no control characters, no half of a surrogate pair, not
    // longer than the column, and not empty where it is `required`.
    void text(const RowPlace &at, const QString &field, const QString &what, const QString &value, int width,
              bool required = true)
    {
        // At most one refusal per field. Emptiness is tested first, so an empty required value is
        // never also told as too long. Blank means only whitespace after trimming, but the width
        // is measured on the untrimmed value, in QString's UTF-16 units.
        if (required && value.trimmed().isEmpty())
            refuse(at, field, QStringLiteral("%1 must not be empty").arg(what));
        else if (hasControlCharacters(value) || hasLoneSurrogate(value))
            refuse(at, field, QStringLiteral("%1 holds a control character").arg(what));
        else if (value.size() > width)
            refuse(at, field, QStringLiteral("%1 is longer than %2 characters").arg(what).arg(width));
    }

    // The spell code of a row, told as `what`, for a column of `width`
    // characters: the one given, or else the one the name gives, which a
    // long name may make too long.
    void spell(const RowPlace &at, const QString &what, const QString &given, const QString &name, int width)
    {
        // A spell code that is given is checked like other text, and it may be empty.
        if (!given.isEmpty()) {
            text(at, QStringLiteral("spell"), what, given, width, false);
            return;
        }
        // A spell code derived from the name is refused at the name's line, with a hint to write
        // one, because the user must either shorten the name or give a spell code.
        const QString derived = m_settings.spellOf(name, given);
        if (derived.size() > width)
            refuse(at, QStringLiteral("name"),
                   QStringLiteral("%1 the name gives, %2, is longer than %3 characters: write spell = \"...\" of at "
                                  "most %3")
                       .arg(what, quoted(derived))
                       .arg(width));
    }

    // The amount of `field`, told as `what`, for a column of `wholeDigits`
    // digits before the point, 0 or more.
    void amount(const RowPlace &at, const QString &field, const QString &what, Fixed2 value, int wholeDigits)
    {
        // The limit is in hundredths: 100 times 10 to the power wholeDigits. For kMoneyDigits, 10,
        // it is 10^12 hundredths, so the largest amount allowed is 9999999999.99, which fits
        // NUMERIC(12,2).
        std::int64_t limit = 100;
        for (int i = 0; i < wholeDigits; ++i)
            limit *= 10;
        // A negative value is told first, so the upper check only ever meets values of 0 or more.
        if (value.isNegative())
            refuse(at, field, QStringLiteral("%1 must not be below 0").arg(what));
        else if (value.hundredths() >= limit)
            refuse(at, field, QStringLiteral("%1 must be less than %2").arg(what, Fixed2::fromHundredths(limit).toString()));
    }
    // Without a separate wording, the field's own key names it in the message.
    void amount(const RowPlace &at, const QString &field, Fixed2 value, int wholeDigits)
    {
        amount(at, field, field, value, wholeDigits);
    }

    // Each key once in the file: a second row with a key already given is
    // refused, at the line of the field that gives it.
    class Once {
    public:
        // `what` names the key in the message; `field` is the field whose line is remembered and
        // blamed.
        Once(Checker *checker, QString what, QString field)
            : m_checker(checker)
            , m_what(std::move(what))
            , m_field(std::move(field))
        {
        }
        // The first sighting wins. Each later row with the same key is refused at its own field
        // line and names the first one's line, while the map keeps the first place. Keys compare
        // as exact strings. A row the reader refused still takes its key when it comes first, so a
        // later duplicate is refused against it.
        void see(const RowPlace &at, const QString &key)
        {
            const auto first = m_seen.constFind(key);
            if (first != m_seen.cend())
                m_checker->refuse(
                    at, m_field,
                    QStringLiteral("%1 %2 is given twice (first at line %3)").arg(m_what, quoted(key)).arg(first->line));
            else
                m_seen.insert(key, at.field(m_field));
        }
        bool contains(const QString &key) const { return m_seen.contains(key); }

    private:
        Checker *m_checker;
        QString m_what;
        QString m_field;
        QHash<QString, Place> m_seen;
    };

    // Taken as present where scalar gives back a valid value for the single bound key.
    bool inDatabase(const QString &sql, const QVariant &key) const { return scalar(m_db, sql, {key}).isValid(); }

    // The file's own rows are searched first, so a code defined anywhere in the same file counts
    // even before it is stored; only then is the database asked. The other Known helpers below
    // work the same way.
    bool categoryKnown(const QString &code) const
    {
        for (const Category &c : m_venue.categories)
            if (c.code == code)
                return true;
        return inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_Material_Sort WHERE MaterialSortCode = ?"), code);
    }
    bool goodsKnown(const QString &code) const
    {
        for (const Goods &g : m_venue.goods)
            if (g.code == code)
                return true;
        return inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_MaterialCode WHERE MaterialCode = ?"), code);
    }
    bool gradeKnown(const QString &name) const
    {
        for (const Grade &g : m_venue.grades)
            if (g.name == name)
                return true;
        return inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_MemberGrade WHERE GradeName = ?"), name);
    }
    bool areaKnown(const QString &name) const
    {
        for (const RoomArea &a : m_venue.roomAreas)
            if (a.name == name)
                return true;
        return inDatabase(QStringLiteral("SELECT 1 FROM RAZ_TBL_AREA WHERE AreaName = ?"), name);
    }
    // Warehouse and card tool ids are compared as numbers, both in the file and in the query.
    bool warehouseKnown(int id) const
    {
        for (const Warehouse &w : m_venue.warehouses)
            if (w.id == id)
                return true;
        return inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_StorageUnit WHERE StorageUnitID = ?"), id);
    }
    bool cardToolKnown(int id) const
    {
        for (const CardTool &t : m_venue.cardTools)
            if (t.id == id)
                return true;
        return inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_CardToolType WHERE CardToolID = ?"), id);
    }

    // The value of a system parameter once the file is loaded.
    std::optional<QString> parameterAfterLoad(const QString &name) const
    {
        // A parameter the file gives overrides the stored one, and the first file row of that name
        // wins; nullopt where neither gives it.
        for (const Parameter &p : m_venue.parameters)
            if (p.name == name)
                return p.value;
        const QVariant stored =
            scalar(m_db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name});
        return stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
    }

    // The rows of the file that the shop number the program takes bears on:
    // the two parameters it is read from, the shop, and the cards made in it.
    QList<RowPlace> shopRows() const
    {
        // The order chooses which row a ShopNo refusal is told at: ShopNo's row first, then
        // MultipleShopMode's, then the shop, then the first card row.
        QList<RowPlace> rows;
        for (const QString &name : {QStringLiteral("ShopNo"), QStringLiteral("MultipleShopMode")})
            for (const Parameter &p : m_venue.parameters)
                if (p.name == name)
                    rows << p.at;
        if (m_venue.shop)
            rows << m_venue.shop->at;
        // Only the first card row stands for all of the cards.
        if (!m_venue.cards.isEmpty())
            rows << m_venue.cards.first().at;
        return rows;
    }

    void checkParametersAndShop()
    {
        // Names and values are checked with an empty field, so their refusals fall on the row's
        // first line.
        for (const Parameter &p : m_venue.parameters) {
            text(p.at, QString(), QStringLiteral("the parameter's name"), p.name, 100);
            text(p.at, QString(), QStringLiteral("the value of %1").arg(p.name), p.value, 4000, false);
        }
        // The program takes ShopNo only where MultipleShopMode is "0", else
        // shop 1; cards of any other shop would never be sold here.
        const QString taken = parameterAfterLoad(QStringLiteral("MultipleShopMode")) == QStringLiteral("0")
                                  ? parameterAfterLoad(QStringLiteral("ShopNo")).value_or(QStringLiteral("1")).trimmed()
                                  : QStringLiteral("1");
        // Examples: MultipleShopMode "1", or none, gives "1"; MultipleShopMode "0" with ShopNo "
        // 12 " gives "12". An empty or over-long number is refused once, at the first related row,
        // and the shop is not compared. Where the file holds no related row, nothing is told.
        if (taken.isEmpty() || taken.size() > 10) {
            const QList<RowPlace> rows = shopRows();
            if (!rows.isEmpty())
                refuse(rows.first(), QStringLiteral("where MultipleShopMode is \"0\" the program takes ShopNo as the shop's "
                                                    "number, and ShopNo %1 is no number of 1 to 10 characters")
                                         .arg(quoted(taken)));
            return;
        }
        // With no shop row there is nothing to compare, and the number taken stands.
        if (!m_venue.shop)
            return;
        const Shop &shop = *m_venue.shop;
        text(shop.at, QStringLiteral("number"), QStringLiteral("the shop's number"), shop.number, 10);
        text(shop.at, QStringLiteral("name"), QStringLiteral("the shop's name"), shop.name, 50);
        // As typed: the cards are made in the number taken, which the shop row must match.
        if (shop.number != taken)
            refuse(shop.at, QStringLiteral("number"),
                   QStringLiteral("the program takes shop number %1 for this venue, not %2 (it reads ShopNo only "
                                  "where MultipleShopMode is \"0\"): cards of shop %2 could not be sold here")
                       .arg(quoted(taken), quoted(shop.number)));
    }

    void checkWarehouses()
    {
        Once ids(this, QStringLiteral("warehouse"), QStringLiteral("id"));
        Once names(this, QStringLiteral("warehouse name"), QStringLiteral("name"));
        for (const Warehouse &w : m_venue.warehouses) {
            // Ids are keyed as text, so an id of 0 or below can be told both as given twice and as
            // not above 0.
            ids.see(w.at, QString::number(w.id));
            names.see(w.at, w.name);
            if (w.id <= 0)
                refuse(w.at, QStringLiteral("id"), QStringLiteral("a warehouse's id is a whole number above 0"));
            text(w.at, QStringLiteral("name"), QStringLiteral("the warehouse's name"), w.name, 50);
            // A name stored under another id is refused. One stored under this same id is the row
            // being updated, and passes.
            const QVariant owner =
                scalar(m_db, QStringLiteral("SELECT StorageUnitID FROM BL_TBL_StorageUnit WHERE StorageName = ?"), {w.name});
            if (owner.isValid() && owner.toInt() != w.id)
                refuse(w.at, QStringLiteral("name"),
                       QStringLiteral("the name %1 belongs to warehouse %2").arg(quoted(w.name)).arg(owner.toInt()));
        }
    }

    void checkGoods()
    {
        // Categories are checked before goods, and goods find categories in the file or in the
        // database, so their order in the file does not matter.
        Once categories(this, QStringLiteral("category code"), QStringLiteral("code"));
        for (const Category &c : m_venue.categories) {
            categories.see(c.at, c.code);
            text(c.at, QStringLiteral("code"), QStringLiteral("the category's code"), c.code, 20);
            text(c.at, QStringLiteral("name"), QStringLiteral("the category's name"), c.name, 50);
            spell(c.at, QStringLiteral("the category's spell code"), c.spell, c.name, 50);
        }
        Once codes(this, QStringLiteral("goods code"), QStringLiteral("code"));
        for (const Goods &g : m_venue.goods) {
            codes.see(g.at, g.code);
            text(g.at, QStringLiteral("code"), QStringLiteral("the goods code"), g.code, 30);
            text(g.at, QStringLiteral("name"), QStringLiteral("the goods name"), g.name, 100);
            spell(g.at, QStringLiteral("the goods spell code"), g.spell, g.name, 50);
            text(g.at, QStringLiteral("barcode"), QStringLiteral("the bar code"), g.barcode, 50, false);
            text(g.at, QStringLiteral("unit"), QStringLiteral("the unit"), g.unit, 20, false);
            // Keeping days have no upper bound here.
            if (g.keepingDays < 0)
                refuse(g.at, QStringLiteral("keeping_days"), QStringLiteral("the keeping days must not be below 0"));
            // Each key string is the file's own field name, so a price refusal lands on that
            // price's line and names it.
            const std::pair<const char *, Fixed2> prices[] = {
                {"purchase_price", g.purchasePrice}, {"hall_price", g.hallPrice}, {"room_price", g.roomPrice},
                {"member_price", g.memberPrice},     {"price_a", g.priceA},       {"price_b", g.priceB},
                {"vip_price", g.vipPrice}};
            for (const auto &[field, price] : prices)
                amount(g.at, QLatin1String(field), price, kMoneyDigits);
            // Looked up even where the code is empty or was itself refused, so such a row may also
            // be told as having no known category.
            if (!categoryKnown(g.category))
                refuse(g.at, QStringLiteral("category"),
                       QStringLiteral("no category with the code %1").arg(quoted(g.category)));
        }
    }

    void checkDetailTypes()
    {
        Once names(this, QStringLiteral("detail type"), QStringLiteral("name"));
        for (const DetailType &t : m_venue.detailTypes) {
            names.see(t.at, t.name);
            text(t.at, QStringLiteral("name"), QStringLiteral("the detail type"), t.name, 100);
        }
    }

    void checkRightGroups()
    {
        Once groups(this, QStringLiteral("right group"), QStringLiteral("id"));
        for (const RightGroup &g : m_venue.rightGroups) {
            groups.see(g.at, g.id);
            text(g.at, QStringLiteral("id"), QStringLiteral("the group's id"), g.id, 10);
            // A right listed three times is told twice, once for each repeat. Each listing is also
            // looked up in the catalogue, so an unknown right given twice is told twice.
            QSet<int> seen;
            for (const int right : g.rights) {
                if (seen.contains(right))
                    refuse(g.at, QStringLiteral("rights"), QStringLiteral("right %1 is listed twice").arg(right));
                seen.insert(right);
                if (!inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_Popedom WHERE PopedomID = ?"), right))
                    refuse(g.at, QStringLiteral("rights"),
                           QStringLiteral("no right %1 in the rights catalogue (BL_TBL_Popedom)").arg(right));
            }
        }
    }

    void checkPresentGoods(const QList<PresentGoods> &presents)
    {
        // A fresh Once for each list: the same goods may appear as an opening present and again
        // under a recharge rule, but not twice in one list.
        Once goods(this, QStringLiteral("present goods"), QStringLiteral("goods"));
        for (const PresentGoods &p : presents) {
            goods.see(p.at, p.goods);
            if (!goodsKnown(p.goods))
                refuse(p.at, QStringLiteral("goods"), QStringLiteral("no goods with the code %1").arg(quoted(p.goods)));
            // Zero or less is told without the digit check; above 0, a number must stay below
            // 10^8, the NUMERIC(10,2) limit.
            if (p.number <= Fixed2())
                refuse(p.at, QStringLiteral("number"), QStringLiteral("a present's number must be above 0"));
            else
                amount(p.at, QStringLiteral("number"), QStringLiteral("a present's number"), p.number, kRateDigits);
        }
    }

    void checkGrades()
    {
        Once names(this, QStringLiteral("grade"), QStringLiteral("name"));
        for (const Grade &g : m_venue.grades) {
            names.see(g.at, g.name);
            text(g.at, QStringLiteral("name"), QStringLiteral("the grade's name"), g.name, 40);
            amount(g.at, QStringLiteral("card_fee"), g.cardFee, kMoneyDigits);
            amount(g.at, QStringLiteral("minimum_recharge"), g.minimumRecharge, kMoneyDigits);
            amount(g.at, QStringLiteral("goods_rebate"), g.goodsRebate, kRateDigits);
            amount(g.at, QStringLiteral("room_rebate"), g.roomRebate, kRateDigits);
            checkPresentGoods(g.openingPresents);
            // Rules are keyed by their start as text, so two rules from the same amount are told
            // here as given twice and then skipped by the overlap check.
            Once rules(this, QStringLiteral("recharge rule from"), QStringLiteral("from"));
            for (const RechargeRule &r : g.rechargeRules) {
                rules.see(r.at, r.from.toString());
                // A negative start is blamed on `from`; otherwise an end before the start is
                // blamed on `to`. Only `to` and the present money are measured against the column,
                // not `from`.
                if (r.from.isNegative() || r.to < r.from)
                    refuse(r.at, r.from.isNegative() ? QStringLiteral("from") : QStringLiteral("to"),
                           QStringLiteral("a recharge rule runs from 0 or more up to no less than its start"));
                amount(r.at, QStringLiteral("to"), r.to, kMoneyDigits);
                amount(r.at, QStringLiteral("present_money"), r.presentMoney, kMoneyDigits);
                checkPresentGoods(r.goods);
                // Tickets are kept apart within one rule only; another rule may give the same
                // ticket.
                Once tickets(this, QStringLiteral("present ticket"), QStringLiteral("ticket"));
                for (const PresentTicket &t : r.tickets) {
                    tickets.see(t.at, t.ticket);
                    text(t.at, QStringLiteral("ticket"), QStringLiteral("the ticket's name"), t.ticket, 50);
                    if (t.number <= 0)
                        refuse(t.at, QStringLiteral("number"), QStringLiteral("a present's number must be above 0"));
                }
            }
            // Runs after the rules' own checks, across all of the grade's rules; rules of
            // different grades never meet.
            checkRulesApart(g.rechargeRules);
        }
    }

    // A recharge takes the rule whose range holds it: two rules holding the
    // same amount would leave the choice to the order they were stored in.
    void checkRulesApart(const QList<RechargeRule> &rules)
    {
        // Rules ending before they start were refused above and are left out here. The pointers
        // point into `rules`, which outlives this loop.
        QList<const RechargeRule *> byStart;
        for (const RechargeRule &r : rules)
            if (!(r.to < r.from))
                byStart << &r;
        // Ties on the start are sorted by line, so the earliest row is met first.
        std::sort(byStart.begin(), byStart.end(), [](const RechargeRule *a, const RechargeRule *b) {
            return a->from < b->from || (a->from == b->from && a->at.line < b->at.line);
        });
        // Each rule against the one of those before it that reaches furthest.
        const RechargeRule *furthest = nullptr;
        // Ends are inclusive: 0–100 and 100–200 overlap at 100. Example: for 0–100, 50–80 and
        // 90–200, the rule from 50 overlaps 0–100 and 0–100 still reaches furthest; 90 overlaps it
        // too, and then 90–200 becomes furthest.
        for (const RechargeRule *next : byStart) {
            // The same start is told as given twice.
            if (furthest && next->from != furthest->from && next->from <= furthest->to)
                refuse(next->at, QStringLiteral("from"),
                       QStringLiteral("the recharge rule from %1 overlaps the rule from %2 to %3 (line %4)")
                           .arg(next->from.toString(), furthest->from.toString(), furthest->to.toString())
                           .arg(furthest->at.line));
            if (!furthest || furthest->to < next->to)
                furthest = next;
        }
    }

    // A range is digits of one length, first not after last, and not too many.
    bool rangeUsable(const MemberCards &c)
    {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // A single card, with no last number, passes: only its text is checked, not its digits.
        if (c.last.isEmpty())
            return true;
        if (!digits.match(c.first).hasMatch() || !digits.match(c.last).hasMatch() || c.first.size() != c.last.size()) {
            refuse(c.at, QStringLiteral("last"),
                   QStringLiteral("a range of cards runs between two numbers of digits of the same length"));
            return false;
        }
        // Digit strings of the same length compare as text the way they compare as numbers, so
        // string order is enough here.
        if (c.last < c.first) {
            refuse(c.at, QStringLiteral("last"), QStringLiteral("the range's last card comes before its first"));
            return false;
        }
        // The shared leading digits are cut off and only the differing tails are read as numbers;
        // a tail of at most 18 digits fits a qint64. Example: 0012340000 to 0012349999 share
        // 001234, leaving 0000 and 9999, which are 9999 apart: 10000 cards, the most allowed.
        qsizetype common = 0;
        while (common < c.first.size() && c.first.at(common) == c.last.at(common))
            ++common;
        const QString from = c.first.mid(common);
        const QString to = c.last.mid(common);
        if (from.size() > 18 || to.toLongLong() - from.toLongLong() >= kMostCardsInOneRow) {
            refuse(c.at, QStringLiteral("last"), QStringLiteral("a range holds at most %1 cards").arg(kMostCardsInOneRow));
            return false;
        }
        return true;
    }

    void checkCards()
    {
        // Maps every card number met so far, across all rows, to the line of the first row that
        // gives it.
        QHash<QString, Place> rowOf;
        for (const MemberCards &c : m_venue.cards) {
            text(c.at, QStringLiteral("first"), QStringLiteral("the card number"), c.first, kCardNumberWidth);
            text(c.at, QStringLiteral("last"), QStringLiteral("the last card number"), c.last, kCardNumberWidth, false);
            if (!gradeKnown(c.grade))
                refuse(c.at, QStringLiteral("grade"), QStringLiteral("no grade named %1").arg(quoted(c.grade)));
            // A range that fails is refused once and is not expanded, so none of its numbers enter
            // the duplicate check.
            if (!rangeUsable(c))
                continue;
            // One refusal per row, naming the first number met before.
            for (const QString &n : c.numbers()) {
                const auto first = rowOf.constFind(n);
                if (first != rowOf.cend()) {
                    refuse(c.at, QStringLiteral("first"),
                           QStringLiteral("card number %1 is given twice (first at line %2)").arg(quoted(n)).arg(first->line));
                    break;
                }
            }
            // Recorded only after the search, so a number already held keeps the line of its first
            // row. Rows the reader refused still record their numbers.
            for (const QString &n : c.numbers())
                if (!rowOf.contains(n))
                    rowOf.insert(n, c.at.field(QStringLiteral("first")));
        }
    }

    void checkRooms()
    {
        // Areas are checked before rooms, and areaKnown also searches the file, so a room may name
        // an area defined later in the file.
        Once areas(this, QStringLiteral("room area"), QStringLiteral("name"));
        for (const RoomArea &a : m_venue.roomAreas) {
            areas.see(a.at, a.name);
            text(a.at, QStringLiteral("name"), QStringLiteral("the area's name"), a.name, 40);
        }
        Once ids(this, QStringLiteral("room"), QStringLiteral("id"));
        Once names(this, QStringLiteral("room name"), QStringLiteral("name"));
        for (const Room &r : m_venue.rooms) {
            ids.see(r.at, r.id);
            names.see(r.at, r.name);
            text(r.at, QStringLiteral("id"), QStringLiteral("the room's number"), r.id, 10);
            text(r.at, QStringLiteral("name"), QStringLiteral("the room's name"), r.name, 40);
            spell(r.at, QStringLiteral("the room's spell code"), r.spell, r.name, 40);
            text(r.at, QStringLiteral("type"), QStringLiteral("the room's type"), r.type, 40, false);
            text(r.at, QStringLiteral("address"), QStringLiteral("the room's address"), r.address, 100, false);
            if (!areaKnown(r.area))
                refuse(r.at, QStringLiteral("area"), QStringLiteral("no room area named %1").arg(quoted(r.area)));
            // As with warehouses: a name stored under another room number is refused, compared as
            // text.
            const QVariant owner = scalar(m_db, QStringLiteral("SELECT RoomID FROM RAZ_TBL_ROOM WHERE RoomName = ?"), {r.name});
            if (owner.isValid() && owner.toString() != r.id)
                refuse(r.at, QStringLiteral("name"),
                       QStringLiteral("the name %1 belongs to room %2").arg(quoted(r.name), quoted(owner.toString())));
        }
    }

    void checkPayTypes()
    {
        Once values(this, QStringLiteral("pay type"), QStringLiteral("value"));
        for (const PayType &p : m_venue.payTypes) {
            values.see(p.at, QString::number(p.value));
            text(p.at, QStringLiteral("name"), QStringLiteral("the pay type's name"), p.name, 50);
            // Values outside 0 to 10 are still given a code below and looked up.
            if (p.value < 0 || p.value > 10)
                refuse(p.at, QStringLiteral("value"), QStringLiteral("a pay type is numbered 0 to 10"));
            if (p.online != 0 && p.value < 8)
                refuse(p.at, QStringLiteral("online"), QStringLiteral("only the pay types 8, 9 and 10 may be paid online"));
            // A new pay type takes the code PAYnn, which must not name another dictionary row.
            const QString code = p.newCode();
            // Only a value with no stored '03' row is added under a new code, so the clash matters
            // only for new pay types. Example: value 3 takes PAY03 and value 10 takes PAY10.
            if (!inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_OtherDictionary WHERE DictionaryType = '03' "
                                           "AND DictionaryValue = ?"),
                            p.value)
                && inDatabase(QStringLiteral("SELECT 1 FROM BL_TBL_OtherDictionary WHERE DictionAryCode = ?"), code))
                refuse(p.at, QStringLiteral("value"),
                       QStringLiteral("the code %1 a new pay type takes names another row of the code lists").arg(code));
        }
        // Card tools are checked here, ahead of the workstations that refer to them by id.
        Once tools(this, QStringLiteral("card tool"), QStringLiteral("id"));
        for (const CardTool &t : m_venue.cardTools) {
            tools.see(t.at, QString::number(t.id));
            text(t.at, QStringLiteral("name"), QStringLiteral("the card tool's name"), t.name, 50);
        }
    }

    void checkWorkstations()
    {
        static const QRegularExpression ipv4(
            QStringLiteral("^(?:(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
                           "(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
        Once addresses(this, QStringLiteral("workstation"), QStringLiteral("address"));
        for (const Workstation &w : m_venue.workstations) {
            // Addresses are keyed as typed, so the duplicate test runs even on an address the
            // pattern then refuses.
            addresses.see(w.at, w.address);
            if (!ipv4.match(w.address).hasMatch())
                refuse(w.at, QStringLiteral("address"),
                       QStringLiteral("a workstation's address is an IPv4 address (such as 192.168.1.101)"));
            text(w.at, QStringLiteral("name"), QStringLiteral("the workstation's name"), w.name, 50);
            // Looked up among the file's warehouses first, then the stored ones.
            if (!warehouseKnown(w.warehouse))
                refuse(w.at, QStringLiteral("warehouse"), QStringLiteral("no warehouse %1").arg(w.warehouse));
            if (!w.callBoardArea.isEmpty() && !areaKnown(w.callBoardArea))
                refuse(w.at, QStringLiteral("call_board_area"),
                       QStringLiteral("no room area named %1").arg(quoted(w.callBoardArea)));
            // Keyed by card sort and tool together, as "1/5", so one tool may serve several card
            // sorts but not the same sort twice.
            Once tools(this, QStringLiteral("card tool of that card sort"), QStringLiteral("tool"));
            // The member card tools are offered in a chooser, where a key
            // given twice would reach only one of them.
            Once hotKeys(this, QStringLiteral("hot key of the member card tools"), QStringLiteral("hot_key"));
            for (const WorkstationCardTool &t : w.cardTools) {
                tools.see(t.at, QStringLiteral("%1/%2").arg(t.cardSort).arg(t.tool));
                // Hot keys are kept apart only among the member card tools; the tools of other
                // sorts, and empty keys, are never compared.
                if (t.cardSort == kMemberCardSort && !t.hotKey.isEmpty())
                    hotKeys.see(t.at, t.hotKey);
                text(t.at, QStringLiteral("remark"), QStringLiteral("the remark"), t.remark, 50, false);
                if (!cardToolKnown(t.tool))
                    refuse(t.at, QStringLiteral("tool"),
                           QStringLiteral("no card tool %1: name it under [[card_tools]]").arg(t.tool));
            }
            // One port for each tool of this workstation; the port's tool is not looked up among
            // the card tools here.
            Once ports(this, QStringLiteral("port of card tool"), QStringLiteral("tool"));
            for (const WorkstationPort &p : w.ports) {
                ports.see(p.at, QString::number(p.tool));
                text(p.at, QStringLiteral("port"), QStringLiteral("the port"), p.port, 40);
            }
        }
    }

    // A binding of a sort the program never prints would be kept without a word.
    void checkBillSort(const TemplateBinding &t)
    {
        // Returns at the first shipped sort that matches; where none matches, `printed` has
        // gathered every shipped sort, and the refusal lists them.
        QStringList printed;
        for (const ShippedTemplate &shipped : shippedTemplates()) {
            if (shipped.billSort == t.billSort)
                return;
            printed << QString::number(shipped.billSort);
        }
        refuse(t.at, QStringLiteral("bill_sort"),
               QStringLiteral("the program prints no bill sort %1 (it prints %2)").arg(t.billSort).arg(printed.join(u", ")));
    }

    void checkTemplates()
    {
        Once sorts(this, QStringLiteral("bill sort"), QStringLiteral("bill_sort"));
        // cleanPath resolves "." and "..", and drops a trailing separator, so the folder and the
        // joined paths below compare in the same form.
        const QString folder = QDir::cleanPath(m_settings.printFolder);
        // A link in the folder may lead anywhere: where it leads must lie inside too.
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        for (const TemplateBinding &t : m_venue.templates) {
            sorts.see(t.at, QString::number(t.billSort));
            checkBillSort(t);
            text(t.at, QStringLiteral("name"), QStringLiteral("the template's name"), t.name, 50);
            text(t.at, QStringLiteral("file"), QStringLiteral("the template's file"), t.file, 200);
            // The program opens the file inside its print folder only.
            const QString path = QDir::cleanPath(QDir(folder).filePath(t.file));
            if (QDir::isAbsolutePath(t.file) || t.file.contains(QLatin1Char('\\'))
                || !path.startsWith(folder + QLatin1Char('/')))
                refuse(t.at, QStringLiteral("file"),
                       QStringLiteral("the template %1 must be a file inside the print folder").arg(quoted(t.file)));
            else if (!QFileInfo(path).isFile())
                refuse(t.at, QStringLiteral("file"), QStringLiteral("no template file %1 in %2").arg(quoted(t.file), folder));
            else if (const QString target = QFileInfo(path).canonicalFilePath();
                     !target.startsWith(realFolder + QLatin1Char('/')))
                refuse(t.at, QStringLiteral("file"),
                       QStringLiteral("the template %1 leads through a link to %2, outside the print folder")
                           .arg(quoted(t.file), target));
        }
    }
};

} // namespace

// Only reads the database, through the lookups; an empty list means every check passed.
QList<Refusal> checkVenue(const QSqlDatabase &db, const Venue &venue, const LoadSettings &settings)
{
    return Checker(db, venue, settings).run();
}

} // namespace dc::db::venue
