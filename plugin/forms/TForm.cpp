#include "TForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

#include "ui/Guard.h"

TForm::TForm(QWidget* owner) : QDialog(owner) {}

TForm::~TForm()
{
    if (keyPreview_ && qApp)
        qApp->removeEventFilter(this);
}

void TForm::AfterConstruction()
{
    if (created_)
        return;
    created_ = true;
    FormCreate(this);
}

void TForm::Free()
{
    RunFormDestroy();
    delete this;
}

void TForm::RunFormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    ui::guard([this] { FormDestroy(this); });
}

QWidget* TForm::ActiveControl() const
{
    QWidget* w = QApplication::focusWidget();
    if (w && w != this && isAncestorOf(w))
        return w;
    return focusWidget() != this ? focusWidget() : nullptr;
}

void TForm::SetActiveControl(QWidget* control)
{
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* current = ActiveControl())
        current->clearFocus();
}

void TForm::SetKeyPreview(bool on)
{
    if (on == keyPreview_)
        return;
    keyPreview_ = on;
    // Keys go to the focused control first; a filter on the application lets
    // the form see them before any control of this window does.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TForm::SelectNextControl() { focusNextChild(); }

void TForm::FormCreate(QObject*) {}
void TForm::FormShow(QObject*) {}
void TForm::FormDestroy(QObject*) {}
void TForm::FormKeyPress(QObject*, QChar&) {}

bool TForm::event(QEvent* event)
{
    // deleteLater() (and closing with WA_DeleteOnClose) ends here while the
    // whole object still stands, so FormDestroy reaches the descendant.
    if (event->type() == QEvent::DeferredDelete)
        RunFormDestroy();
    return QDialog::event(event);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system's own show event (a minimised window restored, or the first mapping that
    // follows show()) is no new showing: the form's show handling ran when it was shown.
    if (event->spontaneous())
        return;
    if (!created_) {
        ui::guard([this] { AfterConstruction(); });
    }
    if (!centred_ && !parentWidget() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        centred_ = true;
        if (QScreen* s = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    ui::guard([this] { FormShow(this); });
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !keyPreview_)
        return QDialog::eventFilter(watched, event);
    // A key the focused control ignores travels up to its parents; the form
    // sees it once, on its way into the control that has the focus.
    QWidget* target = focusWidget() ? focusWidget() : this;
    if (watched != target || target->window() != this)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    QChar key;
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
        key = QChar(u'\r');
    else if (!ke->text().isEmpty())
        key = ke->text().at(0);
    if (key.isNull())
        return false;
    // A failing handler ends the key's processing, as if it had been swallowed.
    if (!ui::guard([&] { FormKeyPress(this, key); }))
        return true;
    return key.isNull();
}
