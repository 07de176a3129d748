// Which parts of the screen a render must draw again: what changed since the
// last one, told by the revisions of forms and controls.
#include <algorithm>

#include "toolkit/painter.h"

namespace toolkit {

namespace {

// More areas than this are drawn as the one rectangle around them all.
constexpr size_t kSeparateAreas = 4;

template <class Damage>
Rect around(const std::vector<Damage>& areas) {
    int top = kRows, left = kCols, bottom = 0, right = 0;
    for (const Damage& d : areas) {
        const Rect& r = d.area;
        top = std::min(top, r.top);
        left = std::min(left, r.left);
        bottom = std::max(bottom, r.top + r.height);
        right = std::max(right, r.left + r.width);
    }
    return {top, left, bottom - top, right - left};
}

MenuState menuOf(const Scene& scene) { return scene.menu ? *scene.menu : MenuState{}; }

// The menu as drawn; one drawn without a menu has no form.
bool sameMenu(const MenuState& drawn, const Scene& scene) {
    return scene.menu ? drawn == *scene.menu : drawn.form == nullptr;
}

// The same form in the same place, on the same terms, as when it was drawn.
template <class DrawnForm>
bool sameFrame(const DrawnForm& was, const Form& f) {
    return was.form == &f && was.id == f.instanceId() && was.outer == f.outer() && was.modal == f.modal();
}

}  // namespace

// The controls changed since the form was drawn: those of the latest few
// changes when no more came, else every control whose revision moved.
// Their revisions are remembered as drawn.
void Painter::addControlChanges(size_t index, const Form& f, DrawnForm& was) {
    const Control::Changes& changes = f.controlChanges();
    const std::vector<Control>& controls = f.controls();
    // In line at both uses: a key's change comes through here.
    auto add = [&](size_t k) __attribute__((always_inline)) {
        const Control& c = controls[k];
        was.revisions[k] = changes.revisions[k];
        if (damage_.empty() || damage_.back().control != &c) addDamage({f.changeExtent(c), index, &c});
    };
    if (changes.count - was.controlChanges <= Control::Changes::kRecent) {
        for (uint64_t n = was.controlChanges + 1; n <= changes.count; ++n)
            add(static_cast<size_t>(changes.recent[n % Control::Changes::kRecent]));
    } else {
        for (size_t k = 0; k < controls.size(); ++k)
            if (changes.revisions[k] != was.revisions[k]) add(k);
    }
    was.controlChanges = changes.count;
}

void Painter::addDamage(const Damage& d) {
    if (!d.area.empty()) damage_.push_back(d);
}

// Each form's changes are remembered as they are found: what this finds is
// drawn before anything can change again.
bool Painter::collectDamage(const Scene& scene) {
    damage_.clear();
    Drawn& d = drawn_;
    const size_t count = scene.forms.size();
    if (!d.valid || screen_.activePage() != d.page || screen_.writes() != d.screenWrites || d.desk != scene.desk ||
        d.active != scene.active || !sameMenu(d.menu, scene) || d.forms.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const Form& f = *scene.forms[i];
        DrawnForm& was = d.forms[i];
        const Control::Changes& changes = f.controlChanges();
        // Its revision unchanged, so are its place, terms and focus.
        if (was.revision == f.revision()) {
            if (was.controlChanges != changes.count) addControlChanges(i, f, was);
            continue;
        }
        if (!sameFrame(was, f)) return false;
        addDamage({f.outer()});
        was.revision = f.revision();
        std::copy(changes.revisions.begin(), changes.revisions.end(), was.revisions.begin());
        was.controlChanges = changes.count;
    }
    if (damage_.size() > kSeparateAreas) damage_.assign(1, {around(damage_)});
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
        revisions.assign(f.controlChanges().revisions.begin(), f.controlChanges().revisions.end());
        now = {&f, f.instanceId(), f.outer(), f.revision(), f.controlChanges().count, f.modal(),
               std::move(revisions)};
    }
}


}  // namespace toolkit
