#pragma once
/// The device's stable identifier, used as the analytics user id. Derived once per
/// installation from the machine id hashed with an application-specific salt (the raw machine
/// id never leaves this class), stored in the persistent data folder as "device-id" and read
/// from there on every later run. Never written to the log.
#include <filesystem>
#include <string>

namespace game {

class PlayerID {
public:
    static constexpr const char* kFileName = "device-id";
    /// The identifier: 32 lowercase hexadecimal characters. Cached by the current runtime after
    /// its first read (needs a runtime).
    static const std::string& ID();

    /// Where the current runtime reads the machine id from (default "/etc/machine-id"); for tests.
    static void SetMachineIdPath(std::filesystem::path path);
    /// Forgets the cached value, so the next read goes to the data folder again (as a new
    /// runtime's first read does); for tests.
    static void ResetCache();
    /// The identifier that a machine id yields (salted hash, truncated to 128 bits).
    static std::string Derive(const std::string& machineId);
};

}  // namespace game
