// Which parts of the screen a render must draw again: what changed since the
// last one, told by the revisions of forms and controls.
#include "toolkit/damage.h"

#include <algorithm>

#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// More areas than this are drawn as the one rectangle around them all.
constexpr size_t kSeparateAreas = 4;

Rect around(const std::vector<Rect>& areas) {
    int top = kRows, left = kCols, bottom = 0, right = 0;
    for (const Rect& r : areas) {
        top = std::min(top, r.top);
        left = std::min(left, r.left);
        bottom = std::max(bottom, r.top + r.height);
        right = std::max(right, r.left + r.width);
    }
    return {top, left, bottom - top, right - left};
}

}  // namespace

Rect controlExtent(const Form& form, const Control& c) {
    const Rect r = form.controlRect(c);
    const Rect outer = form.outer();
    if (c.kind() != Kind::TextBox) return intersect({r.top, outer.left, std::max(r.height, 1), outer.width}, outer);
    const TextView v = textViewOf(c.layout());
    const int bars = c.layout().multiLine ? 1 : 0;
    return intersect({r.top, r.left, std::max({r.height, v.inset + v.height + bars, 1}),
                      std::max({r.width, v.inset + v.width + bars, 1})},
                     outer);
}

Rect changeExtent(const Form& form, const Control& c) {
    if (c.kind() != Kind::TextBox) return controlExtent(form, c);
    const Rect r = form.controlRect(c);
    const TextView v = textViewOf(c.layout());
    const int bars = c.layout().multiLine ? 1 : 0;
    return intersect({r.top + v.inset, r.left + v.inset, v.height + bars, v.width + bars}, form.outer());
}

bool Desktop::collectDamage() {
    damage_.clear();
    const Drawn& d = drawn_;
    if (!d.valid || screen_.activePage() != d.page || screen_.writes() != d.screenWrites ||
        d.desk != Cell{deskFill_, deskFore_, deskBack_} || d.active != active_ || !(d.menu == menu_) ||
        d.forms.size() != zorder_.size())
        return false;
    for (size_t i = 0; i < zorder_.size(); ++i) {
        const Form& f = *zorder_[i];
        const DrawnForm& was = d.forms[i];
        if (was.form != &f || was.id != f.instanceId() || !(was.outer == f.outer()) || was.modal != f.modal_)
            return false;
        if (was.revision != f.revision_ || was.focus != f.focus_) {
            damage_.push_back(f.outer());
            continue;
        }
        if (was.controlChanges == f.controlChanges_) continue;
        for (const Control& c : f.controls_)
            if (c.revision_ != c.drawnRevision_) damage_.push_back(changeExtent(f, c));
    }
    std::erase_if(damage_, [](const Rect& r) { return r.empty(); });
    if (damage_.size() > kSeparateAreas) damage_.assign(1, around(damage_));
    return true;
}

void Desktop::rememberDrawn() {
    Drawn& d = drawn_;
    d.valid = true;
    d.page = screen_.activePage();
    d.screenWrites = screen_.writes();
    d.desk = Cell{deskFill_, deskFore_, deskBack_};
    d.active = active_;
    d.menu = menu_;
    // A form drawn last time whose controls have not changed since keeps
    // their drawn revisions as they are.
    const std::vector<DrawnForm>& was = d.forms;
    std::vector<DrawnForm>& now = drawnScratch_;
    now.clear();
    for (size_t i = 0; i < zorder_.size(); ++i) {
        Form& f = *zorder_[i];
        const bool same = i < was.size() && was[i].form == &f && was[i].id == f.instanceId() &&
                          was[i].controlChanges == f.controlChanges_;
        if (!same)
            for (Control& c : f.controls_) c.drawnRevision_ = c.revision_;
        now.push_back({&f, f.instanceId(), f.outer(), f.revision_, f.controlChanges_, f.focus_, f.modal_});
    }
    d.forms.swap(now);
}

void Desktop::rememberChanges() {
    drawn_.screenWrites = screen_.writes();
    for (size_t i = 0; i < zorder_.size(); ++i) {
        Form& f = *zorder_[i];
        DrawnForm& was = drawn_.forms[i];
        if (was.controlChanges != f.controlChanges_) {
            for (Control& c : f.controls_) c.drawnRevision_ = c.revision_;
            was.controlChanges = f.controlChanges_;
        }
        was.revision = f.revision_;
        was.focus = f.focus_;
    }
}

}  // namespace toolkit
