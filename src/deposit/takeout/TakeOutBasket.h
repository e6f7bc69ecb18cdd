#pragma once

#include "database/engine/Fixed2.h"

#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>

namespace dc::deposit {

// One deposit line as the take-out windows list it (a row of BL_V_DrawInfo):
// in the deposit lines `quantity` is what is still available, in the
// take-out list what is to be taken out.
struct PopLine {
    int detailId = 0;
    int depositId = 0;
    QString voucher;
    QString goodsName;
    Fixed2 quantity;
    int goodsSign = 0;
    QDateTime endDate;
    QString phone;
    QSqlRecord record;   // every column of the view, for display

    static PopLine fromRecord(const QSqlRecord &r);
};

enum class MoveResult { Moved, AlreadyTakenOut, Removed, NotMovable, NoQuantity, OverAvailable, PhoneDiffers };
// The operator's message for a refused move; empty where none is shown.
QString moveMessage(MoveResult result, const QString &goodsName);

// The two lists of a take-out window: the deposit lines and the lines chosen
// for the take-out. Quantities move between them; nothing touches the
// database. A line is listed at most once in each list.
class TakeOutBasket {
public:
    // Quick take-out: every chosen line must carry one contact phone.
    explicit TakeOutBasket(bool samePhone = false) : m_samePhone(samePhone) {}

    const QList<PopLine> &available() const { return m_available; }
    const QList<PopLine> &chosen() const { return m_chosen; }

    // Loads the deposit lines, less what the take-out list already holds (a
    // line entirely chosen is not listed).
    void setAvailable(const QList<PopLine> &lines);
    void clearChosen() { m_chosen.clear(); }
    void clear();

    // What the line's state allows before a quantity is asked: Moved when
    // it may move, else the refusal.
    static MoveResult stateCheck(const PopLine &line);
    // Moves `quantity` of the deposit line at `index` to the take-out list.
    MoveResult move(int index, Fixed2 quantity);
    // Whether the line's phone fits the take-out list (quick take-out).
    bool phoneFits(const PopLine &line) const;
    // Whether every deposit line carries the phone of the first and that
    // phone fits the take-out list (quick take-out's "批量增加").
    bool allPhonesFit() const;
    // Moves every deposit line whole, visiting each once; a line that cannot
    // move stays. The refusals met, in order, for the window to show.
    QList<QPair<PopLine, MoveResult>> moveAll();

    // Takes the chosen line at `index` back: its quantity returns to its
    // deposit line (re-listed when it had gone). Returns the line removed.
    PopLine giveBack(int index);
    // Removes the chosen line at `index` (the window reloads the lines).
    PopLine removeChosen(int index);
    // Sorts the take-out list by voucher number.
    void sortChosenByVoucher();
    int indexOfChosen(int detailId) const;
    int indexOfAvailable(int detailId) const;

    // The voucher numbers of the take-out list, each once, joined by ",".
    QString voucherList() const;

private:
    bool m_samePhone;
    QList<PopLine> m_available;
    QList<PopLine> m_chosen;
};

} // namespace dc::deposit
