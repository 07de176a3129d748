#include "toolkit/desktop.h"

#include <algorithm>
#include <cctype>

#include "toolkit/label_text.h"
#include "toolkit/menu_geometry.h"

namespace toolkit {

TextView textViewOf(const ControlLayout& c) {
    TextView v;
    v.inset = c.border == LineStyle::None ? 0 : 1;
    int bars = c.multiLine ? 1 : 0;
    v.height = std::max(1, c.height - 2 * v.inset - bars);
    v.width = std::max(1, c.width - 2 * v.inset - bars);
    if (!c.multiLine) v.height = 1;
    return v;
}

int keyPressCode(const InputEvent& e) {
    if (e.type != InputEvent::Type::Key || e.alt) return -1;
    switch (e.key) {
        case KeyCode::Char:
            if (e.ctrl) {
                if (e.ch >= 'a' && e.ch <= 'z') return e.ch - 'a' + 1;
                if (e.ch >= 'A' && e.ch <= 'Z') return e.ch - 'A' + 1;
                return -1;
            }
            return e.ch;
        case KeyCode::Enter: return 13;
        case KeyCode::Escape: return 27;
        case KeyCode::Backspace: return 8;
        case KeyCode::Tab: return 9;
        default: return -1;
    }
}

Desktop::Desktop(Screen& screen, EventSource& source) : screen_(screen), source_(source) {}

void Desktop::registerForm(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

std::shared_ptr<Form> Desktop::instance(const std::string& name) const {
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second;
}

bool Desktop::isLoaded(const std::string& name) const { return instance(name) != nullptr; }

bool Desktop::isVisible(const std::string& name) const {
    auto f = instance(name);
    return f && f->visible_;
}

Form& Desktop::form(const std::string& name) {
    auto f = instance(name);
    if (!f) throw std::logic_error("form " + name + " is not loaded");
    return *f;
}

void Desktop::load(const std::string& name) {
    if (isLoaded(name)) return;
    auto factory = factories_.find(name);
    if (factory == factories_.end()) throw std::logic_error("no form named " + name);
    auto f = std::make_shared<Form>(factory->second());
    loaded_[name] = f;
    // The first tab stop in tab order holds the focus until a handler moves it.
    int best = -1;
    for (size_t i = 0; i < f->controls_.size(); ++i) {
        const Control& c = f->controls_[i];
        if (c.focusable() && (best < 0 || c.layout().tabIndex < f->controls_[static_cast<size_t>(best)].layout().tabIndex))
            best = static_cast<int>(i);
    }
    f->focus_ = best;
    EventArgs args;
    fire(*f, "", Event::Load, args);
}

void Desktop::show(const std::string& name) {
    load(name);
    auto f = instance(name);
    if (!f) return;  // its Load handler unloaded it again
    f->visible_ = true;
    bringToFront(f);
}

void Desktop::hide(const std::string& name) {
    auto f = instance(name);
    if (!f || !f->visible_) return;
    f->visible_ = false;
    if (!f->layout_.keepPrinted) f->clear();
    removeFromZOrder(f.get());
    activateTop();
}

void Desktop::unload(const std::string& name) {
    auto f = instance(name);
    if (!f) return;
    f->visible_ = false;
    removeFromZOrder(f.get());
    graveyard_.push_back(f);  // its handler may still be running
    loaded_.erase(name);
    activateTop();
}

void Desktop::closeCommand(const std::string& name) {
    auto f = instance(name);
    if (!f) return;
    if (const Handler* h = f->handler("", Event::CloseCommand)) {
        EventArgs args;
        Handler copy = *h;
        copy(args);
    } else {
        unload(name);
    }
}

void Desktop::setFocus(const std::string& formName, const std::string& control, int index) {
    Form& f = form(formName);
    for (size_t i = 0; i < f.controls_.size(); ++i) {
        Control& c = f.controls_[i];
        if (c.name() == control && c.index() == index) {
            if (c.kind() == Kind::TextBox || c.kind() == Kind::Button || c.kind() == Kind::PictureBox)
                f.focus_ = static_cast<int>(i);
            return;
        }
    }
    throw std::out_of_range("form " + formName + " has no control " + control);
}

void Desktop::setBackground(uint8_t back, uint8_t fore, uint8_t fill) {
    deskBack_ = back;
    deskFore_ = fore;
    deskFill_ = fill;
}

Form* Desktop::activeForm() { return active_; }

std::vector<std::string> Desktop::zOrder() const {
    std::vector<std::string> names;
    for (const auto& f : zorder_) names.push_back(f->name());
    return names;
}

void Desktop::bringToFront(const std::shared_ptr<Form>& f) {
    // A modal box stays above everything while it is open.
    removeFromZOrder(f.get());
    auto pos = zorder_.end();
    if (!f->modal_)
        while (pos != zorder_.begin() && (*(pos - 1))->modal_) --pos;
    zorder_.insert(pos, f);
    activateTop();
}

void Desktop::removeFromZOrder(const Form* f) {
    zorder_.erase(std::remove_if(zorder_.begin(), zorder_.end(), [&](const auto& p) { return p.get() == f; }),
                  zorder_.end());
    if (menu_.form == f) closeMenu();
}

void Desktop::activateTop() {
    Form* top = nullptr;
    for (auto it = zorder_.rbegin(); it != zorder_.rend() && !top; ++it)
        if ((*it)->layout_.takesFocus || (*it)->modal_) top = it->get();
    if (top == active_) return;
    active_ = top;
    closeMenu();
    if (top && top->focus_ < 0) {
        EventArgs args;
        fire(*top, "", Event::GotFocus, args);
    }
}

void Desktop::fire(Form& f, std::string_view control, Event event, EventArgs& args) {
    if (const Handler* h = f.handler(control, event)) {
        Handler copy = *h;  // the form may be unloaded while it runs
        copy(args);
    }
}

void Desktop::fireClick(Form& f, const Control& c) {
    EventArgs args;
    args.index = c.index();
    fire(f, c.name(), Event::Click, args);
}

void Desktop::run() {
    while (!quit_) {
        try {
            takeOne();
        } catch (const EndOfInput&) {
            return;
        }
    }
}

void Desktop::takeOne() {
    render();
    InputEvent event = source_.next(screen_);
    dispatch(event);
}

void Desktop::dispatch(const InputEvent& event) {
    if (modalDepth_ == 0) graveyard_.clear();
    if (event.type == InputEvent::Type::Click) handleClick(event);
    else if (event.type == InputEvent::Type::Wheel) handleWheel(event);
    else handleKey(event);
}

void Desktop::runModal(const std::shared_ptr<Form>& box, const std::function<bool()>& done) {
    box->modal_ = true;
    box->visible_ = true;
    bringToFront(box);
    ++modalDepth_;
    struct Leave {
        Desktop& tk;
        const std::shared_ptr<Form>& box;
        ~Leave() {
            --tk.modalDepth_;
            tk.removeFromZOrder(box.get());
            tk.activateTop();
        }
    } leave{*this, box};
    while (!done() && !quit_) {
        try {
            takeOne();
        } catch (const EndOfInput&) {
            std::string what = box->controls_.empty() ? std::string() : box->controls_.front().caption();
            throw InputStarved("a modal box waits for input that will never come: \"" + what + "\"");
        }
    }
}

// ---- keys ----

void Desktop::handleKey(const InputEvent& e) {
    Form* f = active_;
    if (!f) return;
    if (menu_.form && handleMenuKey(*menu_.form, e)) return;

    bool closeKey = (e.is(KeyCode::F4) && e.ctrl) || (e.key == KeyCode::Char && e.ctrl && (e.ch == 'w' || e.ch == 'W'));
    if (closeKey) {
        if (f->modal_) {
            if (f->onEscape_) f->onEscape_();
        } else if (f->layout_.controlBox && f->hasTitleBar()) {
            closeCommand(f->name());
        }
        return;
    }
    if (f->modal_ && e.is(KeyCode::Escape)) {
        if (f->onEscape_) f->onEscape_();
        return;
    }
    if (e.alt && e.key == KeyCode::Char && (e.ch == ' ' || e.ch == '-')) {
        if (f->layout_.controlBox && f->hasTitleBar() && !f->modal_) openMenu(*f, -1);
        return;
    }
    if (e.alt && e.key == KeyCode::Char) {
        char upper = static_cast<char>(std::toupper(e.ch));
        for (size_t t = 0; t < f->layout_.menu.size(); ++t) {
            if (accessKey(f->layout_.menu[t].caption) == upper) {
                runMenuEntry(*f, static_cast<int>(t), -1);
                return;
            }
        }
        for (size_t i = 0; i < f->controls_.size(); ++i) {
            Control& c = f->controls_[i];
            if (c.kind() == Kind::Button && accessKey(c.caption()) == upper) {
                if (c.layout().tabStop) f->focus_ = static_cast<int>(i);
                fireClick(*f, c);
                return;
            }
        }
        return;
    }
    if (e.is(KeyCode::F10) && !e.ctrl && !f->layout_.menu.empty()) {
        menu_ = MenuState{f, 0, -1, false};
        return;
    }
    if (e.is(KeyCode::Tab) || e.is(KeyCode::BackTab)) {
        if (f->focus_ >= 0) {
            moveFocus(*f, e.is(KeyCode::BackTab) ? -1 : 1);
            return;
        }
    }
    if (Control* c = f->focused()) {
        controlKey(*f, *c, e);
        return;
    }
    int code = keyPressCode(e);
    if (code < 0) return;
    EventArgs args;
    args.key = code;
    fire(*f, "", Event::KeyPress, args);
}

void Desktop::moveFocus(Form& f, int direction) {
    std::vector<int> order;
    for (size_t i = 0; i < f.controls_.size(); ++i)
        if (f.controls_[i].focusable()) order.push_back(static_cast<int>(i));
    if (order.empty()) return;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return f.controls_[static_cast<size_t>(a)].layout().tabIndex < f.controls_[static_cast<size_t>(b)].layout().tabIndex;
    });
    auto it = std::find(order.begin(), order.end(), f.focus_);
    long pos = it == order.end() ? 0 : (it - order.begin());
    long n = static_cast<long>(order.size());
    pos = ((pos + direction) % n + n) % n;
    f.focus_ = order[static_cast<size_t>(pos)];
}

void Desktop::controlKey(Form& f, Control& c, const InputEvent& e) {
    int code = keyPressCode(e);
    std::string name = c.name();
    int index = c.index();
    if (code >= 0) {
        EventArgs args;
        args.key = code;
        args.index = index;
        fire(f, name, Event::KeyPress, args);
        if (args.key == 0) return;
        code = args.key;
        // The handler may have moved the focus or closed the form.
        if (!f.hasControl(name, index) || f.focused() != &c) return;
    }
    switch (c.kind()) {
        case Kind::Button:
            if (code == 13 || code == ' ') fireClick(f, c);
            return;
        case Kind::TextBox: {
            TextBuffer& b = c.buffer();
            TextView v = textViewOf(c.layout());
            size_t page = static_cast<size_t>(v.height);
            if (c.layout().readOnly && (code >= 0 || e.key == KeyCode::Delete)) return;
            if (code >= 0) {
                if (code == 8) b.backspace();
                else if (code == 13) { if (c.layout().multiLine) b.insert('\r'); }
                else if (code >= 32) b.insert(static_cast<char>(code));
            } else {
                switch (e.key) {
                    case KeyCode::Left: b.left(); break;
                    case KeyCode::Right: b.right(); break;
                    case KeyCode::Up: b.up(); break;
                    case KeyCode::Down: b.down(); break;
                    case KeyCode::Home: e.ctrl ? b.textHome() : b.home(); break;
                    case KeyCode::End: e.ctrl ? b.textEnd() : b.end(); break;
                    case KeyCode::PageUp: b.up(page); b.scrollLines(-static_cast<long>(page), page); break;
                    case KeyCode::PageDown: b.down(page); b.scrollLines(static_cast<long>(page), page); break;
                    case KeyCode::Delete: b.deleteForward(); break;
                    default: return;
                }
            }
            b.follow(page, static_cast<size_t>(v.width));
            return;
        }
        default:
            return;
    }
}

