#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace dc {
class DataGrid;
}

namespace dc::deposit {

// The buttons at the foot of a catalogue page of the settings window: add,
// modify or delete the grid's row in the fields below it, save or cancel
// the edit, close the window.
struct EditPageButtons {
    QPushButton *add = nullptr;
    QPushButton *modify = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *save = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *exit = nullptr;
};

// What a catalogue page does when its grid's row changes and on its
// buttons; a double click on a row modifies it when `modifyOnDoubleClick`.
struct EditPageActions {
    std::function<void()> rowChanged;
    std::function<void()> add;
    std::function<void()> modify;
    std::function<void()> remove;
    std::function<void()> save;
    std::function<void()> cancel;
    bool modifyOnDoubleClick = true;
};

// Adds the buttons to `root`, right-aligned after `leading` (when given),
// and connects them and `grid` to `actions`.
EditPageButtons addEditButtons(QWidget *page, QBoxLayout *root, DataGrid *grid, const EditPageActions &actions,
                               QPushButton *leading = nullptr);

// Browsing enables the `browsing` widgets and disables the `editing` ones;
// editing does the opposite.
void setEditing(bool editing, std::initializer_list<QWidget *> browsing, std::initializer_list<QWidget *> editingOnly);

// Asks before a catalogue row is deleted: "是否确定要删除<what>【<name>】?".
bool confirmDelete(const QString &what, const QString &name);

} // namespace dc::deposit
