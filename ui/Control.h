#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gfx/Color.h"

class QWidget;

namespace ui {

// Height in pixels of a font of `points` points on a screen of `dpi` logical dots per inch: the
// magnitude of -((points x dpi + 36) div 72), the character height the controls ask for.
int fontPixelHeight(int points, int dpi);
// The screen's logical dots per inch (96 where no screen is known).
int screenDpi();

// The font every control uses unless told otherwise.
inline constexpr const char* kControlFontFamily = "MS Sans Serif";
inline constexpr int kControlFontPoints = 8;

// What a control is to assistive technology. Default leaves it to Qt (a plain control is then a
// filler).
enum class AccessibleRole { Default, Frame, Panel, Button, Image, Label, Canvas };

// Base of every control: owns its widget and offers the settings the forms set, without showing
// Qt to the modules that create controls.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    QWidget* widget() const;

    virtual void setBounds(int left, int top, int width, int height);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setVisible(bool visible);
    bool visible() const;
    // "MS Sans Serif" is asked for by name; the font system substitutes what it has.
    void setFont(const std::string& family, int points, bool bold = false);
    // The font every control uses unless told otherwise (kControlFontFamily, kControlFontPoints).
    void useControlFont() { setFont(kControlFontFamily, kControlFontPoints); }
    // What assistive technology announces for the control, and the tip shown under the mouse.
    void setAccessibleName(const std::string& name);
    std::string accessibleName() const;
    void setToolTip(const std::string& tip);
    std::string toolTip() const;
    // Where over the control (x, y in the control) its tip may show; everywhere by default.
    void setToolTipShownWhere(std::function<bool(int x, int y)> shown);
    // What assistive technology is told beyond the name: the role, a description that follows
    // what the control shows, a checked state, and a Press action that runs what a press of
    // the control runs. A changed name, description or state is announced at once.
    void setAccessibleRole(AccessibleRole role);
    AccessibleRole accessibleRole() const;
    void setAccessibleDescription(const std::string& text);
    std::string accessibleDescription() const;
    // For a description that may change far more often than anyone reads it (the preview during
    // a redraw): made by `source` when asked for, and its change announced once per turn of
    // the event loop however often describedChange() is called before.
    void setAccessibleDescriptionSource(std::function<std::string()> source);
    void describedChange();
    void setAccessibleChecked(bool checked);
    std::optional<bool> accessibleChecked() const;
    void setAccessiblePress(std::function<void()> press);
    bool hasAccessiblePress() const;
    void accessiblePress();
    // Decoration: left out of the accessibility tree with everything inside it.
    void hideFromAccessibility();
    bool hiddenFromAccessibility() const;
    // Moves the control in its form's Tab chain to just after `previous`; the rest of the chain
    // keeps its order.
    void placeInTabChainAfter(Control& previous);
    // Fills the control's background with `c` (a system colour is resolved now).
    void setColour(gfx::Color c);
    gfx::Color colour() const { return colour_; }

protected:
    explicit Control(QWidget* widget);
    // The widget as the Qt class the control made it, for the control's own code (which sees
    // that class; the headers here do not).
    template <class W>
    W* widgetAs() const {
        return static_cast<W*>(widget());
    }
    // How the control shows a new colour: by default through its palette. Controls that paint
    // their background themselves only repaint, which is far cheaper when the colour changes
    // often (the preview during a redraw).
    virtual void showColour();

private:
    struct Holder;
    Holder* holder_;
    gfx::Color colour_ = gfx::systemColor(gfx::SysColor::ButtonFace);
};

// The parent widget for a new control of `parent`.
QWidget* hostOf(Control& parent);
// The control behind a widget, if it is one of ours.
Control* controlOf(const QWidget* widget);

}  // namespace ui
