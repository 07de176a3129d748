#include "forms/docs.h"
#include "forms/forms.h"

namespace forms {

void registerForms(Env& env) {
    struct Entry {
        const char* name;
        toolkit::FormDefinition (*make)(Env&);
    };
    static const Entry entries[] = {
        {"Pxm1", pxm1Form}, {"Pxm2", pxm2Form},   {"Pxm3", pxm3Form}, {"Pxm4", pxm4Form},          {"Pxm5", pxm5Form},
        {"frmCalc", calcForm}, {"Docs", docsForm}, {"Aboutpxm", aboutpxmForm}, {"Copyr", copyrForm},
        {"ClosedYear", closedYearForm},
    };
    for (const Entry& e : entries) env.tk.registerForm(e.name, [&env, make = e.make] { return make(env); });
    env.tk.setHelp([&env](toolkit::Form& active) { helpOn(env, active.name()); });
}

}  // namespace forms
