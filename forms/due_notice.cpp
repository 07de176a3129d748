// forms/due_notice.cpp — the line below the main menu that tells what
// reminders are due or soon, such as "2 reminders due: Oil change (Blue
// van), Tax (Red car)  Alt+R". The main menu shows it afresh whenever it
// has the keyboard again; with nothing due it unloads itself, and the
// desktop is as it was. A closed year's reminders are the live ones of
// that day, kept for the record, so an archive tells none.
#include <memory>

#include "core/files/file_failure.h"
#include "core/reminders/due_list.h"
#include "core/reminders/due_text.h"
#include "core/reminders/reminders_file.h"
#include "core/vehicles/closed_year.h"
#include "forms/forms.h"

namespace forms {

namespace {

constexpr int kWidth = 80;

toolkit::FormLayout layout() {
    return {
        .form = FormId::DueNotice,
        .caption = "",
        .top = 21,
        .left = 0,
        .height = 1,
        .width = kWidth,
        .back = 1,
        .fore = 14,
        .border = toolkit::FormBorder::None,
        .controls = {
            {.name = "notice", .top = 0, .left = 0, .height = 1, .width = kWidth, .back = 1, .fore = 14,
             .align = toolkit::Align::Center},
        },
        .takesFocus = false,  // it only informs, as the banner does
    };
}

// The line's text: what is due, or that the reminders cannot be read;
// "" when nothing calls for attention.
std::string noticeText(Env& env) {
    try {
        return core::dueNotice(core::dueEntries(".", reminderDay(env)), kWidth);
    } catch (const core::ReminderFileError&) {
        return "reminders.csv cannot be read: Alt+R tells why";
    } catch (const core::DataFileError&) {
        return "The reminders cannot be read: Alt+R tells why";
    }
}

}  // namespace

toolkit::FormDefinition dueNoticeForm(Env& env) {
    auto notice = std::make_shared<toolkit::Control*>();
    return {.layout = layout(),
            .bindings = {{"", toolkit::Event::Load, [&env, notice](toolkit::EventArgs&) {
                              const std::string text = core::closedYearOf(".") ? "" : noticeText(env);
                              if (text.empty()) env.tk.unload(FormId::DueNotice);
                              else (*notice)->setCaption(toolkit::escapeAccessKeys(text));
                          }}},
            .bind = [notice](toolkit::Form& f) { *notice = &f.control("notice"); }};
}

}  // namespace forms
