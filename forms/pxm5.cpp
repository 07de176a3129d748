// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition pxm5Form(Env&) {
    ui::FormLayout layout;
    layout.name = "Pxm5";
    layout.caption = "Load/Add/Delete Vehicle";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms
