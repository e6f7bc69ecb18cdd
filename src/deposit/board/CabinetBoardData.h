#pragma once

#include "database/engine/Fixed2.h"
#include "database/shared/TextParam.h"

#include <QVariant>
#include <QList>
#include <QSize>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace dc::deposit {

// A cabinet of the board. A refresh reads thousands of them to show a
// page of 25, so a row holds only what paging and the tiles need; what the
// info panel shows of the selected one is derived at selection.
struct CabinetRow {
    int id = 0;
    QString name;
    int state = 0;
    QString areaName;
};

struct AreaRow {
    int id = -1;
    QString name;
    bool operator==(const AreaRow &) const = default;
};

struct CabinetGoodsRow {
    QString materialName;
    Fixed2 balance;
    QString signName;
    // As read: a refresh compares it, and only a grid being built converts
    // it (db::toDateTime), which costs the local time zone's rules per value.
    QVariant endDate;
    bool operator==(const CabinetGoodsRow &) const = default;
};

struct CabinetSearchRow {
    QString name;
    QString areaName;
    QString stateName;
    int id = 0;
};

struct BoardGrid {
    int cols = 0;
    int rows = 0;
    int perPage() const { return cols * rows; }
};

// What the cabinet board decides without its widgets: the tile grid for a
// size, the cabinets of a load, paging, area pages, arrow keys, the goods
// of a cabinet and the cabinet search. All SQL values are bound.
class CabinetBoardData {
public:
    static constexpr int kTileStepX = 138;
    static constexpr int kTileStepY = 92;
    static constexpr int kAreaButtons = 7;
    static constexpr int kAreaButtonHeight = 69;

    explicit CabinetBoardData(QSqlDatabase db) : m_db(std::move(db)) {}

    static BoardGrid gridFor(const QSize &tileArea);

    // The name of a cabinet state (1 free .. 4 about to expire), empty for
    // any other value.
    static QString stateName(int state);

    // Loads the enabled cabinets, `state` and `areaId` -1 meaning no filter.
    // Before it the expiry marks are brought up to date when the venue's
    // marking is due, once a minute (not when there is no enabled cabinet
    // at all); `expiryFailed` tells that this failed.
    // Database failures throw db::SqlFailure. False when no cabinet at all
    // is enabled.
    bool load(int state, int areaId, bool *expiryFailed);
    const QList<CabinetRow> &cabinets() const { return m_cabinets; }
    // Pages of `perPage` tiles; an empty load is one empty page.
    int pageCount(int perPage) const;
    // The record number `recordNo` (1-based) as page (1-based) and tile index.
    static std::pair<int, int> pageAndIndexOf(int recordNo, int perPage);
    // Record number (1-based) of a cabinet of the last load, 0 when absent.
    int recordOf(int cabinetId) const;

    // The area list: "全部区域" (-1) and every area.
    void loadAreas();
    const QList<AreaRow> &areas() const { return m_areas; }
    // Highest area page: every page, the last included, holds at least one area.
    static int lastAreaPageFor(int areaRows);
    // Height of the button of an area name written one character a line.
    static int areaButtonHeight(const QString &areaName);
    // The caption of an area button: one character per line.
    static QString verticalCaption(const QString &areaName);

    // The goods a cabinet holds (in deposit or expired) and their sum.
    QList<CabinetGoodsRow> goodsOf(int cabinetId, Fixed2 *sum) const;

    // The cabinet search: field 0 by name (part of it), 1 by state text
    // ("空闲", "使用", "过期", "预过期"; anything else: no condition).
    QList<CabinetSearchRow> search(int field, const QString &text) const;
    // What that search takes from the operator, with its column, for the
    // search's edge: the name typed (field 0).
    static QList<db::OutsideText> searchTexts(int field, const QString &text);

    // The tile that an arrow key selects from tile `i`; 0 for none.
    // `hasCabinet(n)` tells whether tile n shows a cabinet.
    static int arrowTarget(int key, int i, const BoardGrid &grid, const std::function<bool(int)> &hasCabinet);

private:
    QSqlDatabase m_db;
    QList<CabinetRow> m_cabinets;
    QList<AreaRow> m_areas;
};

} // namespace dc::deposit
