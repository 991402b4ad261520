#pragma once
// Exceptions of the system: a message text, thrown by value and caught by reference inside one
// module. They never leave a module: the control base turns them into dispatch errors.
#include <string>

#include <QString>

class TException_ {
public:
    explicit TException_(const QString& message);
    explicit TException_(const char* message);  // UTF-8
    TException_(const TException_&) = default;
    TException_& operator=(const TException_&) = default;
    virtual ~TException_();

    // The message as UTF-8 text.
    operator const char*() const { return m_message.c_str(); }
    QString Message() const { return QString::fromStdString(m_message); }

private:
    std::string m_message;
};

// A value outside its allowed range.
class TInvalidValueException_ : public TException_ {
public:
    explicit TInvalidValueException_(const QString& message) : TException_(message) {}
    explicit TInvalidValueException_(const char* message) : TException_(message) {}
    TInvalidValueException_(const TInvalidValueException_&) = default;
    ~TInvalidValueException_() override;
};
