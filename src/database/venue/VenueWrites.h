#pragma once

#include "database/venue/VenueLoad.h"
#include "database/venue/VenueRows.h"

// The writes of a venue load, section by section, inside the load's
// transaction and after its checks passed.
namespace dc::db::venue {

// Rows a section added and updated, for the load's summary.
struct Tally {
    int added = 0;
    int updated = 0;
    void count(const WrittenRow &row);
    QString line(const QString &what) const;
};

class VenueWriter {
public:
    VenueWriter(const QSqlDatabase &db, const Venue &venue, const LoadSettings &settings)
        : m_db(db), m_venue(venue), m_settings(settings)
    {
    }

    // In this order: what a later section refers to comes first.
    void writeParameters();
    void writeWarehouses();
    void writeGoods();
    void writeRightGroups();
    void writeGrades();
    void writeCards();
    void writeRooms();
    void writePayTypes();
    void writeWorkstations();
    void writeTemplates();

    const QStringList &written() const { return m_written; }

private:
    const QSqlDatabase &m_db;
    const Venue &m_venue;
    const LoadSettings &m_settings;
    QStringList m_written;

    QVariant goodsId(const QString &code) const;
    QVariant areaId(const QString &name) const;
    // The shop number the program takes for this venue, as the parameters now stand.
    QString shopNumberTaken() const;
    // The presents under one parent row become `presents`.
    void writePresentGoods(const QString &table, const QString &idColumn, const QString &parentColumn,
                           const QVariant &parent, const QList<PresentGoods> &presents);
    void writeRechargeRules(const QVariant &grade, const QList<RechargeRule> &rules);
};

} // namespace dc::db::venue
