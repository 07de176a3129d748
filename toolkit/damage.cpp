// Which parts of the screen a render must draw again: what changed since the
// last one, told by the revisions of forms and controls.
#include <algorithm>

#include "toolkit/painter.h"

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

MenuState menuOf(const Scene& scene) { return scene.menu ? *scene.menu : MenuState{}; }

}  // namespace

bool Painter::collectDamage(const Scene& scene) {
    damage_.clear();
    const Drawn& d = drawn_;
    if (!d.valid || screen_.activePage() != d.page || screen_.writes() != d.screenWrites || d.desk != scene.desk ||
        d.active != scene.active || !(d.menu == menuOf(scene)) || d.forms.size() != scene.forms.size())
        return false;
    for (size_t i = 0; i < scene.forms.size(); ++i) {
        const Form& f = *scene.forms[i];
        const DrawnForm& was = d.forms[i];
        if (was.form != &f || was.id != f.instanceId() || !(was.outer == f.outer()) || was.modal != f.modal())
            return false;
        if (was.revision != f.revision() || was.focus != f.focusIndex()) {
            damage_.push_back(f.outer());
            continue;
        }
        if (was.controlChanges == f.controlChanges()) continue;
        const std::vector<Control>& controls = f.controls();
        for (size_t k = 0; k < controls.size(); ++k) {
            const Control& c = controls[k];
            if (c.revision() != was.revisions[k])
                damage_.push_back(c.behaviour().changeExtent(c.layout(), f.controlRect(c), f.outer()));
        }
    }
    std::erase_if(damage_, [](const Rect& r) { return r.empty(); });
    if (damage_.size() > kSeparateAreas) damage_.assign(1, around(damage_));
    return true;
}

void Painter::rememberDrawn(const Scene& scene) {
    Drawn& d = drawn_;
    d.valid = true;
    d.page = screen_.activePage();
    d.screenWrites = screen_.writes();
    d.desk = scene.desk;
    d.active = scene.active;
    d.menu = menuOf(scene);
    d.forms.resize(scene.forms.size());
    for (size_t i = 0; i < scene.forms.size(); ++i) {
        const Form& f = *scene.forms[i];
        DrawnForm& now = d.forms[i];
        std::vector<uint64_t> revisions = std::move(now.revisions);  // its room kept
        revisions.clear();
        for (const Control& c : f.controls()) revisions.push_back(c.revision());
        now = {&f, f.instanceId(), f.outer(), f.revision(), f.controlChanges(), f.focusIndex(), f.modal(),
               std::move(revisions)};
    }
}

void Painter::rememberChanges(const Scene& scene) {
    drawn_.screenWrites = screen_.writes();
    for (size_t i = 0; i < scene.forms.size(); ++i) {
        const Form& f = *scene.forms[i];
        DrawnForm& was = drawn_.forms[i];
        if (was.controlChanges != f.controlChanges()) {
            for (size_t k = 0; k < f.controls().size(); ++k) was.revisions[k] = f.controls()[k].revision();
            was.controlChanges = f.controlChanges();
        }
        was.revision = f.revision();
        was.focus = f.focusIndex();
    }
}

}  // namespace toolkit
