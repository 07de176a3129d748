// Placeholder until the form lands.
#include "forms/forms.h"

namespace forms {

ui::FormDefinition aboutpxmForm(Env&) {
    ui::FormLayout layout;
    layout.name = "Aboutpxm";
    layout.caption = "About...";
    layout.top = 3;
    layout.left = 10;
    layout.height = 10;
    layout.width = 40;
    return {layout, {}};
}

}  // namespace forms
