// libFuzzer target for the text routines of the user-interface layer: the
// number edit's value reading and the text conversions. Any text either
// converts or raises the conversion error, and what converts reads back the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QLocale>
#include <QString>

#include "controls/NumEditValue.h"
#include "ui/Conversions.h"
#include "ui/Errors.h"
#include "ui/FormatSettings.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        ui::formatSettings().loadSeparatorsFrom(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return true;
    }();
    (void)once;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const double v = ReadNumEditValue(text, QLatin1Char(','));
    check(std::isfinite(v));
    // What the edit shows reads back as the same value (to its decimals).
    const QString shown = ui::formatFloat(v, ui::FloatFormat::Number, 20, 2);
    check(std::fabs(ReadNumEditValue(shown, QLatin1Char(',')) - v) <= std::fabs(v) * 1e-12 + 0.005);

    qint64 i = 0;
    if (ui::tryStrToInt64(text, i))
        check(ui::strToInt64(ui::intToStr(i)) == i);
    else
        try {
            ui::strToInt64(text);
            check(false);
        } catch (const ui::ConvertError&) {
        }

    double f = 0;
    if (ui::tryStrToFloat(text, f)) {
        check(std::isfinite(f));
        // Fifteen significant digits come back within their rounding.
        double back = 0;
        check(ui::tryStrToFloat(ui::floatToStr(f), back));
        check(std::fabs(back - f) <= std::fabs(f) * 1e-14);
    }

    QDate d;
    if (ui::tryStrToDate(text, d)) {
        check(d.isValid());
        if (d.year() >= 1000) check(ui::strToDate(ui::dateToStr(d)) == d);
    }
    QDateTime dt;
    if (ui::tryStrToDateTime(text, dt)) check(dt.isValid());
    return 0;
}
