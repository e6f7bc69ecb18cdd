/*
 * Reads a venue's TOML file, or venue.toml inside a given folder, into a Venue. It collects every
 * refusal with its file and line instead of stopping at the first one. readVenueFile first checks
 * the file's kind and size without opening it, then checks them again on the opened descriptor,
 * and only then parses. Reader walks the known sections and reads each row with its own member
 * function, falling back to defaults for what it refuses. It also records the line of every row
 * that drew a refusal. The Venue is returned even when rows were refused; nothing is returned only
 * when the file cannot be read or is not TOML.
 */
#include "VenueFile.h"

#include "core/settings/SystemParameters.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include <toml++/toml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dc;
using namespace dc::db::venue;

namespace {

// Far beyond any venue's file; a larger one is taken for the wrong file.
constexpr qint64 kMostVenueFileBytes = 16 * 1024 * 1024;

QString fromUtf8(std::string_view s)
{
    // The view carries its own length and need not end in a null, so the size is passed
    // explicitly.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The amount of at most two decimals the file wrote as `value`, or nothing
// when its digits had more. The parser keeps not the digits but the double
// nearest to them, and a number of two decimals reads as the double nearest
// to it: `value` was written with two decimals exactly when the two-decimal
// number nearest to it reads back as `value`. (Below 1e12, `value` times 100
// rounds to that number's hundredths whatever the double's own error.)
std::optional<Fixed2> twoDecimalsReadAs(double value)
{
    // Example: 12.34 gives nearest 12.34, whose text "12.34" reads back as the same double, so it
    // is accepted. 0.123 gives nearest 0.12, which reads back as a different double, so nothing is
    // returned.
    const Fixed2 nearest = Fixed2::fromDouble(value);
    const QByteArray digits = nearest.toString2().toLatin1();
    double read = 0;
    const std::from_chars_result r = std::from_chars(digits.constData(), digits.constData() + digits.size(), read);
    // A failed from_chars also gives nothing.
    if (r.ec == std::errc() && read == value)
        return nearest;
    return std::nullopt;
}

// Reads the rows of one parsed file, refusing what it cannot take.
class Reader {
public:
    // `refusals` belongs to the caller. It is only appended to, and its growing size is how a
    // row's refusals are noticed.
    Reader(QString file, QList<Refusal> *refusals) : m_file(std::move(file)), m_refusals(refusals) {}

    // Sections are read in a fixed order, so refusals appear section by section, not in file
    // order. An unknown section is refused but does not stop the rest.
    Venue read(const toml::table &root)
    {
        Venue v;
        // This list has to name every section read below; a section read but not listed here would
        // be refused as unknown.
        static const QStringList sections = {
            QStringLiteral("parameters"), QStringLiteral("shop"),        QStringLiteral("warehouses"),
            QStringLiteral("categories"), QStringLiteral("goods"),       QStringLiteral("detail_types"),
            QStringLiteral("right_groups"), QStringLiteral("grades"),    QStringLiteral("cards"),
            QStringLiteral("room_areas"), QStringLiteral("rooms"),       QStringLiteral("pay_types"),
            QStringLiteral("card_tools"), QStringLiteral("workstations"), QStringLiteral("templates")};
        onlyKnown(root, sections, QStringLiteral("section"));
        // Each key of [parameters] becomes one parameter, in the table's own order.
        if (const toml::table *p = tableAt(root, "parameters"))
            for (auto &&[key, value] : *p)
                v.parameters << parameter(fromUtf8(key.str()), value);
        // Without [shop], v.shop stays default-constructed.
        if (const toml::table *s = tableAt(root, "shop")) {
            onlyKnown(*s, {QStringLiteral("number"), QStringLiteral("name")});
            v.shop = Shop{rowPlace(*s), text(*s, "number"), text(*s, "name")};
        }
        rows(root, "warehouses", v.warehouses, &Reader::warehouse);
        rows(root, "categories", v.categories, &Reader::category);
        rows(root, "goods", v.goods, &Reader::goods);
        rows(root, "detail_types", v.detailTypes, &Reader::detailType);
        rows(root, "right_groups", v.rightGroups, &Reader::rightGroup);
        rows(root, "grades", v.grades, &Reader::grade);
        rows(root, "cards", v.cards, &Reader::cards);
        rows(root, "room_areas", v.roomAreas, &Reader::roomArea);
        rows(root, "rooms", v.rooms, &Reader::room);
        rows(root, "pay_types", v.payTypes, &Reader::payType);
        rows(root, "card_tools", v.cardTools, &Reader::cardToolRow);
        rows(root, "workstations", v.workstations, &Reader::workstation);
        rows(root, "templates", v.templates, &Reader::binding);
        // One line per row that drew any refusal, nested rows included.
        v.rowsRefusedInFile = m_rowsRefused;
        return v;
    }

private:
    QString m_file;
    QList<Refusal> *m_refusals;
    QList<int> m_rowsRefused;

    static int lineOf(const toml::node &n) { return static_cast<int>(n.source().begin.line); }
    Place place(const toml::node &n) const { return {m_file, lineOf(n)}; }
    // Keeps each field's line under its key, next to the row's own line.
    RowPlace rowPlace(const toml::table &t) const
    {
        RowPlace at{m_file, lineOf(t), {}};
        for (auto &&[key, value] : t)
            at.fieldLines.insert(fromUtf8(key.str()), lineOf(value));
        return at;
    }
    void refuse(const toml::node &n, const QString &reason) { m_refusals->append({place(n), reason}); }

    // A key the reader does not know is refused: a misspelt field would
    // otherwise be left out without a word.
    void onlyKnown(const toml::table &t, const QStringList &known, const QString &what = QStringLiteral("field"))
    {
        // Every unknown key is refused on its own, at its value's line, and reading goes on.
        for (auto &&[key, value] : t)
            if (!known.contains(fromUtf8(key.str())))
                refuse(value, QStringLiteral("unknown %1 %2 (known: %3)").arg(what, fromUtf8(key.str()), known.join(u", ")));
    }

    // An absent section gives nullptr with no refusal. A section that is present but not a table
    // is refused and also gives nullptr.
    const toml::table *tableAt(const toml::table &t, const char *key)
    {
        const toml::node *n = t.get(key);
        if (n && !n->is_table()) {
            refuse(*n, QStringLiteral("%1 must be a table, written [%1]").arg(QLatin1String(key)));
            return nullptr;
        }
        return n ? n->as_table() : nullptr;
    }

    // Each table of the array `key` of `t` as one row.
    template <typename Row>
    void rows(const toml::table &t, const char *key, QList<Row> &out, Row (Reader::*readRow)(const toml::table &))
    {
        const toml::node *n = t.get(key);
        // An absent list is simply zero rows.
        if (!n)
            return;
        const toml::array *a = n->as_array();
        if (!a) {
            refuse(*n, QStringLiteral("%1 is a list of rows, each written [[%1]]").arg(QLatin1String(key)));
            return;
        }
        // An item that is not a table is refused but adds no line to m_rowsRefused, since only
        // table rows are counted.
        for (const toml::node &item : *a) {
            if (const toml::table *row = item.as_table()) {
                // Comparing the refusal count before and after marks the row when any of its reads
                // refused, including reads in nested inline rows. Those nested rows add their own
                // lines as well, because inlineRows goes through here too.
                const qsizetype refusedBefore = m_refusals->size();
                // A row is kept even when refused, with defaults where its fields were refused.
                out << (this->*readRow)(*row);
                if (m_refusals->size() > refusedBefore)
                    m_rowsRefused << place(*row).line;
            } else
                refuse(item, QStringLiteral("each row of %1 is a table of fields").arg(QLatin1String(key)));
        }
    }

    const toml::node *field(const toml::table &t, const char *key, bool required)
    {
        const toml::node *n = t.get(key);
        // A missing required field is refused at the line of the row itself, since there is no
        // field node to point at.
        if (!n && required)
            refuse(t, QStringLiteral("%1 is missing").arg(QLatin1String(key)));
        return n;
    }

    // Fields are required unless told otherwise. A missing optional field or a refused one gives
    // an empty string.
    QString text(const toml::table &t, const char *key, bool required = true)
    {
        const toml::node *n = field(t, key, required);
        if (!n)
            return {};
        if (const auto *s = n->as_string())
            return fromUtf8(s->get());
        refuse(*n, QStringLiteral("%1 must be text in double quotes").arg(QLatin1String(key)));
        return {};
    }

    // Optional unless told otherwise. Only TOML integers pass, so 3.0 or "3" is refused and
    // `otherwise` returned.
    qint64 number(const toml::table &t, const char *key, qint64 otherwise, bool required = false)
    {
        const toml::node *n = field(t, key, required);
        if (!n)
            return otherwise;
        if (const auto *i = n->as_integer())
            return i->get();
        refuse(*n, QStringLiteral("%1 must be a whole number, written without quotes").arg(QLatin1String(key)));
        return otherwise;
    }

    int wholeNumber(const toml::table &t, const char *key, int otherwise, bool required = false)
    {
        const qint64 n = number(t, key, otherwise, required);
        // A missing field returns `otherwise`, which fits in an int, so this refusal is reached
        // only when the field is present, which makes t.get(key) safe here.
        if (n < INT_MIN || n > INT_MAX) {
            refuse(*t.get(key), QStringLiteral("%1 is too large").arg(QLatin1String(key)));
            return otherwise;
        }
        return static_cast<int>(n);
    }

    // An amount of money or a quantity: a number with at most two decimals.
    Fixed2 amount(const toml::table &t, const char *key, Fixed2 otherwise = {}, bool required = false)
    {
        const toml::node *n = field(t, key, required);
        if (!n)
            return otherwise;
        // Far beyond any column, and within what Fixed2 holds; the checks
        // hold each amount to its own column.
        constexpr double kBeyondAnyAmount = 1e12;
        // An integer is turned into a double only for the range check below.
        const auto *i = n->as_integer();
        const auto *f = n->as_floating_point();
        if (!i && !f) {
            refuse(*n, QStringLiteral("%1 must be a number with at most two decimals, written without quotes")
                           .arg(QLatin1String(key)));
            return otherwise;
        }
        const double value = i ? static_cast<double>(i->get()) : f->get();
        // NaN and infinities are also refused as too large. For example, 1e12 is refused, while
        // 999999999999.99 is still checked for its decimals.
        if (!std::isfinite(value) || std::fabs(value) >= kBeyondAnyAmount) {
            refuse(*n, QStringLiteral("%1 is too large").arg(QLatin1String(key)));
            return otherwise;
        }
        // Integers are built from the integer itself, so no double rounding enters.
        if (i)
            return Fixed2::fromWhole(i->get());
        // Example: 12.5 is accepted as 12.50, while 12.345 is refused for its third decimal.
        if (const std::optional<Fixed2> decimal = twoDecimalsReadAs(value))
            return *decimal;
        refuse(*n, QStringLiteral("%1 must be a number with at most two decimals").arg(QLatin1String(key)));
        return otherwise;
    }

    // Never required: a missing field always gives `otherwise`.
    bool yesNo(const toml::table &t, const char *key, bool otherwise)
    {
        const toml::node *n = t.get(key);
        if (!n)
            return otherwise;
        if (const auto *b = n->as_boolean())
            return b->get();
        refuse(*n, QStringLiteral("%1 must be true or false").arg(QLatin1String(key)));
        return otherwise;
    }

    // One of a few words, each standing for a value.
    int choice(const toml::table &t, const char *key, const QHash<QString, int> &words, int otherwise, bool required = false)
    {
        const toml::node *n = field(t, key, required);
        if (!n)
            return otherwise;
        // A value that is not text, or text not among `words`, is refused and gives `otherwise`.
        // Matching is exact and case-sensitive.
        const auto *s = n->as_string();
        const QString word = s ? fromUtf8(s->get()) : QString();
        if (s && words.contains(word))
            return words.value(word);
        // The empty word stands for leaving the field out.
        QStringList known = words.keys();
        // The refusal lists the accepted words in sorted order.
        known.removeAll(QString());
        known.sort();
        refuse(*n, QStringLiteral("%1 must be one of %2").arg(QLatin1String(key), known.join(u", ")));
        return otherwise;
    }

    int cardTool(const toml::table &t, const char *key, int otherwise, bool required = false)
    {
        const int tool = wholeNumber(t, key, otherwise, required);
        // Callers pass defaults within 0 to 21, so a missing field never reaches this refusal. A
        // field wholeNumber already refused also comes back as the in-range default.
        if (tool < 0 || tool > 21) {
            refuse(*t.get(key), QStringLiteral("%1 is a card tool, numbered 0 to 21").arg(QLatin1String(key)));
            return otherwise;
        }
        return tool;
    }

    Parameter parameter(const QString &name, const toml::node &value)
    {
        // The parameter's line is that of its value.
        Parameter p{{m_file, lineOf(value), {}}, name, {}};
        if (const auto *s = value.as_string()) {
            p.value = fromUtf8(s->get());
        } else if (const auto *i = value.as_integer()) {
            // An integer is stored as its decimal text, so 30 and "30" read the same.
            p.value = QString::number(i->get());
        } else {
            refuse(value, QStringLiteral("parameter %1 must be text in double quotes or a whole number").arg(name));
            // A value of the wrong type is returned empty, without the value check.
            return p;
        }
        // Any non-empty answer from systemParameterValueProblem is refused at the value's line.
        // The parameter is kept all the same.
        if (const QString problem = systemParameterValueProblem(name, p.value); !problem.isEmpty())
            refuse(value, problem);
        return p;
    }

    Warehouse warehouse(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("kind"), QStringLiteral("in_use")});
        Warehouse w;
        w.at = rowPlace(t);
        w.id = wholeNumber(t, "id", 0, true);
        w.name = text(t, "name");
        // Without `kind` the row defaults to 1, so barStore is true.
        w.barStore = choice(t, "kind", {{QStringLiteral("bar"), 1}, {QStringLiteral("warehouse"), 0}}, 1) == 1;
        w.inUse = yesNo(t, "in_use", true);
        return w;
    }

