// forms/docs.cpp — the manual viewer and its loader.
#include "forms/docs.h"

#include "forms/printer_notice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// A data-file failure on `file`, named after errno.
[[noreturn]] void failOn(const std::string& file) { throw core::DataFileError(core::failureName(errno), file); }

// The whole file as bytes, read in one go into a string sized from the
// file's length (with room for the CR that may end the last line); any
// failure to open or read it is a data-file failure.
std::string readWhole(const std::string& file) {
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    };
    const Closer in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) failOn(file);
    struct stat info;
    if (::fstat(in.fd, &info) != 0) failOn(file);
    const auto length = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
    std::string bytes;
    bytes.reserve(length + 1);
    bytes.resize(length);
    size_t got = 0;
    while (got < length) {
        const ssize_t n = ::read(in.fd, bytes.data() + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failOn(file);
        if (n == 0) break;  // the file shrank since its length was taken
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// The whole manual as one job, once the printer answers that it is ready.
void printManual(Env& env) {
    if (env.printer.ready() && env.printer.print({"pxm manual", printJob(env.state.doctext)})) return;
    printerNotReady(env);
}

}  // namespace

void openManual(Env& env) {
    core::ProgramState& s = env.state;
    s.docfile = "instruct.doc";
    const std::string source = core::manualToShow(s.docfile, core::installedManual());
    if (source == s.docfile) {
        const bool holdsText = core::probeslot(s.docfile, [&] {
            env.tk.msgBox("Cannot find " + s.docfile + " data file!", 0, "");
        });
        if (!holdsText) return;
    }
    std::string text = readWhole(source);
    shapeManual(text);
    s.doctext = std::move(text);
    env.tk.load("Docs");
    env.tk.form("Docs").control("Text1").setText(s.doctext);  // the box's own copy, made once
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
