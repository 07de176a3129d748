// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition pxm1Form(Env&) {
    ui::FormLayout layout;
    layout.name = "Pxm1";
    layout.caption = "PXM 1.0";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms
