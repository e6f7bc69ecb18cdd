#pragma once

#include <QComboBox>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace dc {

// A drop-down list whose items carry codes: CodeItems holds one code per
// item, in the same order (form code gives both lists together).
class TComboBoxCode : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBoxCode(QWidget *parent = nullptr);

    QStringList CodeItems;

    // The connection of FillFromSQL; the shared connection unless set.
    void setConnection(const QSqlDatabase &db) { m_db = db; }

    // Items from the first two columns of `sql` (code, text), with "全部"
    // (code "全部") first and selected when `addAll` and there are rows.
    // Throws db::SqlFailure.
    void FillFromSQL(const QString &sql, const QVariantList &args = {}, bool addAll = false);
    // The code of the selected item; empty when none is selected or it has no code.
    QString GetSelectedCode() const;
    // The position of the first item with `text`, when that is also the
    // position of the first `code`; else -1.
    int IndexOfItem(const QString &code, const QString &text) const;
    // Empties the items and the codes together.
    void Clear();

private:
    QSqlDatabase m_db;
};

} // namespace dc
