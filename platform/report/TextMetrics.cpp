#include "report/TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

namespace report {
namespace {

// Measuring happens at a fixed, fine resolution so results do not depend on the screen.
constexpr double kMeasureDpi = 1200.0;
constexpr double kMmPerPx = 25.4 / kMeasureDpi;

QPaintDevice* measureDevice() {
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        img.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return img;
    }();
    return &image;
}

struct CachedMetrics {
    QFont font;
    QFontMetricsF metrics;
};

const CachedMetrics& cached(const FontSpec& fontSpec) {
    // Fonts are few; the cache lives for the process and is never destroyed, because its fonts must not be
    // released after the application object that backs them is gone.
    static auto* const cache = new QHash<QString, CachedMetrics*>();
    const QString key = fontSpec.family + u'|' + QString::number(fontSpec.sizePt) + u'|' +
                        QChar(fontSpec.bold ? '1' : '0') + QChar(fontSpec.italic ? '1' : '0');
    auto it = cache->constFind(key);
    if (it != cache->constEnd()) return **it;
    QFont f = TextMetrics::font(fontSpec);
    auto* entry = new CachedMetrics{f, QFontMetricsF(f, measureDevice())};
    cache->insert(key, entry);
    return *entry;
}

} // namespace

QFont TextMetrics::font(const FontSpec& fontSpec) {
    QFont f(fontSpec.family);
    f.setPointSizeF(fontSpec.sizePt > 0 ? fontSpec.sizePt : 8.0);
    f.setBold(fontSpec.bold);
    f.setItalic(fontSpec.italic);
    // Same glyph positions on every device: no hinting towards the screen's pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double TextMetrics::widthMm(const FontSpec& fontSpec, const QString& text) {
    return cached(fontSpec).metrics.horizontalAdvance(text) * kMmPerPx;
}

double TextMetrics::lineHeightMm(const FontSpec& fontSpec) {
    return cached(fontSpec).metrics.height() * kMmPerPx;
}

double TextMetrics::lineSpacingMm(const FontSpec& fontSpec) {
    return cached(fontSpec).metrics.lineSpacing() * kMmPerPx;
}

QString TextMetrics::fitPrefix(const FontSpec& fontSpec, const QString& text, double widthMm) {
    const QFontMetricsF& m = cached(fontSpec).metrics;
    const double widthPx = widthMm / kMmPerPx;
    if (m.horizontalAdvance(text) <= widthPx) return text;
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(text.left(mid)) <= widthPx)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo);
}

QStringList TextMetrics::wrap(const FontSpec& fontSpec, const QString& text, double widthMm) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    const CachedMetrics& m = cached(fontSpec);
    const double widthPx = std::max(0.0, widthMm / kMmPerPx);
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(para, m.font, measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (piece.endsWith(u' '))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    // A text ending in a line break does not print an extra empty line.
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace report
