/*
 * Builds each option group on a QButtonGroup whose button ids equal the option positions, so the
 * checked id is the chosen option and -1 means none. Options are laid out row by row across the
 * given number of columns, and a click on an option is passed on as itemChosen with its position.
 */
#include "deposit/cabinets/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace dc::deposit {

RadioGroup::RadioGroup(const QString &title, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this)), m_columns(columns)
{
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::itemChosen);
}

void RadioGroup::setItems(const QStringList &items)
{
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        // Position i goes to row i / columns and column i % columns: with 3 columns, option 4
        // lands at row 1, column 1.
        m_layout->addWidget(b, i / m_columns, i % m_columns);
    }
}

int RadioGroup::count() const
{
    return int(m_group->buttons().size());
}

QRadioButton *RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QRadioButton *b = item(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: let go to clear it.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

} // namespace dc::deposit
