// forms/docs.cpp — the manual viewer and its loader.
#include "forms/docs.h"

#include "forms/printer_notice.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/manual/manual_file.h"
#include "core/manual/manual_text.h"
#include "core/vehicles/datafile.h"
#include "core/vehicles/slot_probe.h"
#include "forms/forms.h"

namespace forms {

namespace {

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

// What the viewer says when the manual on disk is no longer the one it shows.
void sayChanged(Env& env) {
    env.tk.msgBox(env.state.docfile + " has changed: close and reopen the viewer to see the new text", 0, "");
}

// Says so once for each opening, at the first key or click after the change.
void tellIfChanged(Env& env, std::weak_ptr<const core::TextLines>& told) {
    const std::shared_ptr<const core::TextLines>& shown = env.state.doctext;
    if (!shown || told.lock() == shown || !shown->sourceChanged()) return;
    told = shown;
    sayChanged(env);
}

// The whole manual as one job, once the printer answers that it is ready;
// none when the manual has changed since it was opened.
void printManual(Env& env) {
    if (env.state.doctext->sourceChanged()) {
        sayChanged(env);
        return;
    }
    try {
        if (env.printer.ready() && env.printer.print({"pxm manual", core::printJob(*env.state.doctext)})) return;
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
    std::shared_ptr<const core::ManualText> text;
    try {
        text = core::openManualFile(source);
    } catch (const std::bad_alloc&) {
        env.tk.msgBox("Not enough memory to show " + s.docfile + ".", 0, "");
        return;
    }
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
    auto viewer = std::make_shared<toolkit::Form*>();
    // The opening whose change has been told.
    auto told = std::make_shared<std::weak_ptr<const core::TextLines>>();
    return {.layout = layout(),
            .bindings = {
                {"printfile", toolkit::Event::Click, [&env](toolkit::EventArgs&) { printManual(env); }},
                {"quit", toolkit::Event::Click, [&tk, viewer](toolkit::EventArgs&) {
                     tk.hide(**viewer);
                     tk.show("Pxm1");
                 }},
                // Esc closes the viewer as its close command does; nothing is lost.
                {"Text1", toolkit::Event::KeyPress, [&env, viewer, told](toolkit::EventArgs& a) {
                     tellIfChanged(env, *told);
                     if (a.key != kEsc) return;
                     a.key = 0;
                     env.tk.closeCommand(**viewer);
                 }},
                {"Text1", toolkit::Event::Click, [&env, told](toolkit::EventArgs&) { tellIfChanged(env, *told); }},
            },
            .bind = [viewer](toolkit::Form& f) { *viewer = &f; }};
}

}  // namespace forms
