#include "core/controls/ChildForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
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

void MaximizeForm(QWidget *form)
{
    if (!form)
        return;
    if (form->isWindow()) {
        const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        form->setGeometry(screen->geometry());
        return;
    }
    form->setGeometry(0, 0, form->parentWidget()->width(), form->parentWidget()->height());
}

} // namespace dc
