// forms/aboutpxm.cpp — the About box: the maker's notice, what a complete
// copy of the program is, and how to close the box. All printed text.
#include "forms/forms.h"

namespace forms {

namespace {

constexpr int kEsc = 27;

// One printed line: its leading blanks, then its text.
struct AboutLine {
    int indent;
    const char* text;
};

// Rows 1 to 17 of the client area, top down.
constexpr AboutLine kLines[] = {
    {0, ""},
    {3, "Version 1.1 (C) 2026"},
    {3, "Elm Lantern S/W"},
    {3, "14 Quillmoor Lane"},
    {3, "Brackwater,  QZ  40917"},
    {0, ""},
    {3, "Korvandelmistry may be copied and given away free of charge"},
    {3, "as long as each copy is complete and left unchanged. One"},
    {3, "complete copy consists of these files, installed:"},
    {3, "Files:   bin/pxm                 the program file"},
    {12, "share/pxm/instruct.doc  the manual of the Info menu"},
    {12, "share/man, share/doc    man page, notes, licence"},
    {0, ""},
    {3, "Your own data files (VEH.001-VEH.005, history.csv) are"},
    {3, "kept apart, in the data directory."},
    {0, ""},
    {1, "Press [CTRL] + F4 to close this box..."},
};

toolkit::FormLayout layout() {
    toolkit::FormLayout f;
    f.name = "Aboutpxm";
    f.caption = "About...";
    f.top = 2;
    f.left = 6;
    f.height = 20;
    f.width = 66;
    f.back = 7;
    f.fore = 0;
    f.border = toolkit::FormBorder::Sizable;
    f.keepPrinted = true;
    return f;
}

}  // namespace

toolkit::FormDefinition aboutpxmForm(Env& env) {
    auto& tk = env.tk;
    return {layout(), {
        // Printed afresh over a cleared area each time the box gets the focus.
        {"", toolkit::Event::GotFocus, [&tk](toolkit::EventArgs&) {
             toolkit::Form& box = tk.form("Aboutpxm");
             box.clear();
             for (const AboutLine& line : kLines) box.print(std::string(static_cast<size_t>(line.indent), ' ') + line.text);
         }},
        // Esc closes the box as its close command does.
        {"", toolkit::Event::KeyPress, [&tk](toolkit::EventArgs& a) {
             if (a.key == kEsc) tk.closeCommand("Aboutpxm");
         }},
    }};
}

}  // namespace forms
