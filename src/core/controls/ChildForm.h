#pragma once

#include "core/controls/WindowFit.h"

#include <QWidget>

namespace dc {

// A form that can also live inside another window's control: created with
// CreateAsChild it fills its parent control without a frame; on its own it
// is an ordinary window. Esc closes it either way.
class TChildForm : public QWidget {
    Q_OBJECT
public:
    explicit TChildForm(QWidget *parent = nullptr);

    // Builds `form` (a TChildForm or a descendant) inside `parentControl`.
    static void CreateAsChild(TChildForm *form, QWidget *parentControl);

    bool IsChild() const { return m_parentControl != nullptr; }
    QWidget *ParentControl() const { return m_parentControl; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_parentControl = nullptr;
};

} // namespace dc
