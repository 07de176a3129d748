// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition pxm4Form(Env&) {
    ui::FormLayout layout;
    layout.name = "Pxm4";
    layout.caption = "Statistics";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms
