#pragma once

#include <QList>
#include <QString>

namespace dc::cards {

// What the member-card tool chooser shows and decides, without the widget.
class MultCardSelectModel {
public:
    struct Row {
        QString toolId;
        QString text;
        int hotKey = 0;   // Windows virtual-key code, 0 = none
    };

    // The workstation's member-card tools, in table order.
    void load();
    void setRows(QList<Row> rows) { m_rows = std::move(rows); }
    const QList<Row> &rows() const { return m_rows; }

    // "name", "name(remark)", "name(key)" or "name(remark key)".
    static QString itemText(const QString &name, const QString &remark, const QString &keyName);
    // Bytes of a text where every non-ASCII character counts two.
    static int byteLength(const QString &text);

    int extraHeight() const;  // 30 per row beyond the first, from three rows on
    int groupWidth() const;   // 10 per byte of the longest item, at least 300

    // The row whose tool id equals `toolId` exactly, else the first.
    int rowOfTool(const QString &toolId) const;
    // The first row with this hot key, -1 when none.
    int rowOfHotKey(int virtualKey) const;

    // The tool confirmed last time on this workstation ("0" when none).
    static QString rememberedTool();
    static void rememberTool(const QString &toolId);

private:
    QList<Row> m_rows;
};

// The Windows virtual-key code of a Qt key (F-keys, digits, letters and a
// few others), 0 when it has none.
int windowsVirtualKey(int qtKey);

} // namespace dc::cards
