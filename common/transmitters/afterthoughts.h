#pragma once
// Value classes for a pair of transmitter frequencies sharing a common step (raster), with their
// own small HEX-code interface, a reliability flag and an exception. These are not the global
// IHEXCode_ of the image codes: a model derives its own pair class and writes the bytes itself.
#include <cstdint>

#include <QString>

namespace NAfterThoughts_ {

// A value refused by a pair; thrown by value, caught by reference.
class TInvalidValueException_ {
public:
    explicit TInvalidValueException_(const QString& message);
    explicit TInvalidValueException_(const char* message);  // UTF-8
    TInvalidValueException_(const TInvalidValueException_&) = default;
    ~TInvalidValueException_();

    const QString& GetErrorMessage() const { return m_message; }

private:
    QString m_message;
};

class IHEXCode_ {
public:
    // Writes the object's code bytes at `destination`, its place in the image.
    virtual void WriteHEXCode(std::uint8_t* destination) const = 0;
    virtual ~IHEXCode_();
};

// A decoder that finds an inconsistent field calls MakeDoubtful; its user asks isReliable.
class THEXCodeBase_ : public IHEXCode_ {
public:
    THEXCodeBase_(const THEXCodeBase_&) = default;
    THEXCodeBase_& operator=(const THEXCodeBase_&) = default;
    ~THEXCodeBase_() override;

    bool isReliable() const { return m_reliable; }

protected:
    THEXCodeBase_() = default;
    void MakeDoubtful() { m_reliable = false; }

private:
    bool m_reliable = true;
};

class TCoupledFrequencies_ : public THEXCodeBase_ {
public:
    TCoupledFrequencies_(const TCoupledFrequencies_&) = default;
    ~TCoupledFrequencies_() override;

    std::int32_t GetFirstFrequency() const { return m_firstFrequency; }
    std::int32_t GetSecondFrequency() const { return m_secondFrequency; }

protected:
    TCoupledFrequencies_(std::int32_t firstFrequency, std::int32_t secondFrequency);

private:
    std::int32_t m_firstFrequency;
    std::int32_t m_secondFrequency;
};

class TCoupledByRasterFrequencies_ : public TCoupledFrequencies_ {
public:
    // The values are the step in Hz.
    enum ERasterFrequency_ : std::int32_t { rf5000Hz = 5000, rf6250Hz = 6250 };

    TCoupledByRasterFrequencies_(const TCoupledByRasterFrequencies_&) = default;
    ~TCoupledByRasterFrequencies_() override;

protected:
    // Computes the common step; throws TInvalidValueException_ when there is none.
    TCoupledByRasterFrequencies_(std::int32_t firstFrequency, std::int32_t secondFrequency);
    // Stores the three values unchecked.
    TCoupledByRasterFrequencies_(ERasterFrequency_ raster, std::int32_t firstFrequency, std::int32_t secondFrequency);

    ERasterFrequency_ GetRasterFrequency() const { return m_rasterFrequency; }
    static QString GetRasterFrequencyCalculationFailedErrorMessage();

private:
    // 6250 Hz when both are multiples of it (so multiples of 25 kHz get 6250), else 5000 Hz when
    // both are multiples of that; zero is a multiple of either.
    static ERasterFrequency_ CalculateRasterFrequency(std::int32_t firstFrequency, std::int32_t secondFrequency);

    ERasterFrequency_ m_rasterFrequency;
};

}  // namespace NAfterThoughts_
