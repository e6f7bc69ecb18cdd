#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>

class QLabel;

namespace dc {

// A framed group panel: a light-blue top band holding the caption, a blue
// outline and a pale body. The frame is drawn as eight pieces (corners,
// edges) that follow the panel's size; child controls go inside
// (10, 30) .. (width - 10, height - 10), moved in by ClientAreaOffset.
class TGroupBoxOther : public QFrame {
    Q_OBJECT
public:
    enum Piece { LeftTop, TopCenter, RightTop, LeftCenter, RightCenter, LeftBottom, BottomCenter, RightBottom };

    explicit TGroupBoxOther(QWidget *parent = nullptr);

    // Each setter changes the caption only when the value differs from the
    // one held. The held colour starts white and the held left 0, while the
    // caption is drawn dark blue at 5: forms that set those same values keep
    // the dark blue caption at 5.
    void setLabelCaption(const QString &caption);
    void setLabelFontName(const QString &name);
    void setLabelFontSize(int size);
    void setLabelFontColor(const QColor &color);
    void setLabelFontBold(bool bold);
    void setLabelLeft(int left);
    void setLabelTop(int top);
    void setClientAreaOffset(int offset);

    QLabel *captionLabel() const { return m_caption; }
    QRect pieceRect(Piece piece) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMargins();

    QLabel *m_caption;
    QString m_labelCaption;
    QString m_labelFontName = QStringLiteral("宋体");
    int m_labelFontSize = 11;
    QColor m_labelFontColor = Qt::white;
    bool m_labelFontBold = true;
    int m_labelLeft = 0;
    int m_labelTop = 3;
    int m_clientAreaOffset = 0;
};

} // namespace dc
