#pragma once
#include <QString>
#include <stdexcept>

class QWidget;
class TF_REstoqueFisicoValorizadoTellari;

// A control name or value the form cannot take.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the EST026 form's filter panel as a user would: focus the control, put the value in, leave it so
// its exit check runs.
class FormDriver {
public:
    explicit FormDriver(TF_REstoqueFisicoValorizadoTellari& form) : form_(form) {}

    // Puts VALUE into the control NAME. Check boxes take 0 or 1 (clicked when the state must change), the
    // radio group the item index, date edits dd/mm/yyyy (or empty), memos lines separated by "\n", edits
    // their text typed key by key through the control's own key filter. Raises SettingError for an unknown
    // name or a value the control refuses.
    void apply(const QString& name, const QString& value);

    // Waits (bounded) until the form is the active window, so focus moves fire their enter/exit checks.
    static void activate(QWidget& form);

private:
    void leave(QWidget* field);
    TF_REstoqueFisicoValorizadoTellari& form_;
};
