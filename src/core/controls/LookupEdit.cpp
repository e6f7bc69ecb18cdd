/*
 * A line edit that looks a value up among rows loaded by an SQL query and shows them in a
 * frameless drop-down table beside it. OpenLookup runs SQL, maps each configured column to a
 * result field and sorts the rows by the IndexFieldName fields into LookupRowsModel. The grid sees
 * these rows through LookupSearchProxy, which filters them by the first index field as the
 * operator types. keyPressEvent opens the list and routes keys to it, while closeDropDown and
 * focusOutEvent turn the current row into m_result, the text, SelectedValue and OnSelected. Lookup
 * errors reach the operator through runReporting.
 */
#include "core/controls/LookupEdit.h"

#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/WindowFit.h"
#include "core/grid/ColumnFit.h"
#include "database/engine/Sql.h"

#include <QAbstractTableModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace dc {

// The loaded rows, shown through the drop-down's columns.
class LookupRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // rows hold every query field by its result position, while columns are only the configured
    // subset and reach their field through columnFields, so the column order need not match the
    // field order.
    QList<TDictionaryExColumn> columns;
    QStringList fieldNames;
    QVector<QVector<QVariant>> rows;
    QVector<int> columnFields;   // field of each column

    // Matching ignores letter case and the first match wins; -1 means no field of that name, which
    // every caller checks.
    int fieldIndex(const QString &name) const
    {
        for (int i = 0; i < fieldNames.size(); ++i) {
            if (fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // Wraps the change in begin/endResetModel so the proxy and grid drop their indexes before the
    // data under them changes.
    void reset(std::function<void()> change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(columns.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Each column shows its own field through columnFields, as text, aligned by that column's
        // Alignment.
        if (role == Qt::DisplayRole)
            return rows.at(index.row()).at(columnFields.at(index.column())).toString();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(columns.at(index.column()).Alignment);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            const TDictionaryExColumn &c = columns.at(section);
            // A column with no caption is headed by its field name.
            return c.Caption.isEmpty() ? c.FieldName : c.Caption;
        }
        return QAbstractTableModel::headerData(section, o, role);
    }
};

// Keeps the rows whose searched field contains the text, in any letter case.
class LookupSearchProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // field is a position in the rows, not a column; invalidateFilter reruns filterAcceptsRow over
    // every row.
    void setSearch(int field, const QString &text)
    {
        m_field = field;
        m_text = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        // Empty text or an unknown field (-1) keeps every row; otherwise a row matches when the
        // text appears anywhere in the field, so "12" matches "A120".
        if (m_text.isEmpty() || m_field < 0)
            return true;
        // The static_cast relies on the source being the LookupRowsModel set in the edit's
        // constructor.
        const auto *rows = static_cast<const LookupRowsModel *>(sourceModel());
        return rows->rows.at(sourceRow).at(m_field).toString().contains(m_text, Qt::CaseInsensitive);
    }

private:
    int m_field = -1;
    QString m_text;
};

namespace {

// The list's height is fixed; its width is the sum of the column widths plus kDropDownExtraWidth,
// so columns of 100 and 200 give 323.
constexpr int kDropDownHeight = 218;
constexpr int kDropDownExtraWidth = 23;

// The first field that differs decides the order. Values QVariant cannot order, such as different
// types, are compared as strings, and rows equal on every field give false, so stable_sort keeps
// the query's order for them. Example: fields {0,1} with rows (1,"b") and (1,"a") tie on field 0,
// and field 1 puts (1,"a") first.
bool lessByFields(const QVector<QVariant> &a, const QVector<QVariant> &b, const QVector<int> &fields)
{
    for (const int f : fields) {
        const QVariant &x = a.at(f);
        const QVariant &y = b.at(f);
        const QPartialOrdering o = QVariant::compare(x, y);
        if (o == QPartialOrdering::Less)
            return true;
        if (o == QPartialOrdering::Greater)
            return false;
        if (o == QPartialOrdering::Unordered) {
            const int c = x.toString().compare(y.toString());
            if (c != 0)
                return c < 0;
        }
    }
    return false;
}

} // namespace

QString TResultRec::Value(int index) const
{
    if (index < 0 || index > Count())
        throw std::out_of_range(QStringLiteral("Array slop over, Error index [%1].").arg(index).toStdString());
    return Values.at(index);
}

QString TResultRec::ValueByName(const QString &fieldName) const
{
    // Matching ignores letter case; an unknown name gives an empty string, and value() also gives
    // one if Values is shorter than FieldNames.
    for (int i = 0; i < FieldNames.size(); ++i) {
        if (FieldNames.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return Values.value(i);
    }
    return {};
}

TDictionaryExForm::TDictionaryExForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , dbgrd_Dictionary(new QTableView(this))
{
    // As a tool window that neither takes focus nor activates on show, the list leaves the
    // keyboard with the edit, so every key reaches TDictionaryExEdit::keyPressEvent even while it
    // is open.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(433, kDropDownHeight);
    dbgrd_Dictionary->setFocusPolicy(Qt::NoFocus);
    dbgrd_Dictionary->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrd_Dictionary->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrd_Dictionary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is six pixels taller than a line of the form's font.
    dbgrd_Dictionary->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The list never has the focus, so its current row is painted as if it had:
    // the operator sees which row Enter takes before moving.
    QPalette p = dbgrd_Dictionary->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
    dbgrd_Dictionary->setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbgrd_Dictionary);
}

TDictionaryExEdit::TDictionaryExEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_db(acnRAZCharge())
    , m_rows(new LookupRowsModel(this))
    , m_search(new LookupSearchProxy(this))
{
    m_search->setSourceModel(m_rows);
    // Together with inputMethodEvent, which ignores composed text, this means only keyPressEvent
    // puts characters into the edit.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Text the operator changes with the list closed (a paste, a cut) no
    // longer names the chosen row; leaving the edit settles it again.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!isDroppedDown())
            SelectedValue.clear();
    });
}