// ---- mouse ----

void Desktop::handleClick(const InputEvent& e) {
    if (menu_.form) {
        handleMenuClick(e);
        return;
    }
    std::shared_ptr<Form> hit;
    for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
        if ((*it)->outer().contains(e.row, e.col)) {
            hit = *it;
            break;
        }
    }
    if (!hit || !hit->layout_.takesFocus) return;
    if (active_ && active_->modal_ && hit.get() != active_) return;
    if (hit.get() != active_) {
        bringToFront(hit);
        return;
    }
    Form& f = *hit;
    if (f.hasTitleBar() && e.row == f.top_) {
        if (f.layout_.controlBox && e.col >= f.left_ + 1 && e.col <= f.left_ + 3) openMenu(f, -1);
        return;
    }
    if (!f.layout_.menu.empty() && e.row == f.menuRow()) {
        for (int t = 0; t < static_cast<int>(f.layout_.menu.size()); ++t) {
            int start = menuTitleColumn(f, t) - 1;
            if (e.col >= start && e.col < start + menuTitleWidth(f, t)) {
                runMenuEntry(f, t, -1);
                return;
            }
        }
        return;
    }
    // Controls drawn later lie on top: search from the end, frames last.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = f.controls_.size(); i-- > 0;) {
            Control& c = f.controls_[i];
            if ((c.kind() == Kind::Frame) != (pass == 1)) continue;
            Rect r = f.controlRect(c);
            Rect area = f.containerClient(c.layout().container);
            if (r.contains(e.row, e.col) && area.contains(e.row, e.col) && f.client().contains(e.row, e.col)) {
                clickControl(f, c, e.row - r.top, e.col - r.left);
                return;
            }
        }
    }
}

