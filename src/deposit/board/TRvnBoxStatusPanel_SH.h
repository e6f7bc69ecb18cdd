#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace dc::deposit {

// The status tile of one cabinet on the board: a 136 x 90 tile whose picture
// follows the cabinet's state, the cabinet's name in the middle and four
// corner brackets while it is selected. It knows nothing of the database:
// the board sets its id, name and state, and tells the tiles apart by Tag.
class TRvnBoxStatusPanel_SH : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 136;
    static constexpr int kHeight = 90;
    static constexpr int kMargin = 4; // the frame in which the corner marks show

    explicit TRvnBoxStatusPanel_SH(QWidget *parent = nullptr);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    bool ShowLine() const { return m_showLine; }
    void setShowLine(bool show);

    QString BoxID() const { return m_boxId; }
    void setBoxID(const QString &id) { m_boxId = id; }
    QString BoxName() const { return m_boxName; }
    void setBoxName(const QString &name);
    QString BoxTopLabel() const { return m_topLabel; }
    void setBoxTopLabel(const QString &text) { m_topLabel = text; }

    // The picture list (none by default) and the picture of each state.
    const QList<QPixmap> &BackImages() const { return m_images; }
    void setBackImages(const QList<QPixmap> &images);
    int ImageIndexFree = -1;
    int ImageIndexDirt = -1;
    int ImageIndexOverDate = -1;
    int ImageIndexEndDate = -1;

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor SelectColor() const { return m_selectColor; }
    void setSelectColor(const QColor &c);
    QColor FontColorFree = Qt::black;
    QColor FontColorDirt = Qt::black;
    QColor FontColorOverDate = Qt::white;
    QColor FontColorEndDate = Qt::white;

    // 0 blank, 1 free, 2 in use, 3 expired, 4 about to expire.
    int Status() const { return m_status; }
    void setStatus(int status);

    // Empties the name and the top label; Status and picture stay.
    void ResetStatus();

    // What the tile shows now (for its board and its tests).
    QColor nameColor() const { return m_nameColor; }
    int shownImageIndex() const { return m_shownImage; }
    QColor innerColor() const { return m_innerColor; }

Q_SIGNALS:
    void OnClick(TRvnBoxStatusPanel_SH *sender);
    void OnDblClick(TRvnBoxStatusPanel_SH *sender);
    void OnMouseDown(TRvnBoxStatusPanel_SH *sender, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_tag = 0;
    bool m_showLine = false;
    bool m_pressed = false;
    QString m_boxId;
    QString m_boxName;
    QString m_topLabel;
    QList<QPixmap> m_images;
    QColor m_backColor = QColor(0xC0, 0xDC, 0xC0);
    QColor m_selectColor = Qt::red;
    QColor m_innerColor = QColor(0xC0, 0xDC, 0xC0);
    QColor m_nameColor = Qt::black;
    int m_status = 0;
    int m_shownImage = -1;
};

} // namespace dc::deposit
