#pragma once
#include "report/Page.h"

class QPainter;

namespace report {

// Draws laid-out pages onto any QPainter (screen, printer, PDF), all from the same items.
class PagePainter {
public:
    // Draws `page` with its top-left paper corner at `originPx` (device pixels), `pxPerMm` device
    // pixels per millimetre; `pageCount` fills "%2" of page-number texts (0: not known yet, shown "?").
    static void paint(QPainter& painter, const Page& page, double pxPerMm, QPointF originPx, int pageCount);
    // The text an item shows on its page (page-number templates filled in).
    static QString displayText(const TextItem& item, int pageNumber, int pageCount);
};

} // namespace report