    Category category(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("spell")});
        return {rowPlace(t), text(t, "code"), text(t, "name"), text(t, "spell", false)};
    }

    Goods goods(const toml::table &t)
    {
        // code, name and category are required. Every price defaults to a default-constructed
        // Fixed2, and deposit defaults to true.
        onlyKnown(t, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("spell"), QStringLiteral("barcode"),
                      QStringLiteral("unit"), QStringLiteral("category"), QStringLiteral("keeping_days"),
                      QStringLiteral("deposit"), QStringLiteral("purchase_price"), QStringLiteral("hall_price"),
                      QStringLiteral("room_price"), QStringLiteral("member_price"), QStringLiteral("price_a"),
                      QStringLiteral("price_b"), QStringLiteral("vip_price")});
        Goods g;
        g.at = rowPlace(t);
        g.code = text(t, "code");
        g.name = text(t, "name");
        g.spell = text(t, "spell", false);
        g.barcode = text(t, "barcode", false);
        g.unit = text(t, "unit", false);
        g.category = text(t, "category");
        g.keepingDays = wholeNumber(t, "keeping_days", 0);
        g.deposit = yesNo(t, "deposit", true);
        g.purchasePrice = amount(t, "purchase_price");
        g.hallPrice = amount(t, "hall_price");
        g.roomPrice = amount(t, "room_price");
        g.memberPrice = amount(t, "member_price");
        g.priceA = amount(t, "price_a");
        g.priceB = amount(t, "price_b");
        g.vipPrice = amount(t, "vip_price");
        return g;
    }

    DetailType detailType(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("name"), QStringLiteral("whole"), QStringLiteral("in_use")});
        // Both whole and in_use default to true.
        return {rowPlace(t), text(t, "name"), yesNo(t, "whole", true), yesNo(t, "in_use", true)};
    }

    RightGroup rightGroup(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("id"), QStringLiteral("rights")});
        RightGroup g{rowPlace(t), text(t, "id"), {}};
        // `rights` is required, unlike most lists in this file.
        const toml::node *n = field(t, "rights", true);
        if (!n)
            return g;
        const toml::array *a = n->as_array();
        if (!a) {
            refuse(*n, QStringLiteral("rights is a list of right numbers, such as [12, 1201]"));
            return g;
        }
        for (const toml::node &right : *a) {
            const auto *i = right.as_integer();
            // Only rights from 1 to INT_MAX are kept. Each other entry is refused on its own and
            // left out, so [12, 0, "3"] keeps 12 alone.
            if (i && i->get() > 0 && i->get() <= INT_MAX)
                g.rights << static_cast<int>(i->get());
            else
                refuse(right, QStringLiteral("a right is a whole number, written without quotes"));
        }
        return g;
    }

    // The inline tables of the list `key`, each read by `read`.
    template <typename Row>
    QList<Row> inlineRows(const toml::table &t, const char *key, Row (Reader::*readRow)(const toml::table &))
    {
        // Reads a list of inline tables, such as goods = [{goods = "x", number = 2}], by the same
        // rules as rows(), including the marking of refused lines.
        QList<Row> out;
        rows(t, key, out, readRow);
        return out;
    }

    PresentGoods presentGoods(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("goods"), QStringLiteral("number")});
        // The number here is an amount, so 1.5 passes, while a ticket's number below must be
        // whole.
        return {rowPlace(t), text(t, "goods"), amount(t, "number", {}, true)};
    }

    PresentTicket presentTicket(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("ticket"), QStringLiteral("number")});
        return {rowPlace(t), text(t, "ticket"), wholeNumber(t, "number", 0, true)};
    }

    RechargeRule rechargeRule(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("present_money"), QStringLiteral("goods"),
                      QStringLiteral("tickets")});
        RechargeRule r;
        r.at = rowPlace(t);
        // from and to are both required; present_money, goods and tickets may be left out.
        r.from = amount(t, "from", {}, true);
        r.to = amount(t, "to", {}, true);
        r.presentMoney = amount(t, "present_money");
        r.goods = inlineRows(t, "goods", &Reader::presentGoods);
        r.tickets = inlineRows(t, "tickets", &Reader::presentTicket);
        return r;
    }

    Grade grade(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("name"), QStringLiteral("card_fee"), QStringLiteral("minimum_recharge"),
                      QStringLiteral("stored_value"), QStringLiteral("card_tool"), QStringLiteral("goods_rebate"),
                      QStringLiteral("room_rebate"), QStringLiteral("opening_presents"), QStringLiteral("recharge_rules")});
        Grade g;
        g.at = rowPlace(t);
        g.name = text(t, "name");
        g.cardFee = amount(t, "card_fee");
        g.minimumRecharge = amount(t, "minimum_recharge");
        g.storedValue = yesNo(t, "stored_value", false);
        // card_tool defaults to 9, and both rebates default to 100.
        g.cardTool = cardTool(t, "card_tool", 9);
        g.goodsRebate = amount(t, "goods_rebate", Fixed2::fromWhole(100));
        g.roomRebate = amount(t, "room_rebate", Fixed2::fromWhole(100));
        g.openingPresents = inlineRows(t, "opening_presents", &Reader::presentGoods);
        g.rechargeRules = inlineRows(t, "recharge_rules", &Reader::rechargeRule);
        return g;
    }

    MemberCards cards(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("grade"), QStringLiteral("card_tool")});
        MemberCards c;
        c.at = rowPlace(t);
        c.first = text(t, "first");
        c.last = text(t, "last", false);
        c.grade = text(t, "grade");
        c.cardTool = cardTool(t, "card_tool", 9);
        return c;
    }

    RoomArea roomArea(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("name")});
        return {rowPlace(t), text(t, "name")};
    }

    Room room(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("spell"), QStringLiteral("area"),
                      QStringLiteral("type"), QStringLiteral("address")});
        return {rowPlace(t),     text(t, "id"),          text(t, "name"),          text(t, "spell", false),
                text(t, "area"), text(t, "type", false), text(t, "address", false)};
    }

    PayType payType(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("value"), QStringLiteral("name"), QStringLiteral("in_use"),
                      QStringLiteral("pays_extensions"), QStringLiteral("online")});
        PayType p;
        p.at = rowPlace(t);
        p.value = wholeNumber(t, "value", 0, true);
        p.name = text(t, "name");
        p.inUse = yesNo(t, "in_use", true);
        p.paysExtensions = yesNo(t, "pays_extensions", true);
        // Without `online` the value is 0. The words map to 1, 2 and 3.
        p.online = choice(t, "online", {{QStringLiteral("alipay"), 1}, {QStringLiteral("wechat"), 2}, {QStringLiteral("app"), 3}},
                          0);
        return p;
    }

    CardTool cardToolRow(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("id"), QStringLiteral("name")});
        // The id is required and must be a card tool from 0 to 21.
        return {rowPlace(t), cardTool(t, "id", 0, true), text(t, "name")};
    }

    WorkstationCardTool workstationCardTool(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("sort"), QStringLiteral("tool"), QStringLiteral("remark"), QStringLiteral("hot_key")});
        // Built once and shared by every call.
        static const QHash<QString, int> sorts = {{QStringLiteral("discount"), 0}, {QStringLiteral("member"), 1},
                                                  {QStringLiteral("integral"), 2}, {QStringLiteral("staff"), 3},
                                                  {QStringLiteral("crm"), 4},      {QStringLiteral("self_help"), 5},
                                                  {QStringLiteral("deposit"), 6}};
        static const QHash<QString, int> hotKeys = [] {
            // The empty word maps to 0, which means no hot key. F1 to F12 map to 1 to 12, and
            // lowercase "f5" is refused.
            QHash<QString, int> keys{{QString(), 0}};
            for (int f = 1; f <= 12; ++f)
                keys.insert(QStringLiteral("F%1").arg(f), f);
            return keys;
        }();
        WorkstationCardTool c;
        c.at = rowPlace(t);
        c.cardSort = choice(t, "sort", sorts, 0, true);
        c.tool = cardTool(t, "tool", 0, true);
        c.remark = text(t, "remark", false);
        const int f = choice(t, "hot_key", hotKeys, 0);
        // The key is rebuilt from its number, so "F5" comes back as "F5" and "" comes back empty.
        c.hotKey = f == 0 ? QString() : QStringLiteral("F%1").arg(f);
        return c;
    }

    WorkstationPort workstationPort(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("tool"), QStringLiteral("port")});
        return {rowPlace(t), cardTool(t, "tool", 0, true), text(t, "port")};
    }

    Workstation workstation(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("address"), QStringLiteral("name"), QStringLiteral("warehouse"), QStringLiteral("login"),
                      QStringLiteral("call_board_area"), QStringLiteral("print_take_out"), QStringLiteral("print_online"),
                      QStringLiteral("card_device"), QStringLiteral("card_tools"), QStringLiteral("ports")});
        Workstation w;
        w.at = rowPlace(t);
        w.address = text(t, "address");
        w.name = text(t, "name");
        // warehouse is a required whole number.
        w.warehouse = wholeNumber(t, "warehouse", 0, true);
        // Without `login` the default is password (0).
        w.loginType = choice(t, "login", {{QStringLiteral("password"), 0}, {QStringLiteral("card"), 1}}, 0);
        w.callBoardArea = text(t, "call_board_area", false);
        w.printTakeOut = yesNo(t, "print_take_out", true);
        w.printOnline = yesNo(t, "print_online", true);
        w.simulatedCards =
            choice(t, "card_device", {{QStringLiteral("hardware"), 0}, {QStringLiteral("simulator"), 1}}, 0) == 1;
        w.cardTools = inlineRows(t, "card_tools", &Reader::workstationCardTool);
        w.ports = inlineRows(t, "ports", &Reader::workstationPort);
        return w;
    }

    TemplateBinding binding(const toml::table &t)
    {
        onlyKnown(t, {QStringLiteral("bill_sort"), QStringLiteral("name"), QStringLiteral("file")});
        // bill_sort, name and file are all required.
        return {rowPlace(t), wholeNumber(t, "bill_sort", 0, true), text(t, "name"), text(t, "file")};
    }
};

