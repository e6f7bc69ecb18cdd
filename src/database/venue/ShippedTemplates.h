#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace dc::db::venue {

// A print template the program ships in its print folder, and the bill
// sort it prints.
struct ShippedTemplate {
    int billSort;
    QString name;
    QString file;
};

// Every bill sort the program prints, with its shipped template.
const QList<ShippedTemplate> &shippedTemplates();

// Binds each shipped template to its bill sort where the venue has no
// binding for that sort; a venue's own binding stays. Returns the sorts bound.
int bindShippedTemplates(const QSqlDatabase &db);

} // namespace dc::db::venue
