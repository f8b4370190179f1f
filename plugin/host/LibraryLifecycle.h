#pragma once
#include <cstdint>

// The library's start and end, and the three exports' work, callable from tests that link the core.
namespace est026 {

// Start-up: the application object (and a QApplication when the process has none), then, in this order,
// F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro and
// DataModule_Library, all owned by the application object; the short date format "dd/mm/yyyy". No
// database access. Runs once; later calls do nothing.
void LibraryStartUp();
// Takes over the host's connection HANDLE (DBSync). After LibExit: raises an error saying so.
void DBSync(std::int32_t handle);
// Creates a report form and shows it, modally after the server clock check, or modelessly. After
// LibExit: raises an error saying so.
void OpenStockReport(bool modal);
// Releases the six long-lived objects in their creation order, each variable cleared first; the
// exception handler goes back to the plain message box first (it calls into F_Erro).
void LibExit();
// Makes a process that exits without unloading the library release what is left before Qt's own data goes
// (exit() destroys the data registered last first, and Qt registers some as windows are first shown). Called
// as each export returns; does nothing before start-up.
void EndBeforeQtAtExit();
// What is left when the library is unloaded: remaining forms, the application object, and the
// QApplication if the library created it. The same happens, earlier, when the host's QApplication is
// destroyed.
void LibraryUnload();

} // namespace est026
