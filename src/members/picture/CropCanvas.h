#pragma once

#include "members/picture/CropBox.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace dc::picture {

// The editor's work area: the display picture at 1,1, the crop box as a
// dash-dot red frame and its eight handles, dragged with the mouse.
class CropCanvas : public QWidget {
    Q_OBJECT
public:
    explicit CropCanvas(QWidget *parent = nullptr);

    static constexpr QPoint kDisplayPos{1, 1};

    CropBox box;
    bool HandlesShown = false;
    bool Resizing = false;
    bool Moving = false;

    void setDisplay(const QImage &display);
    const QImage &display() const { return m_display; }
    void setBoxShown(bool shown);
    bool boxShown() const { return m_boxShown; }
    void setHandlesShown(bool shown);

Q_SIGNALS:
    // A drag of the box or a handle ended: the preview follows the box.
    void boxReleased();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<Handle> handleAt(QPoint pos) const;

    QImage m_display;
    bool m_boxShown = false;
};

} // namespace dc::picture
