#pragma once
#include "report/Page.h"
#include "report/RenderContext.h"

#include <QStringList>

namespace report {

// A printable element of a band. Geometry is in millimetres relative to the band's top-left corner.
// Invisible components print nothing and take no room.
class Component {
public:
    explicit Component(QString name);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const QString& name() const { return name_; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void setGeometry(double left, double top, double width, double height);
    void setLeft(double v) { left_ = v; }
    void setTop(double v) { top_ = v; }
    void setWidth(double v) { width_ = v; }
    void setHeight(double v) { height_ = v; }

    // Appends the items this component prints, in band coordinates; returns the lowest edge reached.
    virtual double render(const RenderContext& ctx, std::vector<PageItem>& out) const = 0;
    // True for components whose height follows their content and so may make the band grow.
    virtual bool stretches() const { return false; }
    // Adds the data fields the component reads.
    virtual void collectFields(QStringList&) const {}

private:
    QString name_;
    bool visible_ = true;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Base of the components that print one line of text with a font and an alignment.
// With auto-size the box takes the text's width, keeping its left edge (left-aligned), right edge
// (right-aligned) or centre (centred); otherwise the text is placed within the fixed width.
class TextComponent : public Component {
public:
    using Component::Component;
    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& f) { font_ = f; }
    void setFont(const QString& family, double sizePt, bool bold = false, bool italic = false) {
        font_ = FontSpec{family, sizePt, bold, italic};
    }
    Qt::Alignment alignment() const { return align_; }
    void setAlignment(Qt::Alignment a) { align_ = a & Qt::AlignHorizontal_Mask; }
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool v) { autoSize_ = v; }

protected:
    // Emits `text` as one TextItem; returns its bottom.
    double emitText(const QString& text, bool pageTemplate, std::vector<PageItem>& out) const;

private:
    FontSpec font_;
    Qt::Alignment align_ = Qt::AlignLeft;
    bool autoSize_ = false;
};

} // namespace report
