// The modal message box and input box: small forms of their own, run in a
// nested event loop inside the handler that asked.
#include <algorithm>

#include "toolkit/label_text.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

constexpr int kMessageWidth = 70;
constexpr int kButtonWidth = 10;

ControlLayout boxButton(const std::string& name, const std::string& caption, int top, int left, int tabIndex) {
    ControlLayout b;
    b.name = name;
    b.kind = Kind::Button;
    b.top = top;
    b.left = left;
    b.height = 1;
    b.width = kButtonWidth;
    b.back = 7;
    b.fore = 0;
    b.caption = caption;
    b.tabIndex = tabIndex;
    return b;
}

// The box's text, one blank row below its title bar.
ControlLayout boxText(const std::string& name, std::string_view caption, int lines, int width) {
    ControlLayout text;
    text.name = name;
    text.kind = Kind::Label;
    text.top = 1;
    text.left = 1;
    text.height = lines;
    text.width = width;
    text.back = 7;
    text.fore = 0;
    text.caption = std::string(caption);
    return text;
}

FormLayout boxFrame(std::string_view title, int height, int width) {
    FormLayout L;
    L.name = "";
    L.caption = std::string(title);
    L.height = height;
    L.width = width;
    L.top = std::max(0, (kRows - height) / 2);
    L.left = std::max(0, (kCols - width) / 2);
    L.back = 7;
    L.fore = 0;
    L.border = FormBorder::FixedSingle;
    L.controlBox = false;
    L.minButton = false;
    L.maxButton = false;
    return L;
}

// Places the buttons centred in a row of `inner` columns.
void addButtons(FormLayout& L, int row, int inner, bool withCancel) {
    int count = withCancel ? 2 : 1;
    int total = count * kButtonWidth + (count - 1) * 2;
    int left = (inner - total) / 2;
    L.controls.push_back(boxButton("OK", "OK", row, left, 1));
    if (withCancel) L.controls.push_back(boxButton("Cancel", "Cancel", row, left + kButtonWidth + 2, 2));
}

}  // namespace

int Desktop::msgBox(std::string_view message, int type, std::string_view title) {
    std::vector<CaptionLine> lines = wrapCaption(message, kMessageWidth);
    int textWidth = 1;
    for (const CaptionLine& l : lines) textWidth = std::max(textWidth, static_cast<int>(l.text.size()));
    int buttonsWidth = type == 1 ? 2 * kButtonWidth + 2 : kButtonWidth;
    int inner = std::max({textWidth, buttonsWidth, static_cast<int>(title.size()) + 2});
    int lineCount = static_cast<int>(lines.size());

    FormDefinition def;
    def.layout = boxFrame(title, lineCount + 5, inner + 4);
    def.layout.controls.push_back(boxText("Message", message, lineCount, inner));
    addButtons(def.layout, lineCount + 2, inner + 2, type == 1);

    int outcome = 0;
    def.bindings.push_back({"OK", Event::Click, [&](EventArgs&) { outcome = 1; }});
    def.bindings.push_back({"Cancel", Event::Click, [&](EventArgs&) { outcome = 2; }});
    auto box = std::make_shared<Form>(std::move(def));
    box->onEscape_ = [&, type] { outcome = type == 1 ? 2 : 1; };
    box->focus_ = 1;
    runModal(box, [&] { return outcome != 0; });
    return outcome == 0 ? (type == 1 ? 2 : 1) : outcome;
}

std::string Desktop::inputBox(std::string_view prompt, std::string_view title) {
    constexpr int inner = 58;
    std::vector<CaptionLine> lines = wrapCaption(prompt, inner);
    int lineCount = std::max(1, static_cast<int>(lines.size()));

    FormDefinition def;
    def.layout = boxFrame(title, lineCount + 8, inner + 4);
    def.layout.controls.push_back(boxText("Prompt", prompt, lineCount, inner));
    ControlLayout entry;
    entry.name = "Entry";
    entry.kind = Kind::TextBox;
    entry.top = lineCount + 2;
    entry.left = 1;
    entry.height = 3;
    entry.width = inner;
    entry.back = 1;
    entry.fore = 15;
    entry.border = LineStyle::Single;
    entry.tabIndex = 0;
    def.layout.controls.push_back(entry);
    addButtons(def.layout, lineCount + 5, inner + 2, true);

    int outcome = 0;
    def.bindings.push_back({"OK", Event::Click, [&](EventArgs&) { outcome = 1; }});
    def.bindings.push_back({"Cancel", Event::Click, [&](EventArgs&) { outcome = 2; }});
    def.bindings.push_back({"Entry", Event::KeyPress, [&](EventArgs& a) {
                                if (a.key == 13) {
                                    outcome = 1;
                                    a.key = 0;
                                }
                            }});
    auto box = std::make_shared<Form>(std::move(def));
    box->onEscape_ = [&] { outcome = 2; };
    box->focus_ = 1;
    runModal(box, [&] { return outcome != 0; });
    return outcome == 1 ? box->control("Entry").text() : std::string();
}

}  // namespace toolkit
