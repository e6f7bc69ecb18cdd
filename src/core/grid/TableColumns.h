#pragma once

#include <QList>

class QTableView;

namespace dc {

// Sets each shown column of a plain table to the width of its title and its
// widest cell, with some air, as styled headers draw titles edge to edge.
// The last shown column is left to stretch over what is left; the columns in
// `keep` keep their width.
void FitTableColumns(QTableView *table, const QList<int> &keep = {});

} // namespace dc
