// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition pxm3Form(Env&) {
    ui::FormLayout layout;
    layout.name = "Pxm3";
    layout.caption = "Mileage Calculator";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms
