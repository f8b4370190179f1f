#pragma once
// A printer that keeps whatever it is told, as a real printer's driver does, and starts from defaults a test
// chooses (a plant's printer set to print both sides): Qt's own printers keep the duplex setting only where a
// driver supports it, so without one a test could not see what the report asked for.
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <climits>
#include <map>
#include <memory>

namespace testsupport {

class RecordingPrintEngine : public QPrintEngine {
public:
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { values_[key] = value; }
    QVariant property(PrintEnginePropertyKey key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? QVariant() : it->second;
    }
    bool newPage() override { return true; }
    bool abort() override { return true; }
    int metric(QPaintDevice::PaintDeviceMetric m) const override {
        switch (m) {
        case QPaintDevice::PdmWidth: return 2480;
        case QPaintDevice::PdmHeight: return 3508;
        case QPaintDevice::PdmWidthMM: return 210;
        case QPaintDevice::PdmHeightMM: return 297;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return 300;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        default: return 1;
        }
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }

private:
    std::map<PrintEnginePropertyKey, QVariant> values_;
};

// Draws nothing: the tests that use the printer stop at the print dialog.
class NullPaintEngine : public QPaintEngine {
public:
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return User; }
};

// The engines outlive the printer that uses them (a base constructed before it, destroyed after it).
struct RecordingEngines {
    RecordingPrintEngine print;
    NullPaintEngine paint;
};

class RecordingPrinter : private RecordingEngines, public QPrinter {
public:
    explicit RecordingPrinter(DuplexMode defaultDuplex) {
        setEngines(&print, &paint);
        print.setProperty(QPrintEngine::PPK_Duplex, int(defaultDuplex));
    }
};

// A factory for report::Report::setPrinterFactory: a printer that prints both sides unless told otherwise.
inline std::unique_ptr<QPrinter> duplexPrinter() { return std::make_unique<RecordingPrinter>(QPrinter::DuplexLongSide); }

} // namespace testsupport
