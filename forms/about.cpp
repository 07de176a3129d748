// forms/about.cpp — the About box: the maker's notice, what a complete
// copy of the program is, and how to close the box. All printed text.
#include <memory>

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
    return {
        .form = FormId::About,
        .caption = "About...",
        .top = 2,
        .left = 6,
        .height = 20,
        .width = 66,
        .back = 7,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .keepPrinted = true,
    };
}

}  // namespace

toolkit::FormDefinition aboutForm(Env& env) {
    auto& tk = env.tk;
    auto box = std::make_shared<toolkit::Form*>();
    return {.layout = layout(),
            .bindings = {
                // Printed afresh over a cleared area each time the box gets the focus.
                {"", toolkit::Event::GotFocus, [box](toolkit::EventArgs&) {
                     (*box)->clear();
                     for (const AboutLine& line : kLines)
                         (*box)->print(std::string(static_cast<size_t>(line.indent), ' ') + line.text);
                 }},
                // Esc closes the box as its close command does.
                {"", toolkit::Event::KeyPress, [&tk, box](toolkit::EventArgs& a) {
                     if (a.key == kEsc) tk.closeCommand(**box);
                 }},
            },
            .bind = [box](toolkit::Form& f) { *box = &f; }};
}

}  // namespace forms
