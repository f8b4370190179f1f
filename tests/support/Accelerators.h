#pragma once
// The accelerators (Alt+letter) a window offers, read off its widgets as Qt registers them: the mnemonic of
// each button, check box, radio button and group box, and of each label with a buddy. Only what the window
// shows counts: a hidden control's mnemonic does not fire.
#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <map>

namespace testsupport {

// Each accelerator WINDOW offers and the controls that carry it, by object name (or text, unnamed).
inline std::map<QString, QStringList> accelerators(const QWidget& window) {
    std::map<QString, QStringList> out;
    auto note = [&](const QWidget* w, const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty()) return;
        out[key.toString()] << (w->objectName().isEmpty() ? text : w->objectName());
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) note(w, b->text());
        else if (const auto* g = qobject_cast<const QGroupBox*>(w)) note(w, g->title());
        else if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) note(w, l->text());
    }
    return out;
}

// The accelerators of WINDOW that more than one control carries, as "Alt+X: a, b"; empty when each is unique.
inline QStringList acceleratorClashes(const QWidget& window) {
    QStringList clashes;
    for (const auto& [key, owners] : accelerators(window))
        if (owners.size() > 1) clashes << key + QStringLiteral(": ") + owners.join(QStringLiteral(", "));
    return clashes;
}

} // namespace testsupport
