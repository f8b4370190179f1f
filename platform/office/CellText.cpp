/*
 * Classifies a typed text, trying the number parser before the date-time parser; blank text skips
 * both and stays Text.
 */
#include "office/CellText.h"

#include "ui/Conversions.h"

namespace office {

CellText readCellText(const QString& text) {
    CellText r;
    r.text = text;
    if (text.trimmed().isEmpty()) return r;
    if (ui::tryStrToFloat(text, r.number)) {
        r.kind = CellText::Kind::Number;
        return r;
    }
    if (ui::tryStrToDateTime(text, r.dateTime)) {
        r.kind = CellText::Kind::DateTime;
        return r;
    }
    // A Text result reports 0, whatever the failed number parse left.
    r.number = 0;
    return r;
}

} // namespace office
