#pragma once
#include "report/Component.h"

namespace report {

class Group;

// The sum of a field over the rows printed so far: over the group when a reset group is set (it
// restarts at each new group), over the whole report otherwise. A DBCalc placed in a group's header
// or footer band resets on that group unless told otherwise. Each row counts once, when its detail
// band is laid out.
class DBCalc : public TextComponent {
public:
    DBCalc(QString name, QString field);
    const QString& dataField() const { return field_; }
    void setDataField(const QString& f) { field_ = f; }
    const QString& displayFormat() const { return mask_; }
    void setDisplayFormat(const QString& m) { mask_ = m; }
    bool blankWhenZero() const { return blankWhenZero_; }
    void setBlankWhenZero(bool v) { blankWhenZero_ = v; }
    Group* resetGroup() const { return resetGroup_; }
    // nullptr: sum over the whole report (or over the group whose band holds it).
    void setResetGroup(Group* g) { resetGroup_ = g; }
    double value() const { return sum_; }

    // Engine side: restart, and add one row's value (null and non-numbers add nothing).
    void reset() { sum_ = 0; }
    void accumulate(const QVariant& v);

    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;
    void collectFields(QStringList& fields) const override { fields << field_; }

private:
    QString field_;
    QString mask_;
    bool blankWhenZero_ = false;
    Group* resetGroup_ = nullptr;
    double sum_ = 0;
};

} // namespace report