QString tooLarge()
{
    // The limit in whole MiB, worked out from the byte constant: 16.
    return QStringLiteral("larger than %1 MiB: no venue file is").arg(kMostVenueFileBytes / (1024 * 1024));
}

// Why the file at `path` is no venue file to read, or nothing when it is a
// regular file within the limit. Asked of the file's kind without opening
// it: opening a named pipe for reading waits for a writer, and a device
// never ends.
QString unreadable(const QString &path)
{
    // The error_code forms report failure without throwing. A failed status reaches the default
    // case, which gives the error's message.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path.toStdString(), error);
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        break;
    case std::filesystem::file_type::not_found:
        return QStringLiteral("no such file");
    case std::filesystem::file_type::directory:
        return QStringLiteral("a folder, not a file");
    case std::filesystem::file_type::fifo:
        return QStringLiteral("a named pipe, not a file");
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return QStringLiteral("a device, not a file");
    case std::filesystem::file_type::socket:
        return QStringLiteral("a socket, not a file");
    default:
        return QStringLiteral("cannot read the file: ") + QString::fromStdString(error.message());
    }
    // The size is asked separately and can still fail, for example when the file is removed
    // between the two calls.
    const std::uintmax_t size = std::filesystem::file_size(path.toStdString(), error);
    if (error)
        return QStringLiteral("cannot read the file: ") + QString::fromStdString(error.message());
    if (size > static_cast<std::uintmax_t>(kMostVenueFileBytes))
        return tooLarge();
    return {};
}

} // namespace

