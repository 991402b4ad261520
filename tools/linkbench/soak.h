#pragma once
// Seeded soak of the programmer link: whole-image reads and writes through the real serial port
// against the simulator with injected line faults. A run ends in one of three ways: the right
// bytes, a link failure with its message, or a wrong image reported as success (never allowed).
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "progsim_core.h"

namespace linksoak {

enum class FaultClass {
    Corrupt,           // replies with a wrong checksum
    Drop,              // replies never sent
    Executing,         // long executions announced by an in-progress status
    BreakFrame,        // a reply byte in mid-frame turned into 0xFE, paced line
    ExecutingLost,     // long executions whose in-progress status is lost
    ExecutingDamaged,  // long executions whose in-progress status arrives damaged
    Mixed,             // any of the above together
    SlowLossy,         // every read and write executes 12 s with an in-progress status every 6 s,
                       // and the line loses in-progress statuses at 10 to 30 % (in about half
                       // the runs, a coin flip per seed, 10 % of the other replies as well)
    Stall,             // paced line; a read or write copy answered seconds late (so that it is sent
                       // again), and a version request answered only after 16 to 24 s of silence
};

const std::vector<FaultClass>& allClasses();
const char* className(FaultClass c);
// False for an unknown name.
bool classFromName(const std::string& name, FaultClass* out);

struct Run {
    FaultClass faultClass = FaultClass::Corrupt;
    unsigned seed = 0;
    bool write = false;  // else a read
    std::size_t size = 0;
    progsim::Config config;
    progsim::Bytes image;  // what a write sends
    std::string describe() const;
};

struct Outcome {
    bool success = false;
    bool wrongImage = false;  // success reported with other bytes
    std::string message;      // the link's message of a failure
    double seconds = 0;
};

// The run of one seed of one class: the same seed always gives the same run.
Run makeRun(FaultClass faultClass, unsigned seed);
// Runs it with the simulator behind COM `port` (mapped in the current registry).
Outcome execute(const Run& run, int port);

struct Tally {
    int runs = 0;
    int successes = 0;
    int wrongImages = 0;
    std::map<std::string, int> failures;  // by message
    void add(const Outcome& outcome);
    std::string text() const;
};

}  // namespace linksoak
