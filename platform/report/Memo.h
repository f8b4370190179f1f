#pragma once
#include "report/Component.h"

namespace report {

// Several lines of text wrapped at word boundaries within the width. A stretching memo grows with its
// text and makes its band grow by as much; a fixed one prints only the lines that fit its height.
// With a data field set, the text comes from the current row instead of `text()`.
class Memo : public Component {
public:
    explicit Memo(QString name);
    const QString& text() const { return text_; }
    void setText(const QString& t) { text_ = t; }
    void setLines(const QStringList& lines) { text_ = lines.join(u'\n'); }
    const QString& dataField() const { return field_; }
    void setDataField(const QString& f) { field_ = f; }
    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& f) { font_ = f; }
    void setFont(const QString& family, double sizePt, bool bold = false, bool italic = false) {
        font_ = FontSpec{family, sizePt, bold, italic};
    }
    Qt::Alignment alignment() const { return align_; }
    void setAlignment(Qt::Alignment a) { align_ = a & Qt::AlignHorizontal_Mask; }
    bool stretch() const { return stretch_; }
    void setStretch(bool v) { stretch_ = v; }

    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;
    bool stretches() const override { return stretch_; }
    void collectFields(QStringList& fields) const override {
        if (!field_.isEmpty()) fields << field_;
    }

private:
    QString text_;
    QString field_;
    FontSpec font_;
    Qt::Alignment align_ = Qt::AlignLeft;
    bool stretch_ = true;
};

} // namespace report