TDictionaryExEdit::~TDictionaryExEdit() = default;

void TDictionaryExEdit::setConnection(const QSqlDatabase &db)
{
    m_db = db;
}

void TDictionaryExEdit::setIndexFieldName(const QString &names)
{
    m_indexFieldName = names;
    // Semicolon-separated, so "CODE;NAME" sorts by CODE and then NAME; only the first field is
    // searched as the operator types.
    m_indexFields = names.split(QLatin1Char(';'));
}

void TDictionaryExEdit::setActive(bool active)
{
    // Setting the same state again does nothing. Activating can throw LookupError, which callers
    // catch through runReporting; deactivating empties the rows but keeps the columns.
    if (active == m_active)
        return;
    if (active) {
        OpenLookup();
    } else {
        m_rows->reset([this] { m_rows->rows.clear(); });
        m_active = false;
    }
}

void TDictionaryExEdit::OpenLookup()
{
    // Each precondition throws before anything changes, so a failed open leaves the previous rows
    // in place.
    if (m_indexFieldName.trimmed().isEmpty())
        throw LookupError("IndexFieldName not allow to empty value.");
    if (!m_db.isValid() || !m_db.isOpen())
        throw LookupError("Missing connection or connectionString can not connect.");
    if (SQL.trimmed().isEmpty())
        throw LookupError("Missing SQL can not open.");

    // The query is rerun on every call, so Down and each click reload the rows.
    QSqlQuery q = db::exec(m_db, SQL, SQLArgs);
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = q.value(i);
        rows.append(row);
    }

    // A throwaway model used only for fieldIndex over the new field names, so a missing column
    // throws before the shown model changes.
    LookupRowsModel probe;
    probe.fieldNames = names;
    QVector<int> columnFields;
    for (const TDictionaryExColumn &c : Columns) {
        const int f = probe.fieldIndex(c.FieldName);
        // A column whose field is absent is an error, whereas an absent index field (below) is
        // simply left out of the sort.
        if (f < 0)
            throw LookupError(QStringLiteral("Field '%1' not found.").arg(c.FieldName).toStdString());
        columnFields << f;
    }
    QVector<int> sortFields;
    for (const QString &name : m_indexFields) {
        const int f = probe.fieldIndex(name.trimmed());
        if (f >= 0)
            sortFields << f;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&sortFields](const auto &a, const auto &b) { return lessByFields(a, b, sortFields); });

    m_rows->reset([&] {
        m_rows->columns = Columns;
        m_rows->fieldNames = names;
        m_rows->rows = rows;
        m_rows->columnFields = columnFields;
    });
    // Clearing the search makes proxy row r the same as model row r, which the setCurrentIndex at
    // the end relies on.
    m_search->setSearch(-1, {});
    m_active = true;

    ensureForm();
    QTableView *grid = m_form->dbgrd_Dictionary;
    QList<int> widths;
    for (int c = 0; c < Columns.size(); ++c) {
        grid->setColumnHidden(c, !Columns.at(c).Visible);
        widths << Columns.at(c).Width;
    }
    SetDesignedColumnWidths(grid, widths);
    FitGridColumns(grid);
    // The list opens on the chosen row; an empty edit has chosen nothing,
    // whatever value a window left behind, and opens on the first row.
    int current = 0;
    // Example: with text shown and SelectedValue "7", the first row whose value field reads "7"
    // becomes current; if no row matches, row 0 is used.
    const int valueField = probe.fieldIndex(ValueFieldName);
    if (!text().trimmed().isEmpty() && !SelectedValue.trimmed().isEmpty() && valueField >= 0) {
        for (int r = 0; r < rows.size(); ++r) {
            if (rows.at(r).at(valueField).toString() == SelectedValue) {
                current = r;
                break;
            }
        }
    }
    grid->setCurrentIndex(m_search->index(current, 0));
}

