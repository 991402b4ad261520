#pragma once
// Through this the key edits ask the control for the COM port the host has chosen.

class ISerialPortSelector_ {
public:
    virtual ~ISerialPortSelector_() = default;
    // The COM port number; 0 when none is chosen.
    virtual int GetSerialPortNumber() = 0;
};
