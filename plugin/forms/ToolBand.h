#pragma once
// ToolBand: the white band across the top of the suite's screens: a 5-pixel
// spacer, the tool bar (30 pixels, buttons 26 high) and the bottom line,
// 37 pixels in all. Both form families build theirs with it.

#include <QFont>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class TSpeedButton;

class ToolBand {
public:
    // Builds the band on top of `form` (object names Panel_ToolBar,
    // Panel_TopToolBar, ToolBar1, Panel_Separator_1, Bevel_Panel) and the
    // client area below it (ClientArea), in a vertical layout set on `form`.
    explicit ToolBand(QWidget* form);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* ClientArea = nullptr;

    // Appends a button (or a divider) at the right end of the tool bar.
    void Add(QWidget* item);
    // An 8-pixel divider named `name`.
    QWidget* AddDivider(const QString& name);

    // The screens' font: "MS Sans Serif" 8 points (regular, black).
    static QFont FormFont();
    // The buttons' font: the same, bold.
    static QFont ButtonFont();

private:
    QHBoxLayout* bar_ = nullptr;
};
