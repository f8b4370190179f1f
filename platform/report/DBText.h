#pragma once
#include "report/Component.h"

namespace report {

// The value of a data field, shown through a display mask; optionally blank when the value is zero.
class DBText : public TextComponent {
public:
    DBText(QString name, QString field);
    const QString& dataField() const { return field_; }
    void setDataField(const QString& f) { field_ = f; }
    const QString& displayFormat() const { return mask_; }
    void setDisplayFormat(const QString& m) { mask_ = m; }
    bool blankWhenZero() const { return blankWhenZero_; }
    void setBlankWhenZero(bool v) { blankWhenZero_ = v; }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;
    void collectFields(QStringList& fields) const override { fields << field_; }

private:
    QString field_;
    QString mask_;
    bool blankWhenZero_ = false;
};

} // namespace report
