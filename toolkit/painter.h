#pragma once
// Draws the desktop and the shown forms into the screen's active page:
// everything once, then only what changed. What a form or a control shows
// changes with its revision; anything else the picture depends on (the
// forms shown and their rectangles, the active form, the menu, the
// desktop's colours, any write to the screen not the painter's own) is
// remembered here and, when it differs, draws everything.
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/menu_geometry.h"
#include "toolkit/screen.h"

namespace toolkit {

// What the picture is drawn from.
struct Scene {
    const std::vector<std::shared_ptr<Form>>& forms;  // shown, bottom to top
    const Form* active;
    const MenuState* menu;  // nullptr when none is open
    Cell desk;              // the desktop's fill character and colours
};

class Painter {
public:
    explicit Painter(Screen& screen) : screen_(screen) {}
    void render(const Scene& scene);

private:
    struct DrawnForm {
        const Form* form;
        uint64_t id;
        Rect outer;
        uint64_t revision;
        uint64_t controlChanges;
        bool modal;
        std::vector<uint64_t> revisions;  // of its controls, as drawn
    };
    struct Drawn {
        bool valid = false;
        int page = 0;
        uint64_t screenWrites = 0;  // nothing but the painter wrote since
        Cell desk;
        const Form* active = nullptr;
        MenuState menu;
        std::vector<DrawnForm> forms;  // the shown forms, bottom to top
    };

    // An area to draw again: where a control changed (`control` names it,
    // on form number `form` of the scene), or any other area.
    struct Damage {
        Rect area;
        size_t form = 0;
        const Control* control = nullptr;
    };
    // The areas to draw again into damage_ (damage.cpp), the forms' changes
    // then remembered as drawn; false when it must be all.
    bool collectDamage(const Scene& scene);
    void addControlChanges(size_t index, const Form& form, DrawnForm& was);
    void addDamage(const Damage& damage);
    void rememberDrawn(const Scene& scene);
    // Draws what lies in `area` as a drawing of the whole screen would, and nothing outside it.
    void paint(const Scene& scene, const Rect& area);
    // A change of one control that it alone draws: that control alone, when
    // no form above and no menu meets it. False when it needs `paint`.
    bool paintAlone(const Scene& scene, const Damage& damage);
    void placeCursor(const Scene& scene);

    Screen& screen_;
    Drawn drawn_;
    std::vector<Damage> damage_;
    bool activeShows_ = false;  // the active form lies under no form above it
};

}  // namespace toolkit
