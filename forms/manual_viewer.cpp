// forms/manual_viewer.cpp — the manual viewer and its loader.
#include "forms/manual_viewer.h"

#include "forms/printer_notice.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/manual/manual_file.h"
#include "core/manual/manual_text.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/slot_probe.h"
#include "forms/forms.h"
#include "forms/help_sections.h"
#include "forms/manual_search.h"

namespace forms {

namespace {

constexpr int kEsc = 27;

toolkit::FormLayout layout() {
    using toolkit::Kind;
    using toolkit::LineStyle;
    return {
        .form = FormId::ManualViewer,
        .caption = "Information",
        .top = 1,
        .left = 0,
        .height = 24,
        .width = 80,
        .back = 7,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "manualText", .kind = Kind::TextBox, .top = 0, .left = 0, .height = 21, .width = 78,
             .back = 15, .fore = 0, .border = LineStyle::Single, .multiLine = true, .readOnly = true},
        },
        .menu = {{.name = "fileMenu",
                  .caption = "&File",
                  .items = {{.name = "printItem", .caption = "&Print"}, {.name = "exitItem", .caption = "E&xit"}}}},
        .toLastRow = true,  // one text row fewer on a terminal of 24 rows
    };
}

// The manual's name in the data directory, and in what the viewer says.
constexpr const char* kManual = "instruct.doc";

// The manual as the viewer's text box holds it: read on demand, one copy.
const std::shared_ptr<const core::TextLines>& shownManual(const toolkit::Control& text) {
    return text.buffer().sharedLines();
}

// What the viewer says when the manual on disk is no longer the one it shows.
void sayChanged(Env& env) {
    env.tk.msgBox(std::string(kManual) + " has changed: close and reopen the viewer to see the new text", 0, "");
}

// Says so once for each opening, at the first key, click or notch after the
// change that types or moves the view.
void tellIfChanged(Env& env, const toolkit::Control& text, std::weak_ptr<const core::TextLines>& told) {
    const std::shared_ptr<const core::TextLines>& shown = shownManual(text);
    if (!shown || told.lock() == shown || !shown->sourceChanged()) return;
    told = shown;
    sayChanged(env);
}

// The whole manual as one job, once the printer answers that it is ready;
// none when the manual has changed since it was opened.
void printManual(Env& env, const toolkit::Control& text) {
    const core::TextLines& manual = *shownManual(text);
    if (manual.sourceChanged()) {
        sayChanged(env);
        return;
    }
    try {
        if (env.printer.ready() && env.printer.print({"pxm manual", core::printJob(manual)})) return;
    } catch (const std::bad_alloc&) {  // the job is the whole manual at once
        env.tk.msgBox("Not enough memory to print " + std::string(kManual) + ".", 0, "");
        return;
    }
    printerNotReady(env);
}

// The viewer's form and text box, and the search that marks its matches.
struct Viewer {
    toolkit::Form* form = nullptr;
    toolkit::Control* text = nullptr;
    std::shared_ptr<const ManualSearch> search;

    // The search, while it is one of the lines shown: a new opening ends it.
    const ManualSearch* active() const {
        return search && search->manual() == text->buffer().sharedLines() ? search.get() : nullptr;
    }
    void endSearch() {
        search.reset();
        text->setMarks(nullptr);
        form->setFooter("");
    }
};

toolkit::TextView viewOf(const toolkit::Control& text) { return toolkit::textViewOf(text.layout()); }

// Line `line` at the top of the view (as near as the end allows), the caret at its start.
void showAtTop(toolkit::Control& text, size_t line) {
    const toolkit::TextView v = viewOf(text);
    toolkit::TextBuffer& b = text.buffer();
    b.placeCaret(line, 0);
    b.scrollLines(static_cast<long>(line) - static_cast<long>(b.topLine()), static_cast<size_t>(v.height));
    b.follow(static_cast<size_t>(v.height), static_cast<size_t>(v.width));
}

// The caret on the match, the whole match in view, and the count below.
void showMatch(Viewer& viewer, const ManualSearch::Match& m, bool forward) {
    const toolkit::TextView v = viewOf(*viewer.text);
    const size_t length = viewer.active()->length();
    toolkit::TextBuffer& b = viewer.text->buffer();
    for (size_t column : {m.at.column + length, m.at.column}) {
        b.placeCaret(m.at.line, column);
        b.follow(static_cast<size_t>(v.height), static_cast<size_t>(v.width));
    }
    std::string footer = "match " + std::to_string(m.number) + " of " + std::to_string(viewer.active()->total());
    if (m.wrapped) footer += forward ? "   Search wrapped to the top" : "   Search wrapped to the bottom";
    viewer.form->setFooter(std::move(footer));
}

