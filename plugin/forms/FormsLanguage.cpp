#include "FormsLanguage.h"

#include <QPointer>

#include "ui/LanguageDispatcher.h"

namespace {

QPointer<ui::LanguageDispatcher>& current()
{
    static QPointer<ui::LanguageDispatcher> dispatcher;
    return dispatcher;
}

}  // namespace

ui::LanguageDispatcher* FormsLanguageDispatcher()
{
    if (current())
        return current();
    // Lives as long as the process; no parent, so it outlives every form.
    static ui::LanguageDispatcher* fallback = new ui::LanguageDispatcher();
    return fallback;
}

void SetFormsLanguageDispatcher(ui::LanguageDispatcher* dispatcher) { current() = dispatcher; }
