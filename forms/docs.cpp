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

// Shows the manual in a read-only text box and prints it whole from the viewer's menu. openManual
// settles which copy to read and puts its text in the program state before it loads and shows the
// form, so printManual finds the text and the file name there. The handlers of docsForm reach the
// form through a pointer they share, which bind fills.
constexpr int kEsc = 27;

toolkit::FormLayout layout() {
    using toolkit::Kind;
    using toolkit::LineStyle;
    return {
        .name = "Docs",
        .caption = "Information",
        .top = 1,
        .left = 0,
        .height = 24,
        .width = 80,
        .back = 7,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "Text1", .kind = Kind::TextBox, .top = 0, .left = 0, .height = 21, .width = 78,
             .back = 15, .fore = 0, .border = LineStyle::Single, .multiLine = true, .readOnly = true},
        },
        .menu = {{.name = "fileinfo",
                  .caption = "&File",
                  .items = {{.name = "printfile", .caption = "&Print"}, {.name = "quit", .caption = "E&xit"}}}},
    };
}

// The whole manual as one job, once the printer answers that it is ready.
void printManual(Env& env) {
    try {
        // The job's text is built only after ready() has said yes. A printer that is not ready and
        // a print that fails both fall through to the notice below.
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
    // Only the copy in the current directory is probed; the installed one goes straight to
    // openManualFile.
    if (source == s.docfile) {
        const bool holdsText = core::probeslot(s.docfile, [&] {
            env.tk.msgBox("Cannot find " + s.docfile + " data file!", 0, "");
        });
        if (!holdsText) return;
    }
    // Held in a local until the opening has succeeded, so a failure leaves the state's earlier
    // text in place.
    std::shared_ptr<const ManualText> text;
    try {
        text = openManualFile(source);
    } catch (const std::bad_alloc&) {
        env.tk.msgBox("Not enough memory to show " + s.docfile + ".", 0, "");
        return;
    }
    // Null is the loader's answer for a manual over the size limit; lack of memory comes as
    // bad_alloc above.
    if (!text) {
        env.tk.msgBox("Cannot show " + s.docfile + ": it is larger than 1 GB.", 0, "");
        return;
    }
    s.doctext = std::move(text);
    // Shared, never copied; the viewer's one control, found once per opening.
    env.tk.load("Docs").control("Text1").setLines(s.doctext);
    env.tk.show("Docs");
}

toolkit::FormDefinition docsForm(Env& env) {
    auto& tk = env.tk;
    // The handlers are made before the form exists, so they hold this slot instead of the form.
    // They dereference it unchecked: bind must have run before one of them fires.
    auto viewer = std::make_shared<toolkit::Form*>();
    return {.layout = layout(),
            .bindings = {
                {"printfile", toolkit::Event::Click, [&env](toolkit::EventArgs&) { printManual(env); }},
                {"quit", toolkit::Event::Click, [&tk, viewer](toolkit::EventArgs&) {
                     tk.hide(**viewer);
                     tk.show("Pxm1");
                 }},
                // Esc closes the viewer as its close command does; nothing is lost.
                {"Text1", toolkit::Event::KeyPress, [&tk, viewer](toolkit::EventArgs& a) {
                     if (a.key != kEsc) return;
                     a.key = 0;
                     tk.closeCommand(**viewer);
                 }},
            },
            .bind = [viewer](toolkit::Form& f) { *viewer = &f; }};
}

}  // namespace forms
