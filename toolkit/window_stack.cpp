/*
 * Keeps the loaded forms by handle and the shown ones in a list from bottom to top, and derives
 * the active form from that list. Showing a form loads it if need be, then places it; hiding,
 * unloading and closing take it out and choose the active form again. Handlers run in the middle
 * of these calls and may load or unload forms themselves, so state is updated before they fire and
 * shared pointers keep the forms alive.
 */
#include "toolkit/window_stack.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace toolkit {

void fire(const Handler* handler, EventArgs& args) {
    // The form stays alive while its handler runs: an unloaded form is
    // kept until the next event.
    if (handler) (*handler)(args);
}

void WindowStack::registerForm(FormId id, Factory factory) { factories_[id] = std::move(factory); }

Form* WindowStack::find(FormId id) const {
    auto it = loaded_.find(id);
    return it == loaded_.end() ? nullptr : it->second.get();
}

// The address is compared as well as the handle, so an instance already unloaded gets null even
// when a new one is loaded under its handle.
std::shared_ptr<Form> WindowStack::owned(const Form& form) const {
    auto it = loaded_.find(form.id());
    return it != loaded_.end() && it->second.get() == &form ? it->second : nullptr;
}

bool WindowStack::isVisible(const Form& form) const {
    return std::any_of(zorder_.begin(), zorder_.end(), [&](const auto& f) { return f.get() == &form; });
}

Form& WindowStack::load(FormId id) {
    if (Form* f = find(id)) return *f;
    auto factory = factories_.find(id);
    const auto number = std::to_string(static_cast<int>(id));
    if (factory == factories_.end()) throw std::logic_error("no form registered as " + number);
    auto f = std::make_shared<Form>(factory->second());
    if (f->id() != id) throw std::logic_error("the form registered as " + number + " names another handle");
    fit(*f);
    // Stored before Load fires, so a handler that loads the same handle gets this form instead of
    // making another. The local pointer keeps the form alive if the handler unloads it.
    loaded_[id] = f;
    EventArgs args;
    fire(f->handler(Event::Load), args);
    return *f;
}

void WindowStack::fitAll(int rows) {
    rows_ = rows;
    // Taken first: a Scroll handler may load or unload forms.
    std::vector<std::shared_ptr<Form>> forms(zorder_);
    // The shown forms are taken as well because a modal box is shown without being in loaded_.
    for (const auto& [id, f] : loaded_) forms.push_back(f);
    for (const auto& f : forms)
        if (f->loaded()) fit(*f);
}

// A text box that grows with its form shows more lines: its Scroll fires.
void WindowStack::fit(Form& f) {
    std::vector<const Control*> following;
    for (const Control& c : f.controls())
        if (c.kind() == Kind::TextBox && f.followsHeight(c)) following.push_back(&c);
    if (!f.fitRows(rows_)) return;
    for (const Control* c : following) {
        EventArgs args;
        args.index = c->index();
        fire(f.handler(*c, Event::Scroll), args);
        // A Scroll handler may unload the form; its remaining text boxes then get no event.
        if (!f.loaded()) return;
    }
}

void WindowStack::show(FormId id) {
    load(id);
    // Its Load handler may have unloaded it again.
    if (Form* f = find(id)) bringToFront(owned(*f));
}

// The form stays loaded, so a later show brings back the same instance without firing Load again.
void WindowStack::hide(Form& f) {
    if (!isVisible(f)) return;
    if (!f.layout().keepPrinted) f.clear();
    remove(f);
    activateTop();
}

void WindowStack::unload(Form& f) {
    // A form no longer loaded, or a modal box, yields null here, so unloading twice does nothing.
    auto kept = owned(f);
    if (!kept) return;
    remove(f);
    f.markUnloaded();
    unloaded_.push_back(kept);
    loaded_.erase(f.id());
    // Comes last, so a GotFocus handler fired from here already finds the form gone.
    activateTop();
}

void WindowStack::closeCommand(Form& f) {
    if (const Handler* h = f.handler(Event::CloseCommand)) {
        EventArgs args;
        fire(h, args);
    } else {
        unload(f);
    }
}

void WindowStack::raise(Form& f) {
    for (const auto& shown : zorder_)
        if (shown.get() == &f) {
            // A copy is needed: shown refers to an element of zorder_, which bringToFront erases
            // before it inserts the form again. The loop must end here for the same reason.
            bringToFront(std::shared_ptr<Form>(shown));
            return;
        }
}

void WindowStack::openModal(const std::shared_ptr<Form>& box) {
    box->fitRows(rows_);
    // Set before bringToFront, which reads it to choose the place.
    box->setModal(true);
    bringToFront(box);
}

void WindowStack::closeModal(Form& box) {
    remove(box);
    activateTop();
}

Form* WindowStack::formAt(int row, int col) const {
    for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
        if ((*it)->outer().contains(row, col)) return it->get();
    return nullptr;
}

void WindowStack::bringToFront(const std::shared_ptr<Form>& f) {
    // Removed first, since erasing would invalidate a position found earlier. An ordinary form
    // then goes below the modal boxes on top: raising A in A, B, M with M modal gives B, A, M.
    remove(*f);
    auto pos = zorder_.end();
    if (!f->modal())
        while (pos != zorder_.begin() && (*(pos - 1))->modal()) --pos;
    zorder_.insert(pos, f);
    activateTop();
}

void WindowStack::remove(const Form& f) {
    const auto before = zorder_.size();
    std::erase_if(zorder_, [&](const auto& p) { return p.get() == &f; });
    // Raising a form already shown counts as a change too, while placing a new one counts only if
    // the active form changes.
    if (zorder_.size() != before) ++changes_;
}

void WindowStack::activateTop() {
    Form* top = nullptr;
    for (auto it = zorder_.rbegin(); it != zorder_.rend() && !top; ++it)
        if ((*it)->layout().takesFocus || (*it)->modal()) top = it->get();
    // Without this return, raising the form that is already active could fire its GotFocus again.
    if (top == active_) return;
    active_ = top;
    ++changes_;
    // The form's own GotFocus fires only while its focusIndex is negative. active_ is already set,
    // so a handler that shows or hides forms works from the new state.
    if (top && top->focusIndex() < 0) {
        EventArgs args;
        fire(top->handler(Event::GotFocus), args);
    }
}

}  // namespace toolkit
