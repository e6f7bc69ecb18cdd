/*
 * Builds and queries the rows of the member-card tool chooser. load turns the workstation's tool
 * rows into item text and hot keys. The size methods derive the widget's extra height and group
 * width from those rows, and the lookups map a remembered tool id or a pressed key to a row. The
 * last confirmed tool is kept in an INI-format file in the program folder. windowsVirtualKey
 * converts Qt key codes so they compare with the stored hot keys.
 */
#include "members/cards/MultCardSelectModel.h"

#include "platform/AppPaths.h"
#include "core/failures/ErrorLog.h"
#include "members/cards/CardQueries.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace dc::cards {

namespace {

const QString kConfigureFile = QStringLiteral("Configure.dll");
const QString kSection = QStringLiteral("MultCardSelect");
const QString kKey = QStringLiteral("CardID");

int hotKeyValue(const QString &text)
{
    // A blank value means no hot key.
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) {
        // The reader stays selectable, without its hot key.
        WriteErrorLog(QStringLiteral("热键值[%1]不是整数").arg(text), QStringLiteral("MultCardSelect"));
        return 0;
    }
    return v;
}

} // namespace

void MultCardSelectModel::load()
{
    m_rows.clear();
    for (const MachineCardTool &t : machineMemberCardTools())
        m_rows << Row{t.toolId, itemText(t.name, t.remark, t.keyName), hotKeyValue(t.keyValue)};
}

QString MultCardSelectModel::itemText(const QString &name, const QString &remark, const QString &keyName)
{
    QString text = name;
    const bool hasRemark = !remark.trimmed().isEmpty();
    // For example, name "A", remark "B" and key "F2" give "A(B F2)". The remark alone gives
    // "A(B)", and the key alone gives "A(F2)".
    if (hasRemark)
        text += QStringLiteral("(") + remark;
    if (!keyName.trimmed().isEmpty())
        text += (hasRemark ? QStringLiteral(" ") : QStringLiteral("(")) + keyName + QStringLiteral(")");
    else if (hasRemark)
        text += QStringLiteral(")");
    return text;
}

int MultCardSelectModel::byteLength(const QString &text)
{
    int bytes = 0;
    // For example, "ab读" counts 4.
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

int MultCardSelectModel::extraHeight() const
{
    // One or two rows need no extra height; three rows give 60, and four give 90.
    return m_rows.size() > 2 ? 30 * (static_cast<int>(m_rows.size()) - 1) : 0;
}

int MultCardSelectModel::groupWidth() const
{
    int longest = 0;
    for (const Row &r : m_rows)
        longest = std::max(longest, byteLength(r.text));
    // For example, a longest item of 35 bytes gives 350, while 20 bytes stays at 300.
    return std::max(300, 10 * longest);
}

int MultCardSelectModel::rowOfTool(const QString &toolId) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].toolId == toolId)
            return i;
    // No match falls back to row 0; only an empty model gives -1.
    return m_rows.isEmpty() ? -1 : 0;
}

int MultCardSelectModel::rowOfHotKey(int virtualKey) const
{
    // A row without a hot key (0) never matches.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].hotKey != 0 && m_rows[i].hotKey == virtualKey)
            return i;
    return -1;
}

QString MultCardSelectModel::rememberedTool()
{
    platform::IniFile ini(AppPaths::inProgramFolder(kConfigureFile));
    ini.load();
    // If the file is missing or has no entry, the default "0" comes back.
    return ini.value(kSection, kKey, QStringLiteral("0"));
}

void MultCardSelectModel::rememberTool(const QString &toolId)
{
    platform::IniFile ini(AppPaths::inProgramFolder(kConfigureFile));
    ini.load();
    // The id is stored as an integer, so " 7 " is saved as 7 and a non-numeric id as 0.
    ini.setValue(kSection, kKey, QString::number(toolId.trimmed().toInt()));
    ini.save();
}

int windowsVirtualKey(int qtKey)
{
    // F1 to F24 map to 112 to 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // same codes as ASCII
    switch (qtKey) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    case Qt::Key_Tab: return 9;
    default: return 0;
    }
}

} // namespace dc::cards
