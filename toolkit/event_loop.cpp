#include "toolkit/event_loop.h"

#include <string>

namespace toolkit {

void EventLoop::run() {
    windows_.fitRows(source_.rowsShown());
    while (!quit_) {
        try {
            takeOne();
        } catch (const EndOfInput&) {
            return;
        }
    }
}

void EventLoop::takeOne() {
    if (!source_.waiting()) render_();
    dispatch(source_.next(screen_));
}

void EventLoop::dispatch(const InputEvent& event) {
    // Between events of the outer loop no handler runs: forms unloaded meanwhile can go.
    if (modalDepth_ == 0) windows_.releaseUnloaded();
    // The forms follow the rows shown before the next frame is drawn.
    if (event.type == InputEvent::Type::Resize) windows_.fitRows(source_.rowsShown());
    else router_.route(event);
}

void EventLoop::runModal(const std::shared_ptr<Form>& box, const std::function<bool()>& done) {
    windows_.openModal(box);
    ++modalDepth_;
    struct Leave {
        EventLoop& loop;
        Form& box;
        ~Leave() {
            --loop.modalDepth_;
            loop.windows_.closeModal(box);
        }
    } leave{*this, *box};
    while (!done() && !quit_) {
        try {
            takeOne();
        } catch (const EndOfInput&) {
            const std::string what = box->controls().empty() ? std::string() : box->controls().front().caption();
            throw InputStarved("a modal box waits for input that will never come: \"" + what + "\"");
        }
    }
}

}  // namespace toolkit