void notFound(Viewer& viewer) { viewer.form->setFooter("Not found: " + viewer.active()->text()); }

TextPlace caretOf(const toolkit::Control& text) {
    return {text.buffer().caretLine(), text.buffer().caretColumn()};
}

// `/` and Ctrl+F: the text to find, then its first match from the caret on.
// Cancel, Esc or no text leave everything as it was.
void startSearch(Env& env, Viewer& viewer) {
    std::string wanted = env.tk.inputLine("Find:", "Search");
    if (wanted.empty()) return;
    viewer.search = std::make_shared<const ManualSearch>(viewer.text->buffer().sharedLines(), std::move(wanted));
    viewer.text->setMarks(viewer.search);
    const auto found = viewer.search->atOrAfter(caretOf(*viewer.text));
    if (found) showMatch(viewer, *found, true);
    else notFound(viewer);
}

// `n` and `N`: the next or the previous match of the active search.
void stepSearch(Viewer& viewer, bool forward) {
    const ManualSearch* search = viewer.active();
    if (!search) return;
    const TextPlace caret = caretOf(*viewer.text);
    const auto found = forward ? search->after(caret) : search->before(caret);
    if (found) showMatch(viewer, *found, forward);
    else notFound(viewer);
}

}  // namespace

bool openManual(Env& env) {
    const std::string manual = kManual;
    const std::string source = core::manualToShow(manual, core::installedManual());
    if (source == manual) {
        // Only ever read, the manual may be anyone's, through any link.
        const bool holdsText = core::probeSlot(manual, [&] {
            env.tk.msgBox("Cannot find " + manual + " data file!", 0, "");
        }, core::Links::Any);
        if (!holdsText) return false;
    }
    std::shared_ptr<const core::ManualText> text;
    try {
        text = core::openManualFile(source);
    } catch (const std::bad_alloc&) {
        env.tk.msgBox("Not enough memory to show " + manual + ".", 0, "");
        return false;
    }
    if (!text) {
        env.tk.msgBox("Cannot show " + manual + ": it is larger than 1 GB.", 0, "");
        return false;
    }
    // Shared, never copied; the viewer's one control, found once per opening.
    // The text set anew ends a search of the one before.
    toolkit::Form& viewer = env.tk.load(FormId::ManualViewer);
    viewer.control("manualText").setLines(std::move(text));
    viewer.setFooter("");
    env.tk.show(FormId::ManualViewer);
    return true;
}

void helpOn(Env& env, FormId form) {
    if (form != FormId::ManualViewer && !openManual(env)) return;
    toolkit::Control& text = env.tk.form(FormId::ManualViewer).control("manualText");
    showAtTop(text, sectionLine(*shownManual(text), sectionHeading(form)));
}

toolkit::FormDefinition manualViewerForm(Env& env) {
    constexpr int kCtrlF = 6;
    auto viewer = std::make_shared<Viewer>();
    // The opening whose change has been told.
    auto told = std::make_shared<std::weak_ptr<const core::TextLines>>();
    return {.layout = layout(),
            .bindings = {
                {"printItem", toolkit::Event::Click, [&env, viewer](toolkit::EventArgs&) { printManual(env, *viewer->text); }},
                // Back to the form the viewer was opened from: the one below it,
                // as no form comes or goes while the viewer covers them.
                {"exitItem", toolkit::Event::Click, [&env, viewer](toolkit::EventArgs&) {
                     viewer->endSearch();
                     env.tk.hide(*viewer->form);
                     if (!env.tk.activeForm()) env.tk.show(FormId::MainMenu);
                 }},
                // Esc closes the viewer as its close command does; nothing is lost.
                {"manualText", toolkit::Event::KeyPress, [&env, viewer, told](toolkit::EventArgs& a) {
                     tellIfChanged(env, *viewer->text, *told);
                     const int key = a.key;
                     if (key != kEsc && key != '/' && key != kCtrlF && key != 'n' && key != 'N') return;
                     a.key = 0;
                     if (key == kEsc) env.tk.closeCommand(*viewer->form);
                     else if (key == 'n' || key == 'N') stepSearch(*viewer, key == 'n');
                     else startSearch(env, *viewer);
                 }},
                {"manualText", toolkit::Event::Click,
                 [&env, viewer, told](toolkit::EventArgs&) { tellIfChanged(env, *viewer->text, *told); }},
                // Before the rows the view moves to can show blanks read after a change.
                {"manualText", toolkit::Event::Scroll,
                 [&env, viewer, told](toolkit::EventArgs&) { tellIfChanged(env, *viewer->text, *told); }},
            },
            .bind = [viewer](toolkit::Form& f) {
                viewer->form = &f;
                viewer->text = &f.control("manualText");
            }};
}

}  // namespace forms
