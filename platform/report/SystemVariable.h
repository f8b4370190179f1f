#pragma once
#include "report/Component.h"

namespace report {

// A value the engine knows: the print date and time (one instant per run, formatted with a date mask
// such as "dd/mm/yyyy hh:nn"), or the page number with a caption in which "%1" is the page number and
// "%2" the page count ("Página %1 de %2", "Pag.: %1").
class SystemVariable : public TextComponent {
public:
    enum class Kind { PrintDateTime, PageNumber };
    SystemVariable(QString name, Kind kind);
    Kind kind() const { return kind_; }
    const QString& displayFormat() const { return format_; }
    // The date mask (PrintDateTime) or the caption template (PageNumber).
    void setDisplayFormat(const QString& f) { format_ = f; }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;

private:
    Kind kind_;
    QString format_;
};

} // namespace report
