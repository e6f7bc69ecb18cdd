/*
 * With a parent the form is built as its own window; CreateAsChild turns it into a plain widget
 * added to the parent control's layout.
 */
#include "core/controls/ChildForm.h"

#include <QKeyEvent>
#include <QLayout>
#include <QVBoxLayout>

namespace dc {

TChildForm::TChildForm(QWidget *parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags())
{
    setWindowTitle(QStringLiteral("ChildForm"));
    resize(544, 375);
}

void TChildForm::CreateAsChild(TChildForm *form, QWidget *parentControl)
{
    form->m_parentControl = parentControl;
    form->setParent(parentControl, Qt::Widget);
    // A control with no layout gets a margin-free vertical one, so the form fills it.
    if (!parentControl->layout()) {
        auto *fill = new QVBoxLayout(parentControl);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    parentControl->layout()->addWidget(form);
}

void TChildForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace dc