std::optional<Venue> readVenueFile(const QString &path, QList<Refusal> *refusals)
{
    // A folder stands for the venue.toml inside it.
    const QString file = QFileInfo(path).isDir() ? path + QStringLiteral("/venue.toml") : path;
    if (const QString reason = unreadable(file); !reason.isEmpty()) {
        refusals->append({{file, 0}, reason});
        return std::nullopt;
    }
    // Opened without waiting, and asked again what it is once open: a path
    // changed into a named pipe since it was looked at never holds the load.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    // fstat examines the object actually opened, not whatever the path names now.
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const QString reason = fd < 0 ? QStringLiteral("cannot read the file: ") + QString::fromLocal8Bit(std::strerror(errno))
                                      : QStringLiteral("not a regular file");
        refusals->append({{file, 0}, reason});
        // The descriptor is closed only when open gave one.
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QFile f;
    // With AutoCloseHandle, the QFile closes the descriptor once it has opened it. When opening
    // fails, the descriptor is still ours and is closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refusals->append({{file, 0}, QStringLiteral("cannot read the file: ") + f.errorString()});
        return std::nullopt;
    }
    // One byte past the limit tells a file that grew since it was measured.
    const QByteArray bytes = f.read(kMostVenueFileBytes + 1);
    if (bytes.size() > kMostVenueFileBytes) {
        refusals->append({{file, 0}, tooLarge()});
        return std::nullopt;
    }
    try {
        // The file name is given to the parser as the source path, so parse errors carry it.
        const toml::table root = toml::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                             file.toStdString());
        // Refusals from reading the rows go to the caller's list, while the Venue is returned all
        // the same.
        return Reader(file, refusals).read(root);
    } catch (const toml::parse_error &e) {
        // A parse error refuses the whole file at the line where the error begins.
        refusals->append({{file, static_cast<int>(e.source().begin.line)},
                          QStringLiteral("not TOML as written: ") + fromUtf8(e.description())});
        return std::nullopt;
    }
}
