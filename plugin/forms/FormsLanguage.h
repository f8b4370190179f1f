#pragma once
// The language dispatcher the library's translated forms bind to. The data
// module sets its dispatcher here when it is created; forms created before
// that (or without a data module, as in tests) bind to a process-wide one.

namespace ui {
class LanguageDispatcher;
}

// The dispatcher forms bind to: the one set, else a process-wide default.
ui::LanguageDispatcher* FormsLanguageDispatcher();
// Sets the dispatcher forms created from now on bind to; nullptr restores the default.
void SetFormsLanguageDispatcher(ui::LanguageDispatcher* dispatcher);
