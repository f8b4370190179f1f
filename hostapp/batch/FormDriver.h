#pragma once
#include <QList>
#include <QString>
#include <QStringList>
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

    // A control --set may fill: its name, the caption the form shows beside it and what it takes.
    struct FilterControl {
        QString name;
        QString caption;
        QString kind;
    };
    // Every control of FORM's filter panel a run may set, in the panel's order.
    static QList<FilterControl> filterControls(TF_REstoqueFisicoValorizadoTellari& form);
    // The list --help and --list-filters print: one control a line, with its caption and kind.
    static QString filterList(TF_REstoqueFisicoValorizadoTellari& form);
    // The settable names closest to NAME (a letter or two off, or holding it), closest first; none when no
    // name is near.
    static QStringList closestNames(const QString& name);

    // Puts VALUE into the control NAME (in any letter case). Check boxes take 0 or 1 (clicked when the state must change), the
    // radio group the item index, date edits dd/mm/yyyy (or empty), memos lines separated by "\n", edits
    // their text typed key by key through the control's own key filter. Raises SettingError for an unknown
    // name (with the closest names) or a value the control refuses.
    void apply(const QString& name, const QString& value);

    // Waits (bounded) until the form is the active window, so focus moves fire their enter/exit checks.
    static void activate(QWidget& form);

private:
    void leave(QWidget* field);
    TF_REstoqueFisicoValorizadoTellari& form_;
};
