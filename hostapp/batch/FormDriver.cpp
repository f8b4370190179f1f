#include "FormDriver.h"

#include "BatchOptions.h"

#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "ui/DateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QThread>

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

void settle() {
    // Twice: a leave check may post a focus return that itself posts work.
    QApplication::processEvents();
    QApplication::processEvents();
}

[[noreturn]] void refuse(const QString& name, const QString& value, const QString& why) {
    throw SettingError(
        QStringLiteral("--set %1=%2: %3").arg(BatchOptions::shown(name), BatchOptions::shown(value), why).toStdString());
}

void sendKey(QWidget* to, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

} // namespace

void FormDriver::activate(QWidget& form) {
    QApplication::setActiveWindow(&form);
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
    while (next && next != field &&
           !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) && next->window() == field->window()))
        next = next->nextInFocusChain();
    if (next && next != field) next->setFocus(Qt::TabFocusReason);
    else field->clearFocus();
    settle();
}

void FormDriver::apply(const QString& name, const QString& value) {
    if (!kSettable.contains(name)) refuse(name, value, QStringLiteral("the form has no filter control of that name"));
    QWidget* w = form_.findChild<QWidget*>(name);
    if (!w) refuse(name, value, QStringLiteral("the form has no control of that name"));
    if (!w->isEnabled()) refuse(name, value, QStringLiteral("the control is disabled"));

    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (value != u"0" && value != u"1") refuse(name, value, QStringLiteral("a check box takes 0 or 1"));
        box->setFocus(Qt::TabFocusReason);
        settle();
        if (box->isChecked() != (value == u"1")) box->click();
        settle();
        if (box->isChecked() != (value == u"1")) refuse(name, value, QStringLiteral("the check box kept its state"));
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
        bool ok = false;
        const int index = value.toInt(&ok);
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
        if (!value.isEmpty() && !QDate::fromString(value, QStringLiteral("dd/MM/yyyy")).isValid())
            refuse(name, value, QStringLiteral("a date is written dd/mm/yyyy"));
        QWidget* input = date->lineEdit();
        input->setFocus(Qt::TabFocusReason);
        settle();
        date->setText(value);
        if (!value.isEmpty() && date->date() != QDate::fromString(value, QStringLiteral("dd/MM/yyyy")))
            refuse(name, value, QStringLiteral("the date edit did not take the date"));
        leave(input);
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setFocus(Qt::TabFocusReason);
        settle();
        memo->setPlainText(QString(value).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        leave(memo);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setFocus(Qt::TabFocusReason);
        settle();
        edit->clear();
        // Typed key by key, so the field's own filter decides which characters it takes.
        for (const QChar c : value)
            sendKey(edit, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
        if (edit->text() != value) refuse(name, value, QStringLiteral("the field does not take that text"));
        leave(edit);
        return;
    }
    refuse(name, value, QStringLiteral("the control cannot be set"));
}
