/*
 * Sets the report form's filters much as a user at the keyboard would: the focus goes in, the
 * value is typed, clicked or put in, and for text and dates the focus then moves on so that the
 * exit checks run. activate belongs before apply, because focus events reach a control only in an
 * active window. apply handles one setting and throws SettingError when it cannot be taken;
 * settings applied earlier stay on the form. One table of names serves apply, the printed list and
 * the suggestions for a mistyped name.
 */
#include "FormDriver.h"

#include "BatchOptions.h"

#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "ui/DateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The filter panel's controls a run may set; anything else on the form (buttons, labels) is not a filter.
const QStringList kSettable{
    QStringLiteral("edt_empresa"), QStringLiteral("Edt_Almoxarifado"), QStringLiteral("edLinha"),
    QStringLiteral("edCamara"), QStringLiteral("edContrato"), QStringLiteral("edtConservacao"),
    QStringLiteral("EdtProduto"), QStringLiteral("ckbMixProduto"), QStringLiteral("edtMixProduto"),
    QStringLiteral("MemoSIF"), QStringLiteral("chkTendal"), QStringLiteral("chkDesossa"),
    QStringLiteral("chkMiudos"), QStringLiteral("chkSubProduto"), QStringLiteral("ckbDataBase"),
    QStringLiteral("edtDataBase"), QStringLiteral("Chk_Periodo"), QStringLiteral("DT_Inicial"),
    QStringLiteral("DT_Final"), QStringLiteral("EdtDiasEstoqueIni"), QStringLiteral("EdtDiasEstoqueFim"),
    QStringLiteral("edtEspecieMovimento"), QStringLiteral("chkListarSomenteCaixasDisponivel"),
    QStringLiteral("ckbListarCaixasProducaoBloqueada"), QStringLiteral("rdgOpcoesAnaliticoSintetico")};

// Lets the form react before the caller goes on, so that a state read afterwards includes what the
// form's handlers posted.
void settle() {
    // Twice: a leave check may post a focus return that itself posts work.
    QApplication::processEvents();
    QApplication::processEvents();
}

// Never returns, so the code after a call can rely on the condition it tested. Both texts are
// shortened, since a setting may run to thousands of characters.
[[noreturn]] void refuse(const QString& name, const QString& value, const QString& why) {
    throw SettingError(
        QStringLiteral("--set %1=%2: %3").arg(BatchOptions::shown(name), BatchOptions::shown(value), why).toStdString());
}

// sendEvent delivers at once and passes the control's event filters, so each character has been
// accepted or dropped when this returns.
void sendKey(QWidget* to, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}


