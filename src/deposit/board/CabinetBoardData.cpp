/*
 * Reads what the cabinet board needs from the database and does the board's tile arithmetic. load
 * first brings the expiry marks up to date, then reads the filtered cabinets into m_cabinets,
 * reusing the rows of the last load. loadAreas fills m_areas with an all-areas entry first, and
 * goodsOf and search run their own queries. The static helpers turn a tile area into a grid, a
 * record number into a page and tile, and an arrow key into a target tile; all numbers are
 * 1-based, with 0 meaning none. Until load succeeds, pageCount and recordOf answer as for an empty
 * board.
 */
#include "deposit/board/CabinetBoardData.h"

#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "deposit/board/BoardQueries.h"

#include <QSqlQuery>

namespace dc::deposit {

namespace {

// The texts of BL_V_Cabinet's CabinetStateName, by state 1..4.
const QStringList kStateNames = {QStringLiteral("空闲"), QStringLiteral("使用"), QStringLiteral("过期"),
                                 QStringLiteral("预过期")};

} // namespace

BoardGrid CabinetBoardData::gridFor(const QSize &tileArea)
{
    // Only whole tiles count: a 700 x 300 area gives 700 / 138 = 5 columns and 300 / 92 = 3 rows;
    // a negative size counts as 0.
    return BoardGrid{qMax(0, tileArea.width()) / kTileStepX, qMax(0, tileArea.height()) / kTileStepY};
}

QString CabinetBoardData::stateName(int state)
{
    // value() returns a default-constructed string when the index is out of range, instead of
    // asserting as at() would.
    return kStateNames.value(state - 1);
}

bool CabinetBoardData::load(int state, int areaId, bool *expiryFailed)
{
    *expiryFailed = false;
    const db::BoardRefreshStart start = db::ReadBoardRefreshStart(m_db);
    // With no enabled cabinet, the list is cleared and neither the expiry marking nor the cabinet
    // query runs.
    if (start.enabledCabinets == 0) {
        m_cabinets.clear();
        return false;
    }
    *expiryFailed = !db::MarkExpiryWhenDue(m_db, start).ok();

    const db::BoundSql cabinets = boardCabinetsQuery(state, areaId);
    try {
        QSqlQuery q = db::exec(m_db, cabinets.sql, cabinets.args);
        // A refresh mostly reads the cabinets it read last time: the rows
        // are overwritten in place and a text kept while it is unchanged,
        // rather than thousands of texts being kept anew on every refresh.
        const auto keepOrTake = [](QString &kept, QString read) {
            if (kept != read)
                kept = std::move(read);
        };
        qsizetype n = 0;
        while (q.next()) {
            // A row is added only when this load has more rows than the last; rows that already
            // exist are reused by index.
            if (n == m_cabinets.size())
                m_cabinets.emplaceBack();
            CabinetRow &row = m_cabinets[n++];
            row.id = q.value(0).toInt();
            keepOrTake(row.name, q.value(1).toString().trimmed());
            row.state = q.value(2).toInt();
            keepOrTake(row.areaName, q.value(3).toString().trimmed());
        }
        // Drops the rows left over from a longer earlier load.
        m_cabinets.resize(n);
    } catch (const db::SqlFailure &) {
        m_cabinets.clear(); // never a mix of two loads
        throw;
    }
    return true;
}

int CabinetBoardData::pageCount(int perPage) const
{
    if (perPage <= 0)
        return 0;
    // An empty load still counts as one page: 0 cabinets give max(-1, 0) / 25 + 1 = 1, 25 give 24
    // / 25 + 1 = 1, and 26 give 25 / 25 + 1 = 2.
    return int(qMax<qsizetype>(m_cabinets.size() - 1, 0) / perPage + 1);
}

std::pair<int, int> CabinetBoardData::pageAndIndexOf(int recordNo, int perPage)
{
    if (perPage <= 0 || recordNo <= 0)
        return {0, 0};
    // Record 26 with 25 per page lands on page 25 / 25 + 1 = 2, at tile 25 % 25 + 1 = 1.
    return {(recordNo - 1) / perPage + 1, (recordNo - 1) % perPage + 1};
}

int CabinetBoardData::recordOf(int cabinetId) const
{
    // A linear scan; the first cabinet with that id gives the answer.
    for (qsizetype i = 0; i < m_cabinets.size(); ++i)
        if (m_cabinets[i].id == cabinetId)
            return int(i + 1);
    return 0;
}

void CabinetBoardData::loadAreas()
{
    // The -1 entry matches the value that load's areaId takes to mean no filter.
    m_areas = {AreaRow{-1, QStringLiteral("全部区域")}};
    const db::BoundSql areas = boardAreasQuery();
    QSqlQuery q = db::exec(m_db, areas.sql, areas.args);
    while (q.next())
        m_areas << AreaRow{q.value(0).toInt(), q.value(1).toString().trimmed()};
}

int CabinetBoardData::lastAreaPageFor(int areaRows)
{
    if (areaRows <= 0)
        return 0;
    // Ceiling division less one, so pages are 0-based: 7 areas give page 0, and 8 give (8 + 6) / 7
    // - 1 = 1.
    return (areaRows + kAreaButtons - 1) / kAreaButtons - 1;
}

int CabinetBoardData::areaButtonHeight(const QString &areaName)
{
    const int chars = int(areaName.size());
    // Names of up to 4 characters get the standard height; a 6-character name gets (6 - 4) * 20 +
    // 81 = 121.
    return chars > 4 ? (chars - 4) * 20 + 81 : kAreaButtonHeight;
}

QString CabinetBoardData::verticalCaption(const QString &areaName)
{
    QString out;
    // Each character is followed by a newline, the last one included, so "AB" becomes "A\nB\n".
    for (const QChar c : areaName)
        out += c + QStringLiteral("\n");
    return out;
}

QList<CabinetGoodsRow> CabinetBoardData::goodsOf(int cabinetId, Fixed2 *sum) const
{
    QList<CabinetGoodsRow> rows;
    *sum = Fixed2();
    const db::BoundSql goods = boardCabinetGoodsQuery(cabinetId);
    QSqlQuery q = db::exec(m_db, goods.sql, goods.args);
    while (q.next()) {
        // The end date is kept as the raw QVariant; converting it is left to the goods model.
        CabinetGoodsRow r{q.value(0).toString(), Fixed2::fromVariant(q.value(1)), q.value(2).toString(), q.value(3)};
        *sum += r.balance;
        rows << r;
    }
    return rows;
}

QList<CabinetSearchRow> CabinetBoardData::search(int field, const QString &text) const
{
    // The operator's text is passed, with the limits that searchTexts gives, to
    // db::requireOutsideText before any query is built.
    db::requireOutsideText(searchTexts(field, text));
    std::optional<QString> namePart;
    std::optional<int> state;
    if (field == 0)
        namePart = text;
    else if (field == 1 && kStateNames.contains(text))
        state = int(kStateNames.indexOf(text)) + 1;
    const db::BoundSql found = boardCabinetSearchQuery(m_db, namePart, state);
    QList<CabinetSearchRow> rows;
    QSqlQuery q = db::exec(m_db, found.sql, found.args);
    while (q.next())
        rows << CabinetSearchRow{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                 q.value(2).toString().trimmed(), q.value(3).toInt()};
    return rows;
}

QList<db::OutsideText> CabinetBoardData::searchTexts(int field, const QString &text)
{
    // Only the name search takes free text; the state search compares its text with the fixed
    // names.
    if (field != 0)
        return {};
    return {{QStringLiteral("寄存柜名称"), text, 20}};
}

int CabinetBoardData::arrowTarget(int key, int i, const BoardGrid &grid, const std::function<bool(int)> &hasCabinet)
{
    const int C = grid.cols, R = grid.rows, P = grid.perPage();
    // Tiles are numbered 1 to P row by row, C to a row; a tile below 1 or an empty grid has no
    // target.
    if (i < 1 || P <= 0)
        return 0;
    auto pick = [&](int t) { return t >= 1 && t <= P && hasCabinet(t) ? t : 0; };
    switch (key) {
    case Qt::Key_Left:
        // Left goes to the previous tile without asking hasCabinet; tile 1 has no target.
        return i != 1 ? i - 1 : 0;
    case Qt::Key_Right:
        return i != P ? pick(i + 1) : 0;
    case Qt::Key_Up: {
        if (i == 1)
            return 0;
        if (i > C)
            return i - C;
        // Up from the top row wraps to the bottom row of the same column: on a 5 x 5 grid, i = 3
        // gives t = 3 + 20 = 23.
        const int t = i + (R - 1) * C;
        if (t > P)
            return 0;
        if (const int hit = pick(t))
            return hit;
        // When tile t is empty, t - C + 1 is tried instead, which is 19 in the 5 x 5 example.
        return pick(t - C + 1);
    }
    case Qt::Key_Down: {
        if (i == P)
            return 0;
        // Down from the bottom row wraps to the top row: on a 5 x 5 grid, i = 22 gives 22 % 5 = 2,
        // and that tile is not checked.
        if (i + C > P)
            return i % C;
        const int t = i + C;
        if (const int hit = pick(t))
            return hit;
        // When the tile below is empty, t % C + 1 is tried: i = 7 gives t = 12, then 12 % 5 + 1 =
        // 3.
        return pick(t % C + 1);
    }
    default:
        return 0;
    }
}

} // namespace dc::deposit
