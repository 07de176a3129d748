#include "toolkit/painter.h"

#include <algorithm>

#include "toolkit/form_parts.h"

namespace toolkit {

namespace {

// A form that lies wholly under one form above it cannot show.
bool hidden(const std::vector<std::shared_ptr<Form>>& forms, size_t index) {
    const Rect outer = forms[index]->outer();
    return std::any_of(forms.begin() + static_cast<long>(index) + 1, forms.end(),
                       [&](const auto& above) { return covers(above->outer(), outer); });
}

}  // namespace

void Painter::render(const Scene& scene) {
    if (collectDamage(scene)) {
        for (const Damage& d : damage_)
            if (!paintAlone(scene, d)) paint(scene, d.area);
        placeCursor(scene);
        drawn_.screenWrites = screen_.writes();
    } else {
        paint(scene, {0, 0, kRows, kCols});
        // Damage alone is drawn only while the forms, their places and the
        // active one stay as they are now: so does this.
        const auto& forms = scene.forms;
        const auto at = std::find_if(forms.begin(), forms.end(), [&](const auto& p) { return p.get() == scene.active; });
        activeShows_ = at != forms.end() && !hidden(forms, static_cast<size_t>(at - forms.begin()));
        placeCursor(scene);
        rememberDrawn(scene);
    }
}

void Painter::paint(const Scene& scene, const Rect& area) {
    const auto& forms = scene.forms;
    // A form fills its whole rectangle first: under the topmost one that
    // covers the area nothing needs drawing.
    size_t first = forms.size();
    while (first > 0 && !covers(forms[first - 1]->outer(), area)) --first;
    if (first == 0) drawDesktop(screen_, forms, scene.desk, area);
    else --first;

    for (size_t index = first; index < forms.size(); ++index) {
        const Form& f = *forms[index];
        if (hidden(forms, index) || !meets(f.outer(), area)) continue;
        Canvas canvas(screen_, intersect(f.outer(), area));
        const bool active = &f == scene.active;
        drawTitleBar(canvas, f, active);
        drawMenuBar(canvas, f, scene.menu && scene.menu->form == &f ? scene.menu->title : -1);
        Canvas inner = canvas.within(f.client());
        drawPrinted(inner, f);
        drawControls(inner, f, active && !scene.menu);
    }
    if (scene.menu && scene.menu->open) {
        Canvas canvas(screen_, intersect(dropDownRect(*scene.menu->form, scene.menu->title), area));
        drawDropDown(canvas, *scene.menu);
    }
}

bool Painter::paintAlone(const Scene& scene, const Damage& d) {
    if (!d.control || scene.menu) return false;
    const Form& f = *scene.forms[d.form];
    const Control& c = *d.control;
    if (!f.drawsAlone(c)) return false;
    for (size_t above = d.form + 1; above < scene.forms.size(); ++above)
        if (meets(scene.forms[above]->outer(), d.area)) return false;
    Canvas canvas(screen_, intersect(d.area, f.shownIn(c)));
    // The change lies inside the control's extent: no test of it is needed.
    drawControlHere(canvas, f, c, &f == scene.active);
    return true;
}

// The cursor shows at the caret of the active form's focused control, where
// a drawing of the whole screen would draw it.
void Painter::placeCursor(const Scene& scene) {
    screen_.hideCursor();
    const Form* f = scene.active;
    if (!f || scene.menu || !activeShows_) return;
    const Control* c = f->focused();
    if (!c) return;
    // Drawn inside its frame only when that frame lies on the form itself.
    if (c->container() >= 0 && f->controls()[static_cast<size_t>(c->container())].container() >= 0) return;
    const auto caret = c->behaviour().caret(*c, f->controlRect(*c));
    const auto [row, col] = caret.value_or(std::pair(-1, -1));
    if (row >= 0 && row < kRows && col >= 0 && col < kCols && f->shownIn(*c).contains(row, col))
        screen_.setCursor(row, col);
}

}  // namespace toolkit
