#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

class QTableView;

namespace dc {

class LookupRowsModel;
class LookupSearchProxy;

// A column of the lookup's drop-down list.
struct TDictionaryExColumn {
    QString FieldName;
    QString Caption;            // the field name when empty
    int Width = 64;
    bool Visible = true;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The chosen row: field names and trimmed values of the drop-down's columns.
class TResultRec {
public:
    QStringList FieldNames;
    QStringList Values;

    int Count() const { return int(Values.size()) - 1; }   // the last index
    // Throws std::out_of_range "Array slop over, Error index [i]." outside 0..Count().
    QString Value(int index) const;
    // The first value whose field name matches in any letter case; empty when none.
    QString ValueByName(const QString &fieldName) const;
};

// A lookup failure that the window reports: a missing index field, connection or SQL.
class LookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TDictionaryExPosition { dpDesigned, dpRightBottom, dpFollowEdit };

// The drop-down window: a list that never takes the keyboard focus.
class TDictionaryExForm : public QWidget {
    Q_OBJECT
public:
    explicit TDictionaryExForm(QWidget *owner);
    QTableView *dbgrd_Dictionary;
};

// The lookup edit: the operator types letters or digits, a drop-down list
// shows the rows of the lookup query whose first index field contains them
// (any letter case), arrows move in it and Enter or a click takes a row. The
// edit then shows the row's first column, SelectedValue holds its
// ValueFieldName value, OnSelected gets every column's value and the focus
// moves on to NextControl. The rows are loaded once per OpenLookup (every
// click on the edit); typing filters them in memory.
class TDictionaryExEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDictionaryExEdit(QWidget *parent = nullptr);
    ~TDictionaryExEdit() override;

    QList<TDictionaryExColumn> Columns;
    QString SQL;                 // the lookup query, values as `?`
    QVariantList SQLArgs;        // bound to SQL in order
    QString ValueFieldName;
    QString SelectedValue;
    // Under the edit unless a window places it elsewhere; always on the screen.
    TDictionaryExPosition DictionaryExPosition = dpFollowEdit;
    int PositionX = 0;
    int PositionY = 0;
    QPointer<QWidget> NextControl;
    QPointer<QWidget> PriorControl;

    // The shared connection unless set.
    void setConnection(const QSqlDatabase &db);

    // Field names separated by ";": the rows are sorted by all of them, the
    // first is searched.
    void setIndexFieldName(const QString &names);
    QString IndexFieldName() const { return m_indexFieldName; }

    bool Active() const { return m_active; }
    // Loads (true) or drops (false) the rows; load failures are thrown.
    void setActive(bool active);

    // Loads the rows: LookupError for a blank IndexFieldName, a missing
    // connection or SQL, or a column that names no field of the query;
    // db::SqlFailure for a failing query.
    void OpenLookup();
    // Closes the drop-down, empties the text and drops the rows (before the
    // window gives the edit another query).
    void ResetLookup();

    bool isDroppedDown() const;
    TDictionaryExForm *dropDown() const { return m_form; }
    int currentRow() const;            // in the drop-down as shown; -1 when none

Q_SIGNALS:
    void OnSelected(const dc::TResultRec &result);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    static bool isOpeningKey(const QKeyEvent *event);
    bool runReporting(const std::function<void()> &action);
    void ensureForm();
    void openDropDown(bool byKey);
    void closeDropDown(bool chosen);
    void search(const QString &text);
    void takeCurrentRow();
    void moveRow(int delta);
    void focusIfPossible(QWidget *w);

    QSqlDatabase m_db;
    QString m_indexFieldName;
    QStringList m_indexFields;
    bool m_active = false;
    QString m_textBeforeOpening;
    TDictionaryExForm *m_form = nullptr;
    LookupRowsModel *m_rows;
    LookupSearchProxy *m_search;
    TResultRec m_result;
};

} // namespace dc
