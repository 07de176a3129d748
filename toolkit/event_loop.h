#pragma once
// The event loop, and the nested one a modal box runs inside the handler
// that opened it: draw (when no event waits), take the next event, route
// it, until done.
#include <functional>
#include <memory>

#include "toolkit/input.h"
#include "toolkit/input_router.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace toolkit {

class EventLoop {
public:
    EventLoop(Screen& screen, EventSource& source, WindowStack& windows, InputRouter& router,
              std::function<void()> render)
        : screen_(screen), source_(source), windows_(windows), router_(router), render_(std::move(render)) {}

    // Takes events until quit() or the source has no more input. The forms
    // are told the rows the source shows at the start and at each Resize.
    void run();
    // Shows `box` above everything and takes events until `done`; a source
    // that runs dry meanwhile raises InputStarved.
    void runModal(const std::shared_ptr<Form>& box, const std::function<bool()>& done);
    void dispatch(const InputEvent& event);

    void quit() { quit_ = true; }
    bool quitting() const { return quit_; }

private:
    void takeOne();

    Screen& screen_;
    EventSource& source_;
    WindowStack& windows_;
    InputRouter& router_;
    std::function<void()> render_;
    bool quit_ = false;
    int modalDepth_ = 0;
};

}  // namespace toolkit
