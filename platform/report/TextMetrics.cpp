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
    // A band asks for the same font many times running: the last one answers without building a key.
    thread_local FontSpec lastSpec;
    thread_local const CachedMetrics* last = nullptr;
    if (last && fontSpec == lastSpec) return *last;
    // Fonts are few; the cache lives for the process and is never destroyed, because its fonts must not be
    // released after the application object that backs them is gone.
    static auto* const cache = new QHash<QString, CachedMetrics*>();
    const QString key = fontSpec.family + u'|' + QString::number(fontSpec.sizePt) + u'|' +
                        QChar(fontSpec.bold ? '1' : '0') + QChar(fontSpec.italic ? '1' : '0');
    auto it = cache->constFind(key);
    if (it == cache->constEnd()) {
        QFont f = TextMetrics::font(fontSpec);
        it = cache->insert(key, new CachedMetrics{f, QFontMetricsF(f, measureDevice())});
    }
    lastSpec = fontSpec;
    last = *it;
    return **it;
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
    // The longest prefix that fits. Shaping a prefix is the costly step: the characters' own advances give
    // a first guess, and the shaped width is then checked on either side of it (kerning moves it by a
    // character at most, usually not at all).
    qsizetype n = 0;
    for (double x = 0; n < text.size(); ++n) {
        x += m.horizontalAdvance(text.at(n));
        if (x > widthPx) break;
    }
    const auto fits = [&](qsizetype k) { return k == 0 || m.horizontalAdvance(text.left(k)) <= widthPx; };
    if (fits(n)) {
        while (n + 1 < text.size() && fits(n + 1)) ++n;
    } else {
        while (n > 0 && !fits(n - 1)) --n;
        --n;
    }
    return text.left(n);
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
