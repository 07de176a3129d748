/*
 * Sounds the bell three times, then shows the printer warning in a message box.
 */
#include "forms/printer_notice.h"

namespace forms {

void printerNotReady(Env& env) {
    for (int i = 0; i < 3; ++i) env.bell.beep();
    env.tk.msgBox(" Printer is not Ready - Check and try again.  ", 0, "");
}

}  // namespace forms
