#pragma once
// Form layouts as data: position, size, colours, border and flags of a form
// and of each control, in character cells. A control's top and left count
// inside its container's client area (inside the border, below the menu bar).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/form_id.h"
#include "toolkit/kinds.h"

namespace toolkit {

enum class FormBorder { None = 0, FixedSingle = 1, Sizable = 2 };
enum class LineStyle { None = 0, Single = 1, Double = 2 };
enum class Align { Left = 0, Right = 1, Center = 2 };

// Each member has a default, so a table names only the fields it sets.
struct ControlLayout {
    std::string name{};
    int index = -1;          // element of a control array, -1 when not one
    std::reference_wrapper<const KindBehaviour> kind = Kind::Label;
    std::string container{};  // "" for the form, else the name of a frame
    int top = 0, left = 0, height = 1, width = 1;
    uint8_t back = 7, fore = 0;
    LineStyle border = LineStyle::None;
    Align align = Align::Left;
    std::string caption{};    // caption of labels, buttons and frames; text of text boxes
    int value = 0;            // the initial value of a kind that keeps one (Control::value)
    size_t maxLength = 0;     // text boxes: at most this many characters typed; 0: no limit
    bool multiLine = false;  // text boxes: several lines with both scroll bars
    bool tabStop = true;     // Tab and the first focus pass controls that are not tab stops
    int tabIndex = 0;
    bool readOnly = false;   // text boxes: the caret moves and the text scrolls, typing changes nothing
    bool isDefault = false;  // a button Enter presses while the focus is on a control that is no button
    bool isCancel = false;   // a button Esc and the close keys press
};

struct MenuItemLayout {
    std::string name{};
    std::string caption{};
};

struct MenuLayout {
    std::string name{};
    std::string caption{};
    std::vector<MenuItemLayout> items{};  // empty: the title acts directly
};

struct FormLayout {
    FormId form{};  // the handle it is shown, hidden and unloaded by
    std::string caption{};
    int top = 0, left = 0, height = 1, width = 1;
    uint8_t back = 7, fore = 0;
    FormBorder border = FormBorder::Sizable;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = true;
    bool keepPrinted = false;  // printed text survives being covered
    std::vector<ControlLayout> controls{};
    std::vector<MenuLayout> menu{};
    bool takesFocus = true;  // false: shown on top but never active (a banner); clicks pass it by
    // Its bottom stays on the last row shown (EventSource::rowsShown): one row
    // shorter where one row fewer is shown, and so are its controls that
    // reach down to its client area's bottom.
    bool toLastRow = false;
};

}  // namespace toolkit
