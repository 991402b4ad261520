#pragma once
// Shows the wait cursor for the lifetime of the object and restores the previous cursor on
// every exit, exceptions included. Without a GUI application it does nothing.
namespace platform::ui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Shows the wait cursor again after something changed it, as long as the guard lives.
    void restore();

private:
    bool m_active = false;
};

}  // namespace platform::ui
