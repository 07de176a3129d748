#pragma once
// The forms of the run: which can be loaded (by handle, from their
// definitions), which are loaded, which are shown and in what order, and
// which one is active. A modal box stays above every other form while it
// is open.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/form.h"

namespace toolkit {

class WindowStack {
public:
    using Factory = std::function<FormDefinition()>;
    void registerForm(FormId id, Factory factory);

    // Loading fires the form's Load; throws std::logic_error for a handle never
    // registered, or a definition that names another.
    Form& load(FormId id);
    void show(FormId id);
    void hide(Form& form);
    void unload(Form& form);
    // The form's CloseCommand handler, or its unload where it has none.
    void closeCommand(Form& form);
    // A shown form to the front (below an open modal box).
    void raise(Form& form);
    Form* find(FormId id) const;
    bool isVisible(const Form& form) const;

    // A box made by the caller, above everything until it is taken away.
    void openModal(const std::shared_ptr<Form>& box);
    void closeModal(Form& box);

    // The topmost shown form that takes the focus (or a modal box), or nullptr.
    Form* active() const { return active_; }
    // The shown forms, bottom to top.
    const std::vector<std::shared_ptr<Form>>& shown() const { return zorder_; }
    // The topmost shown form whose rectangle holds the cell, or nullptr.
    Form* formAt(int row, int col) const;
    // Counts the changes of the active form and the removals from the
    // shown forms: a menu open on a form lasts only while this stays.
    uint64_t changes() const { return changes_; }

    // Forms unloaded while a handler of theirs may still run are kept until
    // this is called, between events.
    void releaseUnloaded() { unloaded_.clear(); }

    // The screen rows shown, told to every form loaded or shown, now and
    // later (Form::fitRows). A text box that grows with its form fires its
    // Scroll, as it shows more lines.
    void fitRows(int rows) {
        if (rows != rows_) fitAll(rows);
    }

private:
    void fitAll(int rows);
    void fit(Form& form);
    void bringToFront(const std::shared_ptr<Form>& form);
    void remove(const Form& form);
    void activateTop();
    std::shared_ptr<Form> owned(const Form& form) const;

    std::map<FormId, Factory> factories_;
    std::map<FormId, std::shared_ptr<Form>> loaded_;
    std::vector<std::shared_ptr<Form>> zorder_;    // shown forms, bottom to top
    std::vector<std::shared_ptr<Form>> unloaded_;  // unloaded while a handler of theirs ran
    Form* active_ = nullptr;
    uint64_t changes_ = 0;
    int rows_ = kRows;
};

// Runs a form's handler for an event, when it has one.
void fire(const Handler* handler, EventArgs& args);

}  // namespace toolkit
