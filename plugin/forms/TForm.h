#pragma once
// TForm: the form class every screen of the library derives from. It gives
// Qt dialogs the life cycle the screens are written against:
//  - FormCreate runs once the whole form, descendant included, has been
//    built: create forms with TForm::Create<T>(...) (showing a form that was
//    built with plain `new` runs it too, at the first show);
//  - FormShow runs each time the form is shown (not when a minimised window is
//    restored), FormDestroy before it goes
//    (Free(), deleteLater(), closing with WA_DeleteOnClose, or the library's
//    application object releasing it);
//  - with key preview on, FormKeyPress sees every character key (Enter is
//    '\r') before the focused control; clearing the key swallows it
//    (any other change of the key is ignored).
// Handlers are virtual: a descendant that declares a handler of its base's
// name overrides it and calls the base's first, then adds its own steps.

#include <QChar>
#include <QDialog>
#include <utility>

#include "ui/ReleaseHook.h"

class TForm : public QDialog, public ui::ReleaseHook {
    Q_OBJECT

public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Builds a T and runs its FormCreate; an exception there releases the
    // half-made form and propagates.
    template <class T, class... Args>
    static T* Create(Args&&... args)
    {
        T* form = new T(std::forward<Args>(args)...);
        try {
            form->AfterConstruction();
        } catch (...) {
            delete form;
            throw;
        }
        return form;
    }

    // Runs FormCreate once (nothing when it already ran).
    void AfterConstruction();
    bool Created() const { return created_; }

    // Runs FormDestroy, then deletes the form.
    void Free();

    // The control that has the focus inside this form, or nullptr.
    QWidget* ActiveControl() const;
    // Moves the focus to `control`; nullptr takes it off the current control,
    // whose exit handling (focus-out) runs before this returns.
    void SetActiveControl(QWidget* control);

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on);

    // Moves the focus to the next control in tab order, as Tab does.
    void SelectNextControl();

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    // The application object is about to delete the form: FormDestroy runs.
    void aboutToBeReleased() override { RunFormDestroy(); }

protected:
    bool event(QEvent* event) override;
    // Esc does not close a form unless the form binds it (QDialog would reject).
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunFormDestroy();

    bool created_ = false;
    bool destroyed_ = false;
    bool keyPreview_ = false;
    bool centred_ = false;
};