// The wheel scrolls the multi-line text box under the pointer, three lines
// a notch, leaving the focus and the caret where they are. Anywhere else,
// behind a modal box or with a menu open it does nothing.
void Desktop::handleWheel(const InputEvent& e) {
    constexpr long kLinesPerNotch = 3;
    if (menu_.form) return;
    Form* hit = nullptr;
    for (auto it = zorder_.rbegin(); it != zorder_.rend() && !hit; ++it)
        if ((*it)->outer().contains(e.row, e.col)) hit = it->get();
    if (!hit || (active_ && active_->modal_ && hit != active_) || !hit->client().contains(e.row, e.col)) return;
    for (size_t i = hit->controls_.size(); i-- > 0;) {
        Control& c = hit->controls_[i];
        if (c.kind() == Kind::Frame) continue;
        if (!hit->controlRect(c).contains(e.row, e.col) ||
            !hit->containerClient(c.layout().container).contains(e.row, e.col))
            continue;
        if (c.kind() == Kind::TextBox && c.layout().multiLine) {
            const auto page = static_cast<size_t>(textViewOf(c.layout()).height);
            c.buffer().scrollLines(kLinesPerNotch * e.notches, page);
        }
        return;
    }
}

void Desktop::clickControl(Form& f, Control& c, int row, int col) {
    std::string name = c.name();
    int index = c.index();
    switch (c.kind()) {
        case Kind::Label:
            fireClick(f, c);
            return;
        case Kind::Frame:
            return;
        case Kind::Button:
        case Kind::PictureBox:
            f.focus_ = static_cast<int>(&c - f.controls_.data());
            fireClick(f, c);
            return;
        case Kind::TextBox: {
            f.focus_ = static_cast<int>(&c - f.controls_.data());
            TextBuffer& b = c.buffer();
            TextView v = textViewOf(c.layout());
            int r = row - v.inset, k = col - v.inset;
            size_t page = static_cast<size_t>(v.height);
            if (c.layout().multiLine && k == v.width && r >= 0 && r < v.height) {
                // vertical scroll bar: the arrows step a line, the track a page
                if (r == 0) b.scrollLines(-1, page);
                else if (r == v.height - 1) b.scrollLines(1, page);
                else b.scrollLines(r < v.height / 2 ? -v.height : v.height, page);
                return;
            }
            if (c.layout().multiLine && r == v.height && k >= 0 && k < v.width) {
                if (k == 0) b.scrollColumns(-1);
                else if (k == v.width - 1) b.scrollColumns(1);
                else b.scrollColumns(k < v.width / 2 ? -v.width : v.width);
                return;
            }
            if (r >= 0 && r < v.height && k >= 0 && k < v.width)
                b.placeCaret(b.topLine() + static_cast<size_t>(r), b.leftColumn() + static_cast<size_t>(k));
            EventArgs args;
            args.index = index;
            fire(f, name, Event::Click, args);
            return;
        }
    }
}

}  // namespace toolkit
