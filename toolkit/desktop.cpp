#include "toolkit/desktop.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "toolkit/boxes.h"

namespace toolkit {

Desktop::Desktop(Screen& screen, EventSource& source)
    : screen_(screen), loop_(screen, source, windows_, router_, [this] { render(); }) {}

void Desktop::hide(FormId id) {
    if (Form* f = windows_.find(id)) windows_.hide(*f);
}

void Desktop::unload(FormId id) {
    if (Form* f = windows_.find(id)) windows_.unload(*f);
}

void Desktop::closeCommand(FormId id) {
    if (Form* f = windows_.find(id)) windows_.closeCommand(*f);
}

bool Desktop::isVisible(FormId id) const {
    const Form* f = windows_.find(id);
    return f && windows_.isVisible(*f);
}

Form& Desktop::form(FormId id) {
    Form* f = windows_.find(id);
    if (!f) throw std::logic_error("form " + std::to_string(static_cast<int>(id)) + " is not loaded");
    return *f;
}

void Desktop::setFocus(FormId id, const std::string& control, int index) {
    Form& f = form(id);
    f.setFocus(f.control(control, index));
}

int Desktop::msgBox(std::string_view message, int type, std::string_view title) {
    int outcome = 0;
    loop_.runModal(std::make_shared<Form>(messageBox(message, type, title, outcome)), [&] { return outcome != 0; });
    // Still 0 only when the loop quit first: that counts as Cancel (2) for type 1 and as OK (1)
    // otherwise.
    return outcome == 0 ? (type == 1 ? 2 : 1) : outcome;
}

std::string Desktop::inputBox(std::string_view prompt, std::string_view title) {
    int outcome = 0;
    return answer(toolkit::inputBox(prompt, title, outcome), outcome);
}

std::string Desktop::inputLine(std::string_view prompt, std::string_view title) {
    int outcome = 0;
    return answer(toolkit::inputLine(prompt, title, outcome), outcome);
}

std::string Desktop::answer(FormDefinition box, int& outcome) {
    // Held here as well, so that the entry can still be read after the loop has closed the box.
    auto form = std::make_shared<Form>(std::move(box));
    loop_.runModal(form, [&] { return outcome != 0; });
    return outcome == 1 ? form->control("Entry").text() : std::string();
}

void Desktop::render() {
    paintScene(screen_, {windows_.shown(), windows_.active(), router_.menu(), desk_});
}

std::vector<FormId> Desktop::zOrder() const {
    std::vector<FormId> ids;
    for (const auto& f : windows_.shown()) ids.push_back(f->id());
    return ids;
}

}  // namespace toolkit
