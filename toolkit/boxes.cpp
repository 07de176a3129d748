/*
 * Builds the forms for message and input boxes as layouts with click handlers; showing them is
 * left to the caller. Each builder centres a frame on the screen, adds its text, an entry where
 * one is needed and the buttons, and binds the buttons to write 1 for OK or 2 for Cancel into
 * outcome. The returned definition holds outcome by reference, so that integer must outlive the
 * form.
 */
#include "toolkit/boxes.h"

#include <algorithm>
#include <string>

#include "toolkit/label_text.h"
#include "toolkit/screen.h"

namespace toolkit {

namespace {

constexpr int kMessageWidth = 70;
constexpr int kPromptWidth = 58;
constexpr int kLineWidth = 40;
constexpr int kButtonWidth = 10;

// An odd row or column left over goes below or to the right: 6 rows of 25 start at row 9. A box
// larger than the screen starts at 0, not at a negative position.
FormLayout boxFrame(std::string_view title, int height, int width) {
    return {
        .caption = std::string(title),
        .top = std::max(0, (kRows - height) / 2),
        .left = std::max(0, (kCols - width) / 2),
        .height = height,
        .width = width,
        .back = 7,
        .fore = 0,
        .border = FormBorder::FixedSingle,
        .controlBox = false,
        .minButton = false,
        .maxButton = false,
    };
}

// The box's text, one blank row below its title bar.
ControlLayout boxText(const char* name, std::string_view caption, int lines, int width) {
    return {.name = name, .top = 1, .left = 1, .height = lines, .width = width, .back = 7, .fore = 0,
            .caption = std::string(caption)};
}

// OK, and Cancel beside it, centred in a row of `inner` columns; Esc presses
// Cancel, or OK where it stands alone.
void addButtons(FormLayout& box, int row, int inner, bool withCancel) {
    const int count = withCancel ? 2 : 1;
    // Two buttons of 10 and a gap of 2 take 22 columns, so with an inner width of 42 they start at
    // columns 10 and 22.
    const int left = (inner - (count * kButtonWidth + (count - 1) * 2)) / 2;
    box.controls.push_back({.name = "OK", .kind = Kind::Button, .top = row, .left = left, .height = 1,
                            .width = kButtonWidth, .back = 7, .fore = 0, .caption = "OK", .tabIndex = 1,
                            .isDefault = true, .isCancel = !withCancel});
    if (withCancel)
        box.controls.push_back({.name = "Cancel", .kind = Kind::Button, .top = row, .left = left + kButtonWidth + 2,
                                .height = 1, .width = kButtonWidth, .back = 7, .fore = 0, .caption = "Cancel",
                                .tabIndex = 2, .isCancel = true});
}

// outcome keeps the value the caller gave it until a button is pressed.
std::vector<Binding> answers(int& outcome, bool withCancel) {
    std::vector<Binding> bindings = {{"OK", Event::Click, [&outcome](EventArgs&) { outcome = 1; }}};
    if (withCancel) bindings.push_back({"Cancel", Event::Click, [&outcome](EventArgs&) { outcome = 2; }});
    return bindings;
}

}  // namespace

FormDefinition messageBox(std::string_view message, int type, std::string_view title, int& outcome) {
    const std::vector<CaptionLine> lines = wrapCaption(message, kMessageWidth);
    int textWidth = 1;
    for (const CaptionLine& l : lines) textWidth = std::max(textWidth, static_cast<int>(l.text.size()));
    // Any type other than 1 gives OK alone.
    const bool withCancel = type == 1;
    const int buttonsWidth = withCancel ? 2 * kButtonWidth + 2 : kButtonWidth;
    const int inner = std::max({textWidth, buttonsWidth, static_cast<int>(title.size()) + 2});
    const int lineCount = static_cast<int>(lines.size());

    // Five rows beyond the text: title bar, bottom border, a blank row above and below the text,
    // and the buttons. The width adds both borders and a blank column on each side.
    FormLayout box = boxFrame(title, lineCount + 5, inner + 4);
    box.controls.push_back(boxText("Message", message, lineCount, inner));
    addButtons(box, lineCount + 2, inner + 2, withCancel);
    return {.layout = std::move(box), .bindings = answers(outcome, withCancel)};
}

FormDefinition inputBox(std::string_view prompt, std::string_view title, int& outcome) {
    const int lineCount = std::max(1, static_cast<int>(wrapCaption(prompt, kPromptWidth).size()));
    // Eight rows beyond the prompt: title bar, bottom border, a blank row above and below the
    // prompt, three for the bordered entry and one for the buttons.
    FormLayout box = boxFrame(title, lineCount + 8, kPromptWidth + 4);
    box.controls.push_back(boxText("Prompt", prompt, lineCount, kPromptWidth));
    box.controls.push_back({.name = "Entry", .kind = Kind::TextBox, .top = lineCount + 2, .left = 1, .height = 3,
                            .width = kPromptWidth, .back = 1, .fore = 15, .border = LineStyle::Single,
                            .tabIndex = 0});
    addButtons(box, lineCount + 5, kPromptWidth + 2, true);
    return {.layout = std::move(box), .bindings = answers(outcome, true)};
}

FormDefinition inputLine(std::string_view prompt, std::string_view title, int& outcome) {
    // Prompt and entry share 40 columns with one blank between them: "Find:" takes 5, so the entry
    // starts at column 7 and is 34 wide. Capping the prompt at 20 columns keeps at least 19 for
    // the entry.
    const int promptWidth = std::min(static_cast<int>(prompt.size()), kLineWidth / 2);
    FormLayout box = boxFrame(title, 6, kLineWidth + 4);
    box.controls.push_back(boxText("Prompt", prompt, 1, promptWidth));
    box.controls.push_back({.name = "Entry", .kind = Kind::TextBox, .top = 1, .left = promptWidth + 2, .height = 1,
                            .width = kLineWidth - promptWidth - 1, .back = 1, .fore = 15, .tabIndex = 0});
    addButtons(box, 3, kLineWidth + 2, true);
    return {.layout = std::move(box), .bindings = answers(outcome, true)};
}

}  // namespace toolkit