// Edit distance between A and B, letter case ignored.
int distance(const QString& a, const QString& b) {
    const QString x = a.toLower(), y = b.toLower();
    // One row of the edit distance table is enough: after round i, row[j] is the distance between
    // the first i letters of x and the first j of y.
    std::vector<int> row(size_t(y.size()) + 1);
    for (int j = 0; j <= int(y.size()); ++j) row[size_t(j)] = j;
    for (int i = 1; i <= int(x.size()); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= int(y.size()); ++j) {
            const int above = row[size_t(j)];
            // The cheapest of dropping a letter of x, adding one of y, or replacing one, which is
            // free when they match. diagonal keeps the value of the previous round at j - 1,
            // already overwritten in row. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so
            // the distance is 1.
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// The text a user reads beside W: the nearest label or check box to its left on the same row, or its own
// text. A field after a connecting word ("a", "à") is the second of its row: the row's caption goes first.
QString captionOf(QWidget* w) {
    if (auto* box = qobject_cast<QCheckBox*>(w)) return box->text().trimmed();
    QWidget* nearest = nullptr;
    for (QWidget* sibling : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Tops at most 4 pixels apart count as one row, and the sibling has to end no further
        // right than where W begins.
        if (sibling == w || std::abs(sibling->y() - w->y()) > 4 || sibling->geometry().right() > w->x()) continue;
        // Fields take part as well, so that a label beyond another field is not taken for W's
        // caption; when a field is nearest, the caption stays empty.
        if (!qobject_cast<QLabel*>(sibling) && !qobject_cast<QCheckBox*>(sibling) && !qobject_cast<QLineEdit*>(sibling) &&
            !qobject_cast<ui::DateEdit*>(sibling))
            continue;
        if (!nearest || sibling->x() > nearest->x()) nearest = sibling;
    }
    if (!nearest) return {};
    if (auto* label = qobject_cast<QLabel*>(nearest)) {
        const QString text = label->text().trimmed();
        // With the row "Period, field, a, field", the second field finds "a", goes back to the
        // first field and gets "Period [...] a". Each step back goes strictly left, so the
        // recursion ends.
        if (text.size() > 2) return text;
        // a connecting word: the field before it holds the row's caption
        QWidget* before = nullptr;
        for (QWidget* sibling : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if ((qobject_cast<QLineEdit*>(sibling) || qobject_cast<ui::DateEdit*>(sibling)) &&
                std::abs(sibling->y() - w->y()) <= 4 && sibling->x() < label->x() && (!before || sibling->x() > before->x()))
                before = sibling;
        return before ? captionOf(before) + QStringLiteral(" [...] ") + text : text;
    }
    if (auto* box = qobject_cast<QCheckBox*>(nearest)) return box->text().trimmed();
    return {};
}

// Describes what apply accepts for this type of control, so a change to one belongs in the other.
QString kindOf(QWidget* w) {
    QString kind;
    if (qobject_cast<QCheckBox*>(w)) {
        kind = QStringLiteral("check box: 0 or 1");
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        QStringList items;
        // The index printed is the position in findChildren, which apply uses as well; a group
        // with buttons A and B reads "choice: 0 A, 1 B".
        const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size(); ++i) items << QStringLiteral("%1 %2").arg(i).arg(buttons[i]->text());
        kind = QStringLiteral("choice: ") + items.join(QStringLiteral(", "));
    } else if (qobject_cast<ui::DateEdit*>(w)) {
        kind = QStringLiteral("date: dd/mm/yyyy, or empty");
    } else if (qobject_cast<QPlainTextEdit*>(w)) {
        kind = QStringLiteral("list: one item a line, lines separated by \\n");
    } else {
        kind = QStringLiteral("field: typed as a user types it");
    }
    const auto* edit = qobject_cast<QLineEdit*>(w);
    // Judged by the form's state at this moment: once the box has been ticked and the field
    // enabled, the note is gone.
    if (!w->isEnabled() || (edit && edit->isReadOnly())) kind += QStringLiteral(" (once the box before it is ticked)");
    return kind;
}

} // namespace

QList<FormDriver::FilterControl> FormDriver::filterControls(TF_REstoqueFisicoValorizadoTellari& form) {
    QList<FilterControl> out;
    for (const QString& name : kSettable)
        if (QWidget* w = form.findChild<QWidget*>(name)) {
            // A name in the table that the form lacks is left out of the list.
            QString caption = captionOf(w);
            if (qobject_cast<QGroupBox*>(w)) // the group's caption is the label above it
                if (auto* above = w->parentWidget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                    caption = above->text();
            out.append({name, caption, kindOf(w)});
        }
    return out;
}

QString FormDriver::filterList(TF_REstoqueFisicoValorizadoTellari& form) {
    QString out = QStringLiteral("filter controls for --set NAME=VALUE (a name matches in any letter case):\n");
    // Negative widths align to the left and pad to 33 and 32 characters; longer texts are not cut.
    for (const FilterControl& c : filterControls(form))
        out += QStringLiteral("  %1 %2 %3\n").arg(c.name, -33).arg(c.caption, -32).arg(c.kind);
    return out;
}

QStringList FormDriver::closestNames(const QString& name) {
    std::vector<std::pair<int, QString>> near;
    // Longer names may contain more typing errors: up to 8 letters allow a distance of 2, 12
    // letters allow 4.
    const int reach = std::max(2, int(name.size()) / 3);
    for (const QString& n : kSettable) {
        const int d = distance(name, n);
        const bool holds = name.size() >= 4 && n.contains(name, Qt::CaseInsensitive);
        // A part of a name counts as near even when the distance is large: "Periodo" is 4 away
        // from Chk_Periodo with a reach of 2, so it is kept and ranked as 2.
        if (d <= reach || holds) near.emplace_back(holds ? std::min(d, reach) : d, n);
    }
    // Stable, so names at the same distance keep the table's order before the first three are
    // taken.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& [d, n] : near)
        if (out.size() < 3) out << n;
    return out;
}

void FormDriver::activate(QWidget& form) {
    QApplication::setActiveWindow(&form);
    // Activation comes from the window system and may take a while. The wait is bounded: 200
    // rounds with 5 ms of sleep each, plus the time for events, after which the run goes on even
    // if the window is still inactive.
    for (int i = 0; i < 200 && !form.isActiveWindow(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    settle();
}

void FormDriver::leave(QWidget* field) {
    // The focus moves on to the next control in tab order, so the field's exit check runs. Moved
    // directly rather than by a Tab key: in a memo a Tab may be text.
    QWidget* next = field->nextInFocusChain();
    // The focus chain is a ring, so the search ends back at the field when no other control of
    // this window can take the focus.
    while (next && next != field &&
           !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) && next->window() == field->window()))
        next = next->nextInFocusChain();
    // With nowhere to go, dropping the focus still makes the field lose it, which is what triggers
    // its exit check.
    if (next && next != field) next->setFocus(Qt::TabFocusReason);
    else field->clearFocus();
    settle();
}

void FormDriver::apply(const QString& typed, const QString& value) {
    // From here on the table's spelling is used, because findChild matches letter case exactly.
    const auto known = std::find_if(kSettable.begin(), kSettable.end(),
                                    [&](const QString& n) { return n.compare(typed, Qt::CaseInsensitive) == 0; });
    if (known == kSettable.end()) {
        const QStringList near = closestNames(typed);
        refuse(typed, value,
               QStringLiteral("the form has no filter control of that name%1 (est026-batch --list-filters lists them)")
                   .arg(near.isEmpty() ? QString() : QStringLiteral("; did you mean %1?").arg(near.join(QStringLiteral(", ")))));
    }
    const QString& name = *known;
    QWidget* w = form_.findChild<QWidget*>(name);
    if (!w) refuse(name, value, QStringLiteral("the form has no control of that name"));
    // Order matters to the user here: a field that a check box enables can be set only after the
    // setting that ticks the box.
    if (!w->isEnabled()) refuse(name, value, QStringLiteral("the control is disabled"));

    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (value != u"0" && value != u"1") refuse(name, value, QStringLiteral("a check box takes 0 or 1"));
        box->setFocus(Qt::TabFocusReason);
        settle();
        // Compared after settle, since taking the focus may already have changed something. click
        // runs the handlers of a user's click, which setChecked would not, and it toggles, so it
        // must be skipped when the state is already right.
        if (box->isChecked() != (value == u"1")) box->click();
        settle();
        // A handler of the form may have put the old state back.
        if (box->isChecked() != (value == u"1")) refuse(name, value, QStringLiteral("the check box kept its state"));
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
        bool ok = false;
        const int index = value.toInt(&ok);
        // A group of two items takes 0 or 1; text that is not a number is refused with the same
        // message.
        if (!ok || index < 0 || index >= items.size())
            refuse(name, value, QStringLiteral("the radio group takes an item index from 0 to %1").arg(items.size() - 1));
        QRadioButton* item = items[index];
        item->setFocus(Qt::TabFocusReason);
        settle();
        if (!item->isChecked()) item->click();
        settle();
        return;
    }
    if (auto* date = qobject_cast<ui::DateEdit*>(w)) {
        // Checked before the form is touched, so 31/02/2024 leaves the old date in place. An empty
        // value is allowed and clears the date.
        if (!value.isEmpty() && !QDate::fromString(value, QStringLiteral("dd/MM/yyyy")).isValid())
            refuse(name, value, QStringLiteral("a date is written dd/mm/yyyy"));
        QWidget* input = date->lineEdit();
        input->setFocus(Qt::TabFocusReason);
        settle();
        date->setText(value);
        // Read back before the field is left, so a date the control did not accept is reported and
        // not silently lost.
        if (!value.isEmpty() && date->date() != QDate::fromString(value, QStringLiteral("dd/MM/yyyy")))
            refuse(name, value, QStringLiteral("the date edit did not take the date"));
        leave(input);
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setFocus(Qt::TabFocusReason);
        settle();
        // A backslash followed by n, two characters on the command line, becomes a line break:
        // 10\n20 gives two lines. The text is set whole, not key by key.
        memo->setPlainText(QString(value).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        leave(memo);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setFocus(Qt::TabFocusReason);
        settle();
        // Emptied first, or the typed characters would be added to the text already there.
        edit->clear();
        // Typed key by key, so the field's own filter decides which characters it takes.
        for (const QChar c : value)
            sendKey(edit, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
        // Catches characters the field dropped and text beyond its maximum length. A read-only
        // field passes the enabled test above but ignores keys, so a non-empty value is refused
        // here. Comparing before leave judges only the typing, not what an exit check may write.
        if (edit->text() != value) refuse(name, value, QStringLiteral("the field does not take that text"));
        leave(edit);
        return;
    }
    refuse(name, value, QStringLiteral("the control cannot be set"));
}
