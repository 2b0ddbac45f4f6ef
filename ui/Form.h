#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Link.h"
#include "ui/Control.h"

namespace ui {

// A top-level window. Positions and sizes are given as outer window sizes; the client area is
// made large enough to show every control whole.
class Form : public Control {
public:
    // An owned form stays above its owner and is asked to close when the owner closes.
    explicit Form(Form* owner = nullptr);
    ~Form() override;

    void setOuterGeometry(int left, int top, int width, int height);
    // Grows the client area, if needed, so that every child control and `reserveBottom` pixels
    // below the lowest one are shown.
    void fitClientToControls(int reserveBottom = 0);
    int clientWidth() const;
    int clientHeight() const;

    void setCaption(const std::string& caption);
    std::string caption() const;
    // The program icon "LUMO", for the window and its taskbar entry.
    void useProgramIcon();

    void show();
    void hide();
    // Brings the form to the front and gives it the keyboard focus.
    void activate();
    // The form of this program that is active now, if any.
    static Form* activeForm();
    // The form that holds `control` (itself, for a form), if any.
    static Form* holding(const Control& control);

    // Asked when the user (or the owner) closes the form. Answer true to let it close; a form
    // that only hides itself answers false.
    void setCloseHandler(std::function<bool()> handler);
    // Runs the close request as the close box would.
    void close();
    const std::vector<Form*>& ownedForms() const { return owned_; }

    // A key sequence in the platform's notation ("Ctrl+Z") that runs `action` while the form
    // is active.
    void addShortcut(const std::string& keys, std::function<void()> action);

    // Lets files be dropped on the form from a file manager: `fileDropped` then fires with a
    // String holding the path of the first local name dropped that is not a folder, once the
    // drop is over. A drag of nothing else (folders, other URLs) is refused as it enters.
    void acceptFileDrops();
    core::EventLink fileDropped;

    // Used by the widget behind the form.
    bool closeRequested();

private:
    Form* owner_;
    std::vector<Form*> owned_;
    std::function<bool()> closeHandler_;
};

}  // namespace ui
