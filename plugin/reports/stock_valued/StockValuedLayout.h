#pragma once
// The page layout of report EST026 (ppReport_Linha): A4 portrait, millimetres, Arial throughout.
// The form fills the header's filter captions in its before-print handlers; the layout itself knows
// nothing of the form.

namespace report {
class Report;
}

// Adds the bands and components of ppReport_Linha to REPORT (which must be empty) and sets its page.
void buildStockValuedLayout(report::Report& report);
