#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace dc::deposit {

// A titled group of options of which at most one is chosen; none is chosen
// until the program or the operator picks one.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString &title, int columns = 1, QWidget *parent = nullptr);

    // Replaces the options; none is chosen afterwards.
    void setItems(const QStringList &items);
    int count() const;
    QRadioButton *item(int index) const;
    // The chosen option, -1 when none.
    int itemIndex() const;
    // Chooses the option; an index outside the options chooses none.
    void setItemIndex(int index);

Q_SIGNALS:
    void itemChosen(int index);

private:
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    int m_columns;
};

} // namespace dc::deposit
