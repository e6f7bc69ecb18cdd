/*
 * Keeps CodeItems parallel to the combo box's items: FillFromSQL and Clear change both together,
 * and GetSelectedCode and IndexOfItem read codes by item position.
 */
#include "core/controls/ComboBoxCode.h"

#include "core/SqlRoutines.h"

namespace dc {

TComboBoxCode::TComboBoxCode(QWidget *parent)
    : QComboBox(parent)
    , m_db(acnRAZCharge())
{
}

void TComboBoxCode::FillFromSQL(const QString &sql, const QVariantList &args, bool addAll)
{
    // The query runs before Clear, so a thrown failure leaves the old items and codes in place.
    QSqlQuery q = db::exec(m_db, sql, args);
    Clear();
    bool first = true;
    while (q.next()) {
        // "全部" is added only when the first row arrives, so an empty result leaves the box empty
        // even with addAll.
        if (first && addAll) {
            CodeItems << QStringLiteral("全部");
            addItem(QStringLiteral("全部"));
            setCurrentIndex(0);
        }
        first = false;
        CodeItems << q.value(0).toString();
        addItem(q.value(1).toString());
    }
}

QString TComboBoxCode::GetSelectedCode() const
{
    const int i = currentIndex();
    return i < 0 || i >= CodeItems.size() ? QString() : CodeItems.at(i);
}

int TComboBoxCode::IndexOfItem(const QString &code, const QString &text) const
{
    const int byText = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return byText >= 0 && byText == CodeItems.indexOf(code) ? byText : -1;
}

void TComboBoxCode::Clear()
{
    clear();
    CodeItems.clear();
}

} // namespace dc
