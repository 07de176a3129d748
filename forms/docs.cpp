// forms/docs.cpp — the manual viewer and its loader.
#include "forms/docs.h"

#include "forms/printer_notice.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/datafile.h"
#include "core/manual_file.h"
#include "forms/forms.h"
#include "forms/manual_text.h"

namespace forms {

namespace {

constexpr int kEsc = 27;

toolkit::FormLayout layout() {
    using toolkit::Align;
    using toolkit::Kind;
    using toolkit::LineStyle;
    toolkit::FormLayout f;
    f.name = "Docs";
    f.caption = "Information";
    f.top = 1;
    f.left = 0;
    f.height = 24;
    f.width = 80;
    f.back = 7;
    f.fore = 0;
    f.border = toolkit::FormBorder::Sizable;
    f.controls = {
        // name, index, kind, container, top, left, height, width, back, fore, border, align, caption, multiLine, tabStop, tabIndex
        {"Text1", -1, Kind::TextBox, "", 0, 0, 21, 78, 15, 0, LineStyle::Single, Align::Left, "", true, true, 0, true},
    };
    f.menu = {{"fileinfo", "&File", {{"printfile", "&Print"}, {"quit", "E&xit"}}}};
    return f;
}

// The whole manual as one job, once the printer answers that it is ready.
void printManual(Env& env) {
    try {
        if (env.printer.ready() && env.printer.print({"pxm manual", printJob(*env.state.doctext)})) return;
    } catch (const std::bad_alloc&) {  // the job is the whole manual at once
        env.tk.msgBox("Not enough memory to print " + env.state.docfile + ".", 0, "");
        return;
    }
    printerNotReady(env);
}

}  // namespace

void openManual(Env& env) {
    core::ProgramState& s = env.state;
    s.docfile = "instruct.doc";
    const std::string source = core::manualToShow(s.docfile, core::installedManual());
    if (source == s.docfile) {
        // Only ever read, the manual may be anyone's, through any link.
        const bool holdsText = core::probeslot(s.docfile, [&] {
            env.tk.msgBox("Cannot find " + s.docfile + " data file!", 0, "");
        }, core::Links::Any);
        if (!holdsText) return;
    }
    std::shared_ptr<const ManualText> text;
    try {
        text = openManualFile(source);
    } catch (const std::bad_alloc&) {
        env.tk.msgBox("Not enough memory to show " + s.docfile + ".", 0, "");
        return;
    }
    if (!text) {
        env.tk.msgBox("Cannot show " + s.docfile + ": it is larger than 1 GB.", 0, "");
        return;
    }
    s.doctext = std::move(text);
    env.tk.load("Docs");
    env.tk.form("Docs").control("Text1").setLines(s.doctext);  // shared, never copied
    env.tk.show("Docs");
}

toolkit::FormDefinition docsForm(Env& env) {
    auto& tk = env.tk;
    return {layout(), {
        {"printfile", toolkit::Event::Click, [&env](toolkit::EventArgs&) { printManual(env); }},
        {"quit", toolkit::Event::Click, [&tk](toolkit::EventArgs&) {
             tk.hide("Docs");
             tk.show("Pxm1");
         }},
        // Esc closes the viewer as its close command does; nothing is lost.
        {"Text1", toolkit::Event::KeyPress, [&tk](toolkit::EventArgs& a) {
             if (a.key != kEsc) return;
             a.key = 0;
             tk.closeCommand("Docs");
         }},
    }};
}

}  // namespace forms
