#pragma once
// Draws the whole scene into the screen's active page, every frame: the
// desktop, the shown forms bottom to top, the open menu, and the cursor at
// the focused control's caret. Nothing here remembers what it drew: the
// terminal's frame writer compares the page with what the terminal shows.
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

void paintScene(Screen& screen, const Scene& scene);

}  // namespace toolkit
