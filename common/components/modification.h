#pragma once
// Modification notices: every editable element reports each change of its value to an observer
// (the device control), which tells the host unless the change is the control's own.

class IModificationObserver_ {
public:
    virtual void NotifyModification() = 0;
    virtual ~IModificationObserver_() = default;
};

class TModifiableBase_ {
protected:
    // The observer is not owned and must outlive the element.
    explicit TModifiableBase_(IModificationObserver_& observer) : m_observer(&observer) {}
    TModifiableBase_(const TModifiableBase_&) = default;
    TModifiableBase_& operator=(const TModifiableBase_&) = default;
    virtual ~TModifiableBase_() = default;

    // Called after every change of the element's value, typed or set by the program.
    void Modify() { m_observer->NotifyModification(); }

    IModificationObserver_& Observer() const { return *m_observer; }

private:
    IModificationObserver_* m_observer;
};
