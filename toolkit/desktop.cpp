#include "toolkit/desktop.h"

#include <memory>
#include <stdexcept>

#include "toolkit/boxes.h"

namespace toolkit {

Desktop::Desktop(Screen& screen, EventSource& source)
    : screen_(screen), loop_(screen, source, windows_, router_, [this] { render(); }) {}

void Desktop::hide(const std::string& name) {
    if (Form* f = windows_.find(name)) windows_.hide(*f);
}

void Desktop::unload(const std::string& name) {
    if (Form* f = windows_.find(name)) windows_.unload(*f);
}

void Desktop::closeCommand(const std::string& name) {
    if (Form* f = windows_.find(name)) windows_.closeCommand(*f);
}

bool Desktop::isVisible(const std::string& name) const {
    const Form* f = windows_.find(name);
    return f && windows_.isVisible(*f);
}

Form& Desktop::form(const std::string& name) {
    Form* f = windows_.find(name);
    if (!f) throw std::logic_error("form " + name + " is not loaded");
    return *f;
}

void Desktop::setFocus(const std::string& formName, const std::string& control, int index) {
    Form& f = form(formName);
    f.setFocus(f.control(control, index));
}

int Desktop::msgBox(std::string_view message, int type, std::string_view title) {
    int outcome = 0;
    loop_.runModal(std::make_shared<Form>(messageBox(message, type, title, outcome)), [&] { return outcome != 0; });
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
    auto form = std::make_shared<Form>(std::move(box));
    loop_.runModal(form, [&] { return outcome != 0; });
    return outcome == 1 ? form->control("Entry").text() : std::string();
}

void Desktop::render() {
    paintScene(screen_, {windows_.shown(), windows_.active(), router_.menu(), desk_});
}

std::vector<std::string> Desktop::zOrder() const {
    std::vector<std::string> names;
    for (const auto& f : windows_.shown()) names.push_back(f->name());
    return names;
}

}  // namespace toolkit
