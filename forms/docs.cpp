// forms/docs.cpp — the manual viewer and its loader.
#include "forms/docs.h"

#include "forms/printer_notice.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/datafile.h"
#include "forms/forms.h"
#include "forms/manual_text.h"

namespace forms {

namespace {

ui::FormLayout layout() {
    using ui::Align;
    using ui::Kind;
    using ui::LineStyle;
    ui::FormLayout f;
    f.name = "Docs";
    f.caption = "Information";
    f.top = 1;
    f.left = 0;
    f.height = 24;
    f.width = 80;
    f.back = 7;
    f.fore = 0;
    f.border = ui::FormBorder::Sizable;
    f.controls = {
        // name, index, kind, container, top, left, height, width, back, fore, border, align, caption, multiLine, tabStop, tabIndex
        {"Text1", -1, Kind::TextBox, "", 0, 0, 21, 78, 15, 0, LineStyle::Single, Align::Left, "", true, true, 0, true},
    };
    f.menu = {{"fileinfo", "&File", {{"printfile", "&Print"}, {"quit", "E&xit"}}}};
    return f;
}

// The whole file as bytes; any failure to open or read it is a data-file failure.
std::string readWhole(const std::string& file) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> in(std::fopen(file.c_str(), "rb"));
    if (!in) throw core::DataFileError(core::failureName(errno), file);
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) bytes.append(chunk, got);
    if (std::ferror(in.get())) throw core::DataFileError(core::failureName(errno), file);
    return bytes;
}

// The whole manual as one job, once the printer answers that it is ready.
void printManual(Env& env) {
    if (env.printer.ready() && env.printer.print(printJob(env.state.doctext))) return;
    printerNotReady(env);
}

}  // namespace

void openManual(Env& env) {
    core::ProgramState& s = env.state;
    s.docfile = "instruct.doc";
    const bool holdsText = core::probeslot(s.docfile, [&] {
        env.tk.msgBox("Cannot find " + s.docfile + " data file!", 0, "");
    });
    if (!holdsText) return;
    s.doctext = manualText(readWhole(s.docfile));
    env.tk.load("Docs");
    env.tk.form("Docs").control("Text1").setText(s.doctext);
    env.tk.show("Docs");
}

ui::FormDefinition docsForm(Env& env) {
    auto& tk = env.tk;
    return {layout(), {
        {"printfile", ui::Event::Click, [&env](ui::EventArgs&) { printManual(env); }},
        {"quit", ui::Event::Click, [&tk](ui::EventArgs&) {
             tk.hide("Docs");
             tk.show("Pxm1");
         }},
    }};
}

}  // namespace forms
