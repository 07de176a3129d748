#include "toolkit/painter.h"

#include <algorithm>

#include "toolkit/form_parts.h"

namespace toolkit {

namespace {

const Rect kWholeScreen{0, 0, kRows, kCols};

// The cursor shows at the caret of the active form's focused control,
// unless a menu is open or a form above the active one covers that cell.
void placeCursor(Screen& screen, const Scene& scene) {
    screen.hideCursor();
    const Form* f = scene.active;
    if (!f || scene.menu) return;
    const Control* c = f->focused();
    if (!c) return;
    // Drawn inside its frame only when that frame lies on the form itself.
    if (c->container() >= 0 && f->controls()[static_cast<size_t>(c->container())].container() >= 0) return;
    const auto caret = c->kind().caret(*c, f->controlRect(*c));
    if (!caret) return;
    const int row = caret->first, col = caret->second;
    const Rect shown = intersect(intersect(f->client(), f->containerClient(*c)), kWholeScreen);
    if (!shown.contains(row, col)) return;
    const auto& forms = scene.forms;
    const auto at = std::find_if(forms.begin(), forms.end(), [&](const auto& p) { return p.get() == f; });
    if (at == forms.end() || std::any_of(at + 1, forms.end(), [&](const auto& above) {
            return above->outer().contains(row, col);
        }))
        return;
    screen.setCursor(row, col);
}

// A form that lies wholly under one form above it cannot show.
bool hidden(const std::vector<std::shared_ptr<Form>>& forms, size_t index) {
    const Rect outer = forms[index]->outer();
    return std::any_of(forms.begin() + static_cast<long>(index) + 1, forms.end(),
                       [&](const auto& above) { return covers(above->outer(), outer); });
}

}  // namespace

void paintScene(Screen& screen, const Scene& scene) {
    screen.fill(0, 0, kRows, kCols, scene.desk.ch, scene.desk.fg, scene.desk.bg);
    for (size_t index = 0; index < scene.forms.size(); ++index) {
        if (hidden(scene.forms, index)) continue;
        const Form& f = *scene.forms[index];
        Canvas canvas(screen, f.outer());
        const bool active = &f == scene.active;
        drawTitleBar(canvas, f, active);
        drawMenuBar(canvas, f, scene.menu && scene.menu->form == &f ? scene.menu->title : -1);
        Canvas inner = canvas.within(f.client());
        drawPrinted(inner, f);
        drawControls(inner, f, active && !scene.menu);
    }
    if (scene.menu && scene.menu->open) {
        Canvas canvas(screen, dropDownRect(*scene.menu->form, scene.menu->title));
        drawDropDown(canvas, *scene.menu);
    }
    placeCursor(screen, scene);
}

}  // namespace toolkit