void TDictionaryExEdit::ResetLookup()
{
    // Hides the list, clears the text and drops the rows, so the next open reloads them.
    if (isDroppedDown())
        m_form->hide();
    clear();
    setActive(false);
}

bool TDictionaryExEdit::isDroppedDown() const
{
    // The form is created lazily, so no form means the list is not shown.
    return m_form && m_form->isVisible();
}

int TDictionaryExEdit::currentRow() const
{
    if (!m_form)
        return -1;
    const QModelIndex i = m_form->dbgrd_Dictionary->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TDictionaryExEdit::ensureForm()
{
    // Built once; a click on a row makes it current and takes it just as Enter does.
    if (m_form)
        return;
    m_form = new TDictionaryExForm(this);
    m_form->dbgrd_Dictionary->setModel(m_search);
    connect(m_form->dbgrd_Dictionary, &QTableView::clicked, this, [this](const QModelIndex &i) {
        m_form->dbgrd_Dictionary->setCurrentIndex(i);
        closeDropDown(true);
    });
}

// Only LookupError is caught here and shown as a message, giving false; anything else thrown is
// left to GuardDatabase.
bool TDictionaryExEdit::runReporting(const std::function<void()> &action)
{
    bool done = false;
    GuardDatabase(QStringLiteral("TDictionaryExEdit"), [&] {
        try {
            action();
            done = true;
        } catch (const LookupError &e) {
            ShowMsg(QString::fromStdString(e.what()), 1);
        }
    });
    return done;
}

void TDictionaryExEdit::openDropDown(bool byKey)
{
    // Rows are loaded only when none are active yet; a failed load shows its message and the list
    // stays closed.
    if (!m_active && !runReporting([this] { setActive(true); }))
        return;
    ensureForm();
    int width = kDropDownExtraWidth;
    for (const TDictionaryExColumn &c : Columns)
        width += c.Width;
    m_form->setFixedWidth(width);
    // Wherever it is meant to go, the list stays whole on the screen's work area.
    const QRect screen = this->screen()->availableGeometry();
    const QSize listSize(width, m_form->height());
    // Example: by default the list is placed from the fixed point (PositionX, PositionY);
    // dpRightBottom anchors it just past the work area's bottom-right corner, and dpFollowEdit
    // anchors it to the edit's global rectangle.
    QRect anchor(QPoint(PositionX, PositionY), QSize(0, 0));
    if (DictionaryExPosition == dpRightBottom)
        anchor = QRect(screen.bottomRight() + QPoint(1, 1), QSize(0, 0));
    else if (DictionaryExPosition == dpFollowEdit)
        anchor = QRect(mapToGlobal(QPoint(0, 0)), size());
    m_form->move(PopupPosition(anchor, listSize, screen));
    // Saved so that Esc can restore it.
    m_textBeforeOpening = text();
    // Opened by a key, the text is cleared so that the key, which keyPressEvent then applies to
    // the open list, starts a fresh search.
    if (byKey)
        clear();
    m_form->show();
    m_form->raise();
    setFocus();
}

void TDictionaryExEdit::closeDropDown(bool chosen)
{
    if (chosen) {
        // The text becomes the first column's value of the taken row, or empty when there was no
        // current row.
        takeCurrentRow();
        setText(m_result.Values.value(0));
        Q_EMIT OnSelected(m_result);
    }
    m_form->hide();
    // A choice moves on; Esc leaves the operator in the edit to type again.
    if (chosen && NextControl && NextControl->isEnabled() && NextControl->isVisible())
        NextControl->setFocus();
}

void TDictionaryExEdit::search(const QString &text)
{
    // Searches the first index field; if the rows have no such field, the proxy keeps every row.
    const int field = m_rows->fieldIndex(m_indexFields.value(0).trimmed());
    m_search->setSearch(field, text);
    // The first match becomes current; with no match the index is invalid, so Enter takes nothing
    // and clears SelectedValue.
    m_form->dbgrd_Dictionary->setCurrentIndex(m_search->index(0, 0));
}

void TDictionaryExEdit::takeCurrentRow()
{
    m_result.FieldNames.clear();
    m_result.Values.clear();
    const QModelIndex current = m_form->dbgrd_Dictionary->currentIndex();
    if (!current.isValid()) {
        // Nothing taken: no value stays behind the emptied text.
        SelectedValue.clear();
        return;
    }
    // The grid's row is a proxy row and is mapped back to the model before the values are read.
    const QVector<QVariant> &row = m_rows->rows.at(m_search->mapToSource(current).row());
    const int valueField = m_rows->fieldIndex(ValueFieldName);
    // SelectedValue changes only when ValueFieldName names a loaded field.
    if (!ValueFieldName.isEmpty() && valueField >= 0)
        SelectedValue = row.at(valueField).toString();
    // m_result holds every configured column, hidden ones included, with names and values trimmed.
    for (int c = 0; c < m_rows->columns.size(); ++c) {
        m_result.FieldNames << m_rows->fieldNames.at(m_rows->columnFields.at(c)).trimmed();
        m_result.Values << row.at(m_rows->columnFields.at(c)).toString().trimmed();
    }
}

void TDictionaryExEdit::moveRow(int delta)
{
    QTableView *grid = m_form->dbgrd_Dictionary;
    const int rows = m_search->rowCount();
    if (rows == 0)
        return;
    // currentRow() is -1 with nothing current, so Down gives row 0 and Up clamps to 0. Example:
    // with 5 rows and row 4 current, Down clamps 5 to 4 and stays put.
    const int row = std::clamp(currentRow() + delta, 0, rows - 1);
    grid->setCurrentIndex(m_search->index(row, 0));
}

void TDictionaryExEdit::focusIfPossible(QWidget *w)
{
    if (w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus();
}

bool TDictionaryExEdit::isOpeningKey(const QKeyEvent *event)
{
    const int k = event->key();
    // Key codes for letters are the same whatever the letter case, so Key_A..Key_Z covers both.
    return k == Qt::Key_Backspace || k == Qt::Key_Delete || (k >= Qt::Key_0 && k <= Qt::Key_9)
           || (k >= Qt::Key_A && k <= Qt::Key_Z);
}

bool TDictionaryExEdit::event(QEvent *e)
{
    // While the list is open, Enter and Esc belong to the edit, not to a
    // dialog's default or cancel button.
    if (e->type() == QEvent::ShortcutOverride && isDroppedDown()) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Accepting the override makes the key arrive as a normal key press in keyPressEvent.
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TDictionaryExEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString typed = event->text();
    // A key held with Ctrl, Alt or Meta is an edit's shortcut (select all,
    // copy, paste...), never a typed letter; whatever it changes is searched.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!isDroppedDown()) {
        // After a successful open, control falls through to the open-list switch below so the same
        // key is applied there; if opening failed the key is dropped.
        if (isOpeningKey(event) && !shortcut) {
            openDropDown(true);
            if (!isDroppedDown())
                return;
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // With the list closed, Enter and Esc move on to NextControl when it can take focus,
            // and are otherwise ignored so the parent receives them.
            if (NextControl && NextControl->isEnabled() && NextControl->isVisible()) {
                NextControl->setFocus();
                return;
            }
            event->ignore();
            return;
        } else if (key == Qt::Key_Up && PriorControl) {
            focusIfPossible(PriorControl);
            return;
        } else if (key == Qt::Key_Down) {
            // Opens the list on its current row (the chosen one, else the
            // first), which the next Down moves from.
            if (runReporting([this] { OpenLookup(); }))
                openDropDown(false);
            return;
        } else if (!shortcut && typed.size() == 1 && typed.at(0).isPrint()) {
            const QChar ch = typed.at(0);
            if (ch.isLetterOrNumber() && ch.unicode() < 128)
                insert(ch.toUpper());
            else if (ch == QLatin1Char('.'))
                insert(ch);
            return;
        } else {
            QLineEdit::keyPressEvent(event);
            return;
        }
    }

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        closeDropDown(true);
        return;
    case Qt::Key_Escape:
        // Esc restores the text saved when the list opened, closes without choosing and selects
        // all for retyping.
        setText(m_textBeforeOpening);
        closeDropDown(false);
        selectAll();
        return;
    case Qt::Key_Up:
        moveRow(-1);
        return;
    case Qt::Key_Down:
        moveRow(1);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Forwarded to the grid, which moves its current row by a page.
        QCoreApplication::sendEvent(m_form->dbgrd_Dictionary, event);
        return;
    case Qt::Key_Backspace:
        QLineEdit::keyPressEvent(event);
        // Backspace edits first, then filters on the shortened text.
        search(text());
        return;
    case Qt::Key_Delete:
        SelectedValue.clear();
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Ctrl+Home and Ctrl+End jump to the first or last filtered row before the edit moves its
        // cursor; with no rows the index is invalid.
        if (event->modifiers() & Qt::ControlModifier)
            m_form->dbgrd_Dictionary->setCurrentIndex(m_search->index(key == Qt::Key_Home ? 0 : m_search->rowCount() - 1, 0));
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Example: Ctrl+V that pastes text reruns the search, while Ctrl+C changes nothing and
    // searches nothing.
    if (shortcut) {
        const QString before = text();
        QLineEdit::keyPressEvent(event);
        if (text() != before)
            search(text());
        return;
    }
    // What is typed takes the place of a selected text.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        // Qt's key codes for 0-9 and A-Z are their ASCII codes, so QChar(key) is the uppercase
        // character; any other key, '.' included, is ignored while the list is open.
        insert(QChar(key).toUpper());
        search(text());
    }
}

void TDictionaryExEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // Every click reloads the rows and opens the list on the chosen row.
    if (runReporting([this] { OpenLookup(); }))
        openDropDown(false);
}

void TDictionaryExEdit::focusOutEvent(QFocusEvent *event)
{
    // Another window came to the front, or this one is closing: no choice
    // is made then (the window may already be half destroyed).
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason || !isVisible()) {
        if (isDroppedDown())
            m_form->hide();
        QLineEdit::focusOutEvent(event);
        return;
    }
    // A blank edit drops the value; typed text with the list closed and no value is matched
    // against the rows by settleEditedText.
    const bool blank = text().trimmed().isEmpty();
    if (blank)
        SelectedValue.clear();
    else if (!isDroppedDown() && SelectedValue.isEmpty())
        settleEditedText();
    if (isDroppedDown()) {
        if (blank) {
            m_form->hide();
        } else if (!m_form->dbgrd_Dictionary->currentIndex().isValid()) {
            // Typed text that matches no row stays, with no value, for the
            // window to refuse by name; emptied, it would pass as "no choice".
            SelectedValue.clear();
            m_form->hide();
        } else {
            // Leaving with a current row takes it as Enter would, but leaves focus where it went.
            takeCurrentRow();
            setText(m_result.Values.value(0));
            Q_EMIT OnSelected(m_result);
            m_form->hide();
        }
    }
    QLineEdit::focusOutEvent(event);
}

void TDictionaryExEdit::settleEditedText()
{
    // The row whose shown text is exactly the edited text. Without one the
    // text stays with no value, which the windows refuse by name.
    const QString typed = text().trimmed();
    // Loads the rows first if none are active; a failed load leaves the text without a value.
    if (!m_active && !runReporting([this] { setActive(true); }))
        return;
    const int valueField = m_rows->fieldIndex(ValueFieldName);
    // The shown text is the first column's field; with no columns, or no value field, nothing
    // matches.
    const int shownField = m_rows->columnFields.isEmpty() ? -1 : m_rows->columnFields.at(0);
    for (const QVector<QVariant> &row : std::as_const(m_rows->rows)) {
        if (shownField >= 0 && valueField >= 0
            && row.at(shownField).toString().trimmed().compare(typed, Qt::CaseInsensitive) == 0) {
            setText(row.at(shownField).toString().trimmed());
            SelectedValue = row.at(valueField).toString();
            return;
        }
    }
}

void TDictionaryExEdit::inputMethodEvent(QInputMethodEvent *event)
{
    event->ignore(); // characters from an input method are not taken
}

} // namespace dc
