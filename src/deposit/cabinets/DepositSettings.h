#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace dc::deposit {

// The deposit keys of the parameter page as its controls hold them. A radio
// group's value is the chosen option, -1 when none is chosen; the card
// option 5 is "no card" (stored as -99).
struct DepositSettingsValues {
    QString alarmDate;                        // cleared at load
    QString typeDay = QStringLiteral("12");
    int endDateEditType = -1;
    int staffCardOption = -1;
    int userCard = -1;
    int print = -1;
    int stpPop = -1;
    int uru = -1;
    int cycleNote = -1;
    QString cycleNoteTime = QStringLiteral("12");
    int autoConfirm = -1;
    QString defaultCabinetId;                 // empty: none shown
    QString defaultCabinetName;
    QString defaultStorageId;                 // empty: no item chosen
};

inline constexpr int kNoCardOption = 5;
inline constexpr int kNoCardStored = -99;

// Which control a refused save sends the operator to.
enum class SettingsFocus { None, KeepingDays, CycleMinutes };

struct SettingsCheck {
    QString message;
    SettingsFocus focus = SettingsFocus::None;
    bool ok() const { return message.isEmpty(); }
};

class DepositSettings {
public:
    // Reads the keys that exist; a key loaded as a number whose value is not
    // one leaves its control unset, and its name goes into `badKeys`.
    // Database failures throw db::SqlFailure.
    static DepositSettingsValues load(const QSqlDatabase &db, QStringList *badKeys = nullptr);

    // The checks of the save click, in order.
    static SettingsCheck check(const DepositSettingsValues &v);

    // The key/value pairs a save writes, in order: a radio group with no
    // option chosen is left out (its stored value stays), the reminder
    // minutes only while the reminder repeats, empty alarm days as "0".
    static QList<QPair<QString, QString>> writes(const DepositSettingsValues &v);

    // Writes every pair in one transaction: a key without its row gets one.
    // Nothing changes unless all are written.
    static db::ProcResult save(const QSqlDatabase &db, const DepositSettingsValues &v);

    // A stored card type as an option: -99 and 5 are "no card".
    static int cardOptionOf(int stored);
    static int storedCardOf(int option);
};

} // namespace dc::deposit
